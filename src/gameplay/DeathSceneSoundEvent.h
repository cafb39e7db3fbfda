#pragma once
// Sound cues the death animations call at their moments (a crusher, a furnace, a cooking pot).
#include "engine/Component.h"
#include "engine/ui/AnimationClip.h"

class DeathSceneSoundEvent : public Component, public IAnimationEventReceiver {
public:
    void CrusherSound();
    void FurnaceSound();
    void CookSound();
    void AlienSound() {}  // the abduction is silent
    void OnAnimationEvent(const AnimationEvent& event) override;
};
