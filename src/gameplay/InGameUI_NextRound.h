#pragma once
// The stage banner that sweeps through the view when a new stage starts, and the two trigger
// volumes at its lower and upper end. The foothold dead zone at the bottom of the rising view
// meets the lower one first (the background cross-fades), then the upper one (the banner closes).
#include "progress/UIMaster.h"

class UITexture;

class InGameUI_NextRound : public UIMaster {
public:
    static constexpr float kExtraHeight = 180.0f;  // layout units beyond the screen height

    UITexture* mSprite = nullptr;
    UILabel* contentLabel = nullptr;  // part of the template; not driven by code
    GameObject* upPoint = nullptr;     // the upper trigger's object

    void BindTemplate(TemplateBinder& binder) override;
    void OnEnable() override;

    void OnHit_DownPoint();
    void OnHit_UpPoint();
};

// Base of the banner's two ends: reacts to the first contact with the foothold dead zone.
class NextRound_Trigger : public Component {
public:
    InGameUI_NextRound* parentUI = nullptr;

    void Awake() override;
    void OnTriggerEnter(TriggerVolume& other) override;

protected:
    virtual void OnHit() = 0;
};

class NextRound_DownTrigger : public NextRound_Trigger {
protected:
    void OnHit() override;
};

class NextRound_UpTrigger : public NextRound_Trigger {
protected:
    void OnHit() override;
};
