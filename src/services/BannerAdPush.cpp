/*
 * Sets a bottom anchor's vertical offset from the value it had at Awake plus the banner's height
 * and a gap, so repeated pushes don't add up.
 */
#include "services/BannerAdPush.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIAnchor.h"
#include "services/AdNetworkBridge.h"

void BannerAdPush::Awake() {
    if (!anchor) anchor = gameObject().GetComponent<UIAnchor>();
    if (anchor) originYOffset = anchor->pixelOffset.y;
    Push();
}

void BannerAdPush::OnEnable() { Push(); }

float BannerAdPush::BannerHeightCanvas() {
    const RenderBackend& r = Engine::Get().renderer();
    const float pixels = AdNetworkBridge::Instance().GetBannerHeight();
    const float outH = r.outputSize().y;
    // Scales by canvas height over output height: 100 pixels on a 2000-pixel output with a
    // 1000-unit canvas give 50. Without an output height the pixels pass unscaled, avoiding a
    // division by zero.
    return outH > 0.0f ? pixels * r.canvasSize().y / outH : pixels;
}

void BannerAdPush::Push() {
    if (!anchor) return;
    using Side = UIAnchor::Side;
    if (anchor->side != Side::BottomLeft && anchor->side != Side::Bottom && anchor->side != Side::BottomRight) return;
    const float y = originYOffset + gameObject().localScale.y * (BannerHeightCanvas() + kGap);
    if (y == anchor->pixelOffset.y) return;
    anchor->pixelOffset.y = y;
    anchor->Apply();
}
