#pragma once
// The quest screen: the current quest with its progress and reward, the claim with its reward
// window, the skip by a rewarded ad, and the all-clear message once every quest is claimed.
#include "engine/Math.h"
#include "progress/RewardPanes.h"
#include "progress/UIMaster.h"

class GameObject;
class UIAnimation;
class UIProgressBar;
class UISprite;

class UI_Quest : public UIMaster {
public:
    UILabel* titleLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UIButton* coinButton = nullptr;
    UIButton* closeButton = nullptr;
    GameObject* questContent = nullptr;
    GameObject* allClearContent = nullptr;
    UILabel* allClearTitle = nullptr;
    UILabel* allClearText = nullptr;
    UILabel* descLabel = nullptr;
    UIProgressBar* progressBar = nullptr;
    UILabel* progressLabel = nullptr;
    UIButton* okButton = nullptr;
    UILabel* okLabel = nullptr;
    GameObject* disabledOkButton = nullptr;
    UIButton* skipButton = nullptr;
    UILabel* skipLabel = nullptr;
    RewardPanes rewardPanes;  // on the screen
    GameObject* rewardWindow = nullptr;
    UIAnimation* rewardAnimation = nullptr;
    RewardPanes windowPanes;  // in the reward window

    // The OK label's effect colours.
    static constexpr Color kClaimedColor = Color::FromRGBA8(235, 173, 105);
    static constexpr Color kOpenColor = Color::FromRGBA8(128, 128, 128);

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void Refresh();

    void OnClickOk();
    void OnClickSkip();

private:
    void ShowReward(const Quest_Node& row, RewardPanes& panes);
    void OnRewardWindowEnd();
};
