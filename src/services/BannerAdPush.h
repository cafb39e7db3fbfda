#pragma once
// Lifts a bottom-anchored widget above the banner ad, so the banner never covers a button.
#include "engine/Component.h"

class UIAnchor;

class BannerAdPush : public Component {
public:
    static constexpr float kGap = 20.0f;  // canvas units between the banner and the widget

    UIAnchor* anchor = nullptr;  // the anchor on this object unless set
    float originYOffset = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Push();
    // The banner's height in canvas units (the network answers in device pixels).
    static float BannerHeightCanvas();
};
