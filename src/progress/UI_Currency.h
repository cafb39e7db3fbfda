#pragma once
// The free-coin screen: each free-coin row of the currency table pays its coins for a rewarded ad
// and then cools down. Two cool-downs run side by side: the record's per row (UTC, from the remote
// Shop_Ad_Time) decides whether a click starts an ad; the slot's shared stored time (local, from
// the placement's charge time) decides what the button shows.
#include <vector>

#include "core/DateTime.h"
#include "engine/Math.h"
#include "progress/UIMaster.h"
#include "tables/TableContext_Data.h"

class GameObject;
class UISprite;
class UIAnimation;

// One ad slot of the screen.
class Item_CurrenctySlot {
public:
    static constexpr const char* saveKeyAdRemain = "UI_Currency_AdRemain";
    static constexpr const char* BtnSprEnable = "btn_gr_jp";
    static constexpr const char* BtnSprDisable = "btn_bg_g_1_jp";
    static inline const Color BtnEffColorEnable{0.17254902f, 0.5529412f, 0.52156866f, 1.0f};
    static inline const Color BtnEffColorDisable{0.4f, 0.4f, 0.4f, 1.0f};

    GameObject* root = nullptr;
    UISprite* iconSprite = nullptr;
    UISprite* buttonSprite = nullptr;
    UIButton* button = nullptr;
    UILabel* priceLabel = nullptr;
    UILabel* titleLabel = nullptr;
    UILabel* descLabel = nullptr;
    int32_t rowIdx = 0;
    DateTime AdCoolTime{};  // local; the minimum date means available

    // Whether the slot shows as available at local time `localNow`.
    bool CanAdView(const DateTime& localNow) const { return AdCoolTime <= localNow; }
    // Reads the shared stored time; an unreadable one is logged and leaves AdCoolTime as it was.
    void OnEnable();
    // The button look and the countdown.
    void Tick(const DateTime& localNow);
    // An ad's reward was granted: the slot's cool-down starts.
    void OnWatchComplete(const DateTime& localNow);
};

class UI_Currency : public UIMaster {
public:
    static constexpr int32_t kSkippedRow = 7;

    UILabel* titleLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UIButton* closeButton = nullptr;
    std::vector<Item_CurrenctySlot> CurrenctySlots;
    GameObject* rewardWindow = nullptr;
    GameObject* rewardCoin_W = nullptr;
    GameObject* rewardCharacter_W = nullptr;
    GameObject* rewardItem_W = nullptr;
    UILabel* rewardCoinValueLabel = nullptr;
    UIAnimation* rewardAnim = nullptr;
    GameObject* MainBg = nullptr;
    GameObject* leftAncher = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    void OnClickSlot(Item_CurrenctySlot& slot);

private:
    void SetUp();
};
