#pragma once
// The upgrade screen: one card per boost type, the coin balance, and the ad chest with its own
// charge time.
#include <array>
#include <optional>

#include "core/DateTime.h"
#include "progress/GachaReward.h"
#include "progress/UIMaster.h"
#include "tables/TableEnums.h"

class GameObject;
class UIAnimation;
class UiUpgradeSlot;

class UI_Upgrade : public UIMaster {
public:
    std::array<UiUpgradeSlot*, 7> ItemSlots{};
    std::optional<DateTime> AfterHalfday;  // when the next ad chest is allowed; none: now
    UILabel* titleLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UIButton* coinButton = nullptr;
    UIButton* closeButton = nullptr;
    UIButton* chestButton = nullptr;
    GameObject* giftEffectGo = nullptr;
    GameObject* GachaOpenGo = nullptr;   // ready look
    GameObject* GachaCloseGo = nullptr;  // waiting look
    UILabel* timeLabel = nullptr;
    GameObject* chestWindow = nullptr;  // the opening chest and its reward
    GameObject* chestDim = nullptr;     // a press on it puts the opened chest away
    GachaReward::Display chest;

    // The cards' boost types, top to bottom.
    static constexpr std::array<BoostType, 7> kSlotOrder = {
        BoostType::MAGNET, BoostType::TROPHY, BoostType::WALLET,    BoostType::JETPACK,
        BoostType::TIMEUP, BoostType::FEVER,  BoostType::BONUS_LIFE};
    // The ad chest can be opened now.
    static bool IsAdChestReady();

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;
    void Refresh();
    void OnClickChest();

private:
    void OnChestAd(bool watched);
    void HideChest();
};
