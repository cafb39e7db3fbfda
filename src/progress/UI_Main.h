#pragma once
// The lobby: coins, best and total scores and the selected character; the boost chosen for the
// next run; the start button; the menu buttons with their badges; the reward box that one rewarded
// ad at a time fills and that opens a free chest when full; attendance opening itself once a day.
#include <array>
#include <vector>

#include "engine/Math.h"
#include "progress/GachaReward.h"
#include "progress/UIMaster.h"

class GameObject;
class TweenColor;
class UIAnimation;
class UIScrollView;
class UISprite;

class UI_Main : public UIMaster {
public:
    static constexpr int kSlotCount = 5;     // boost slots; the last two boosts are upgrade-only
    static constexpr int kRewardBoxSize = 10;  // ads that fill the reward box (ViewRewardCnt's cap)
    enum MenuButton { Shop = 0, Upgrade = 1, Quest = 2, Attend = 3, Settings = 4, kMenuCount = 5 };

    static inline bool isNewCharater = false;  // a character was gained since the shop was last opened
    static inline const Color BtnIdle = Color::FromRGBA8(235, 203, 197, 255);

    std::array<GameObject*, kSlotCount> itemSlotObj{};
    std::array<UISprite*, kSlotCount> itemSelectSprite{};
    std::array<UISprite*, kSlotCount> itemSlotSprite{};
    std::array<UILabel*, kSlotCount> itemSlotCountLabel{};
    UIScrollView* mCenter = nullptr;
    UIButton* itemLeftButton = nullptr;
    UIButton* itemRightButton = nullptr;
    GameObject* itemButtonObj = nullptr;
    GameObject* itemScrollObj = nullptr;
    UISprite* currentItemSprite = nullptr;
    std::array<GameObject*, kMenuCount> newBtnIcon{};
    std::array<TweenColor*, kMenuCount> BtnGlow{};
    std::array<UIButton*, kMenuCount> menuButton{};
    std::array<UILabel*, kMenuCount> mainBtnLabel{};
    std::vector<UIAnimation*> rewardCntIcon;
    UIAnimation* rewardBoxAnim = nullptr;
    UIAnimation* questAnim = nullptr;
    UIButton* rewardBoxButton = nullptr;
    GameObject* rewardContentObject = nullptr;
    UIButton* rewardCloseButton = nullptr;  // a tap on the opened chest's backdrop puts it away
    GachaReward::Display chest;
    UIButton* startButton = nullptr;
    UIButton* coinsButton = nullptr;
    UIButton* leaderboardButton = nullptr;
    UILabel* startLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* highScoreTitle = nullptr;
    UILabel* highScoreLabel = nullptr;
    UILabel* totalTitle = nullptr;
    UILabel* totalLabel = nullptr;
    GameObject* characterPicture = nullptr;
    GameObject* characterShadow = nullptr;
    std::array<UISprite*, 3> characterSprites{};  // idle 1, idle 2, foot idle
    GameObject* AuthRemoveBtnGo = nullptr;
    bool canClose = true;
    int itemIndexBuf = 0;
    bool isInitStart = false;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void Refresh();
    void FitTo3vs4();

    // The slot the item scroll shows in the middle (1 … 5), 0 before any.
    int CenteredSlot() const;
    // Badges shown right now, by menu button name (the headless report).
    std::vector<std::string> ShownBadges() const;
    static inline int rewardBoxOpened = 0;  // times the reward box chest opened since start

private:
    void RegisterHidden();
    void SetCoin(int coins);
    void OnCentered(GameObject* slot);
    void CenterOnSlot(int k);
    void StepLeft();
    void StepRight();
    void OnRewardBox();
    void AutoOpenAttendance();
    void CheckDayChange();
    void RefreshBadges();
    void RefreshRewardBox();
    bool UpgradeAffordable() const;
    // A menu button's action, run only while no chest is opening.
    void Menu(UIButton* button, std::function<void()> action);
};
