#pragma once
// "Do you really want to quit?": confirm quits the game, back returns to the lobby. Opened by the
// screen manager when the back key is pressed on the lobby alone.
#include "progress/UIMaster.h"

class UI_GameQuit : public UIMaster {
public:
    UILabel* titleLabel = nullptr;
    UILabel* textLabel = nullptr;
    UILabel* confirmLabel = nullptr;   // with its shadow label below it
    UILabel* backLabel = nullptr;
    UIButton* confirmButton = nullptr;
    UIButton* backButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
};
