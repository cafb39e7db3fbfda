#pragma once
// One boost's card on the upgrade screen: its level, value texts and the button that raises the
// level for coins, or, for the bonus life, for a rewarded ad with a charge time.
#include <array>
#include <optional>

#include "core/DateTime.h"
#include "core/GameEventHandler.h"
#include "engine/Math.h"
#include "engine/ui/UITemplate.h"
#include "tables/TableEnums.h"

class GameObject;
class UIAnimation;
class UIAnimator;
class UIButton;
class UILabel;
class UISprite;

class UiUpgradeSlot : public GameEventHandler, public ITemplateBindable {
public:
    static constexpr int ItemMaxLevel = 7;
    static constexpr Color kEnabledColor = Color::FromRGBA8(44, 141, 133);
    static constexpr Color kDisabledColor = Color::FromRGBA8(85, 85, 85);
    static constexpr Color kMaxColor = Color::FromRGBA8(129, 62, 106);

    BoostType slotBoostType = BoostType::JETPACK;
    UILabel* TitleLable = nullptr;
    UILabel* InfoLable = nullptr;
    UILabel* DescLable = nullptr;
    UILabel* LevelLabel = nullptr;
    UILabel* HaveCountLabel = nullptr;
    UILabel* UpgradePriceLabel = nullptr;
    UISprite* BoostIconSpr = nullptr;
    UISprite* PriceIconSpr = nullptr;
    GameObject* PriceIconGObj = nullptr;
    std::array<GameObject*, ItemMaxLevel> LevelGaugeGObjs{};
    std::array<UIAnimation*, ItemMaxLevel> ParticleEffects{};
    UIButton* UpgradeButton = nullptr;
    UISprite* UpgradeButtonSprite = nullptr;
    UIAnimator* UpgradeAnim = nullptr;
    std::optional<DateTime> AdCoolTime;  // when the next bonus-life ad is allowed; none: now

    // An upgrade is affordable: below the maximum level and the balance reaches the next cost.
    static bool CanUpgrade(BoostType type);
    // The bonus-life ad upgrade can be watched now.
    static bool IsAdUpgradeReady();

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    void SetSlot(BoostType type);
    void Refresh();
    void OnClickUpgrade();

private:
    void ShowGauge(int segment);
    void SetButtonLook(const char* sprite, Color color);
    void OnAdResult(bool watched);
};
