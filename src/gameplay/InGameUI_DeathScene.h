#pragma once
// The death scene: a short animation of the player's character, chosen by the stage reached, that
// plays in front of the results; its end starts the results' main animation.
#include <string>
#include <vector>

#include "engine/ui/AnimationClip.h"
#include "progress/UIMaster.h"
#include "tables/TableContext_Data.h"

class GameObject;
class UIAnimation;
class UISprite;

class InGameUI_DeathScene : public UIMaster, public IAnimationEventReceiver {
public:
    // Drawn above the results, which open behind it (screens of 100 and more).
    static constexpr int kDepth = 1000;

    UIAnimation* mAnimation = nullptr;
    std::vector<UISprite*> characterSprite;
    std::vector<UISprite*> footSprite;
    GameObject* triggerObj = nullptr;
    GameObject* TargetTextureTr = nullptr;
    GameObject* backdrop = nullptr;  // the scene's own backdrop; put away when the results begin
    std::string playing;  // the animation chosen for this death, empty when none

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void SetUI();
    void EndAnimation();
    void EndAnimationSound();
    void OnClickButton_Trigger() {}
    void OnAnimationEvent(const AnimationEvent& event) override;

    // The animation for a stage from the table's rows: by weight; empty when none applies.
    static std::string ChooseAnimation(const std::vector<GameOver_Node>& rows, int stage);

private:
    bool firstShown_ = true;
};
