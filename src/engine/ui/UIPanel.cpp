/*
 * Answers what a panel inherits from the panels above it: clip region, alpha and camera. Each
 * query climbs through parentPanel, which passes over disabled and destroyed panels, so switching
 * a panel off removes its effect on those below.
 */
#include "engine/ui/UIPanel.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIScreen.h"

std::optional<Rect> UIPanel::ClipRect() const {
    if (!clipping) return std::nullopt;
    const Vec3 p = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    // A mirrored panel has a negative scale; the size must stay positive while the centre keeps
    // the sign.
    const float w = clipSize.x * std::fabs(s.x), h = clipSize.y * std::fabs(s.y);
    const float cx = p.x + (clipCenter.x + clipOffset.x) * s.x;
    const float cy = p.y + (clipCenter.y + clipOffset.y) * s.y;
    return Rect{cx - w * 0.5f, cy - h * 0.5f, w, h};
}

std::optional<Rect> UIPanel::FinalClipCanvas() const {
    std::optional<Rect> result;
    for (const UIPanel* p = this; p; p = p->parentPanel()) {
        if (auto r = p->ClipRect()) {
            // Panels can use different cameras, so each region is brought to canvas units before
            // the regions are cut against each other.
            const Camera* cam = p->ViewCamera();
            const Rect c = cam ? cam->ToCanvasRect(*r) : UIScreen::ToCanvasRect(*r);
            result = result ? IntersectRects(*result, c) : c;
        }
    }
    return result;
}

float UIPanel::FinalAlpha() const {
    float a = 1.0f;
    for (const UIPanel* p = this; p; p = p->parentPanel()) a *= p->alpha;
    return a;
}

Camera* UIPanel::ViewCamera() const {
    for (const UIPanel* p = this; p; p = p->parentPanel())
        if (Camera* c = p->camera.get()) return c;
    return nullptr;
}

UIPanel* UIPanel::parentPanel() const {
    const GameObject* parent = gameObject().parent();
    // The search starts at the parent object; from this object it could return this same panel and
    // the climbs would never end.
    return parent ? Find(*parent) : nullptr;
}

UIPanel* UIPanel::Find(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (auto* p = dynamic_cast<UIPanel*>(c.get()); p && p->enabled() && !p->IsDestroyed()) return p;
    }
    return nullptr;
}
