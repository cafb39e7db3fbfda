#pragma once
// The lobby as far as it goes for now: the start button, the coin balance and the best score.
#include "progress/UIMaster.h"

class UI_Main : public UIMaster {
public:
    UIButton* startButton = nullptr;
    UILabel* startLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* highScoreTitle = nullptr;
    UILabel* highScoreLabel = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void Refresh();

private:
    void SetCoin(int coins);
};
