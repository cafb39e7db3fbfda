#pragma once
// The daily attendance calendar: one reward a calendar day for a rewarded ad, the days of the
// current week with the collected ones marked, and a countdown to midnight once today's is in.
#include <array>

#include "progress/GachaReward.h"
#include "progress/UIMaster.h"

class GameObject;
class UISprite;

class UI_Attend : public UIMaster {
public:
    struct DayCell {
        UISprite* iconSprite = nullptr;
        UISprite* numSprite = nullptr;
        UISprite* bgSprite = nullptr;
        UILabel* dayLabel = nullptr;  // the day's number on the ribbon: 1 … 7, or 8 … 14 in the second week
    };

    UILabel* titleLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UIButton* coinButton = nullptr;
    UIButton* attendButton = nullptr;
    GameObject* disableButton = nullptr;
    UILabel* attendBtnLable = nullptr;
    UILabel* shadowAttendBtnLabel = nullptr;
    UILabel* cancelBtnLabel = nullptr;
    UIButton* cancelButton = nullptr;
    GameObject* mainContent = nullptr;
    GameObject* RewardContentObject = nullptr;
    UIButton* rewardCloseButton = nullptr;
    GameObject* AchorCenterTr = nullptr;
    std::array<DayCell, 7> cells{};
    GachaReward::Display reward;

    // For the report and tests: the last countdown text shown.
    std::string countdownText;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    void OnClickAttend();
    void Refresh();

private:
    void Grant();
};
