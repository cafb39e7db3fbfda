#pragma once
// The first run's guide: step 1 asks for a press in the centre, and once the character has landed
// step 2 asks for a press on the right, which completes the tutorial.
#include <functional>

#include "progress/UIMaster.h"

class InGameUI_Tutorial : public UIMaster {
public:
    GameObject* step1Obj = nullptr;
    GameObject* step2Obj = nullptr;
    UILabel* label1 = nullptr;
    UILabel* label2 = nullptr;
    UIButton* centerButton = nullptr;
    UIButton* rightButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;

    // Told of each step the player answers (1: centre, 2: right), for the run's replay.
    static inline std::function<void(int)> stepObserver;
    void OnClick_Center();
    void OnClick_Right();
};
