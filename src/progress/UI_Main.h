#pragma once
// The lobby as far as it goes for now: the start button, the coin balance, the best score, the
// ranking and settings buttons with the new-version badge.
#include "progress/UIMaster.h"

class UI_Main : public UIMaster {
public:
    UIButton* startButton = nullptr;
    UILabel* startLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* highScoreTitle = nullptr;
    UILabel* highScoreLabel = nullptr;
    UIButton* rankingButton = nullptr;
    UIButton* settingsButton = nullptr;
    GameObject* versionBadge = nullptr;
    // Until the settings screen exists: the settings button opens the cloud save dialog for
    // saving, this one for loading.
    UIButton* cloudLoadButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void Refresh();

private:
    void SetCoin(int coins);
};
