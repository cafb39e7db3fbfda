/*
 * Fills the free-coin slots from the ad rows of the currency table, plays a rewarded ad on a click
 * and shows the coins it paid. BindTemplate collects the slots, Awake wires them, and SetUp, run
 * on enabling and after a completed-ad event, assigns rows and reloads the cool-downs that Update
 * draws. The end of an ad is handled in two places: the ViewVideo callback pays the row through
 * currencyInfo and opens the reward window, while the Watch_Ads_Currency_Complete event starts the
 * slots' stored cool-down.
 */
#include "progress/UI_Currency.h"

#include <cstdio>

#include "core/Culture.h"
#include "core/GameEventType.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "progress/AdCoolDown.h"
#include "progress/Countdown.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "services/ADManager.h"
#include "tables/TableManager.h"

namespace {
int ChargeSeconds() {
    return ADManager::Instance()->GetChargeTimeSec(ADType::Currency);
}

// Finds a row by its idx, not its position, and returns null when there is no table data or no
// such row. The pointer leads into the table itself, and OnClickSlot keeps it until the ad ends,
// so the data must stay loaded that long.
const Currency_Node* RowOf(int32_t idx) {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (!data) return nullptr;
    for (const Currency_Node& r : data->currency_list)
        if (r.idx == idx) return &r;
    return nullptr;
}
}  // namespace

// Turns the stored time of the last ad into the time the next one is offered: an ad at 12:00:00
// with a charge time of 300 seconds gives 12:05:00. With no stored time AdCoolTime keeps its
// value, which on a fresh slot is the minimum date, so the slot shows as available.
void Item_CurrenctySlot::OnEnable() {
    if (auto last = AdCoolDown::LastAdTime(saveKeyAdRemain, TimeUtils::DeviceNow()))
        AdCoolTime = last->AddSeconds(ChargeSeconds());
}

void Item_CurrenctySlot::Tick(const DateTime& localNow) {
    if (CanAdView(localNow)) {
        if (priceLabel) {
            KpUtil::SetText(priceLabel, TableManager::Instance()->GetCaption("inappprice_0001"));
            priceLabel->effectColor = BtnEffColorEnable;
        }
        if (buttonSprite) buttonSprite->spriteName = BtnSprEnable;
        return;
    }
    if (buttonSprite) buttonSprite->spriteName = BtnSprDisable;
    if (!priceLabel) return;
    priceLabel->effectColor = BtnEffColorDisable;
    // Any fraction of a second is dropped, so 59.8 seconds left count as 59.
    const int64_t left = static_cast<int64_t>(AdCoolTime.SecondsSince(localNow));
    KpUtil::SetText(priceLabel, FormatCountdown(left));
}

void Item_CurrenctySlot::OnWatchComplete(const DateTime& localNow) {
    // A slot that is hidden or still cooling down ignores the event, so a second event during the
    // cool-down neither counts another view nor pushes the end back.
    if (!root || !root->activeInHierarchy() || !CanAdView(localNow)) return;
    DataManager::GetData().commonInfo.UpdateViewReward(1);
    AdCoolTime = localNow.AddSeconds(ChargeSeconds());
    // The start of the cool-down is stored, not its end, since OnEnable adds the charge time on
    // loading. One key serves every slot, so each slot that SetUp fills takes up the same time.
    KpUtil::PlayerPrefs_Set(std::string(saveKeyAdRemain), Culture::FormatDateTime(localNow));
}

void UI_Currency::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    MainBg = binder.Object("Window");
    leftAncher = binder.Object("Window/Left");
    titleLabel = binder.Get<UILabel>("Window/TitleLabel");
    coinLabel = binder.Get<UILabel>("Window/CoinBar/CoinLabel");
    closeButton = binder.Get<UIButton>("Window/CloseButton");
    for (GameObject* slot : binder.Children("Window/Slots")) {
        Item_CurrenctySlot s;
        s.root = slot;
        s.button = slot->GetComponent<UIButton>();
        s.buttonSprite = slot->GetComponent<UISprite>();
        const std::string path = "Window/Slots/" + slot->name;
        s.iconSprite = binder.Get<UISprite>(path + "/Icon");
        s.priceLabel = binder.Get<UILabel>(path + "/Price");
        s.titleLabel = binder.Get<UILabel>(path + "/Title");
        s.descLabel = binder.Get<UILabel>(path + "/Desc");
        CurrenctySlots.push_back(s);
    }
    rewardWindow = binder.Object("RewardWindow");
    rewardCoin_W = binder.Object("RewardWindow/RewardCoin");
    rewardCharacter_W = binder.OptionalObject("RewardWindow/RewardCharacter");
    rewardItem_W = binder.OptionalObject("RewardWindow/RewardItem");
    rewardCoinValueLabel = binder.Get<UILabel>("RewardWindow/RewardCoin/Value");
    rewardAnim = binder.Get<UIAnimation>("RewardWindow");
}

void UI_Currency::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    for (Item_CurrenctySlot& s : CurrenctySlots) {
        // The handler keeps a pointer into CurrenctySlots, so the vector must not grow or shrink
        // once Awake has run; BindTemplate does all the adding beforehand.
        Item_CurrenctySlot* slot = &s;
        OnClick(s.button, [this, slot] { OnClickSlot(*slot); });
    }
    OnClick(closeButton, [] {
        PlaySound("SFX_2");
        // In the two in-play states the close goes out as InGame_Currency with false, leaving the
        // rest to the handler of that event; in other states the window is asked to close
        // directly.
        const GameState st = UIController::currentState;
        if (st == GameState::InPlay_Idle || st == GameState::InPlay_Jumping)
            KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, false);
        else
            RequestClose(PrefabName::UI_Currency);
    });
    if (rewardAnim)
        rewardAnim->onFinished = [this](const std::string&) {
            if (rewardWindow) rewardWindow->SetActive(false);
        };
}

void UI_Currency::Start() {
    const Vec2 size = Engine::Get().renderer().outputSize();
    // Only an output of exactly 427 by 569 gets this layout; one pixel either way keeps the
    // template's.
    if (size.x == 427.0f && size.y == 569.0f) {
        if (MainBg) MainBg->localScale = Vec3(1.5f, 1.0f, 1.0f);
        if (leftAncher) leftAncher->localPosition = Vec3(-120.0f, 160.0f, 0.0f);
    }
}

void UI_Currency::OnEnable() {
    RegisterGameEvent(GameEventType::Watch_Ads_Currency_Complete);
    RegisterGameEvent(GameEventType::Update_Coin);
    SetUp();
}

void UI_Currency::OnDisable() {
    UnregisterGameEvent(nullptr);
}

// Hands the matching rows to the slots in table order: with three slots and two matching rows, the
// first two slots are filled and the third is hidden; with four rows the fourth is left out.
// Without table data all slots are hidden. The reward window is put away too, so a call while it
// is open closes it.
void UI_Currency::SetUp() {
    SetCaption(titleLabel, "lobby_0005");
    KpUtil::SetText(coinLabel,
                    Culture::FormatNumber(static_cast<int64_t>(DataManager::GetData().commonInfo.coin)));
    const TableContext_Data* data = TableManager::Instance()->GetData();
    size_t used = 0;
    if (data)
        for (const Currency_Node& row : data->currency_list) {
            if (row.purchase_type != PurchaseType::ADS || row.idx == kSkippedRow) continue;
            if (used >= CurrenctySlots.size()) break;
            Item_CurrenctySlot& s = CurrenctySlots[used++];
            s.rowIdx = row.idx;
            if (s.root) s.root->SetActive(true);
            SetCaption(s.titleLabel, "inapptitlename_0001");
            SetCaption(s.descLabel, "inappdecname_0001");
            s.OnEnable();
        }
    for (size_t i = used; i < CurrenctySlots.size(); ++i)
        if (CurrenctySlots[i].root) CurrenctySlots[i].root->SetActive(false);
    if (rewardWindow) rewardWindow->SetActive(false);
    if (rewardCoin_W) rewardCoin_W->SetActive(true);
    if (rewardCharacter_W) rewardCharacter_W->SetActive(false);
    if (rewardItem_W) rewardItem_W->SetActive(false);
}

void UI_Currency::Update() {
    // Over the results the screen manager leaves the back key to the screen: it closes as its button does.
    if (UIController::isCurrentDeathScene && Input::GetKeyDown(KeyCode::Escape) && closeButton) closeButton->Click();
    const DateTime now = TimeUtils::DeviceNow();
    for (Item_CurrenctySlot& s : CurrenctySlots)
        if (s.root && s.root->activeSelf()) s.Tick(now);
}

void UI_Currency::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Watch_Ads_Currency_Complete: {
            const DateTime now = TimeUtils::DeviceNow();
            // The cool-down is stored before SetUp runs, because SetUp reads it back into the
            // slots.
            for (Item_CurrenctySlot& s : CurrenctySlots) s.OnWatchComplete(now);
            SetUp();
            break;
        }
        case GameEventType::Update_Coin:
            KpUtil::SetText(coinLabel, Culture::FormatNumber(
                                           static_cast<int64_t>(DataManager::GetData().commonInfo.coin)));
            break;
        default:
            break;
    }
}

void UI_Currency::OnClickSlot(Item_CurrenctySlot& slot) {
    PlaySound("SFX_1");
    const Currency_Node* row = RowOf(slot.rowIdx);
    if (!row) return;
    // The row's own record decides here, not AdCoolTime, so this answer and the look of the button
    // may differ. A refused click has made its sound and does nothing more.
    if (DataManager::GetData().currencyInfo.GetRemainSeconds(*row, KpUtil::GetTime()) > 0) return;
    ADManager::Instance()->ViewVideo(ADType::Currency, [this, row](bool watched) {
        if (watched) {
            // The coins are paid and saved now; the window only shows them, so closing it loses nothing.
            KpUtil::SendGameEvent(GameEventType::ViewAD_Shop, nullptr);
            DataManager::GetData().currencyInfo.ViewAds(*row, KpUtil::GetTime());
            PlaySound("SFX_3");
            KpUtil::SetText(rewardCoinValueLabel,
                            Culture::FormatNumber(static_cast<int64_t>(row->reward_value)));
            if (rewardWindow) rewardWindow->SetActive(true);
            if (rewardAnim) rewardAnim->Play("reward_open");
        } else {
            Toast("warning_0007");
        }
        PlaySound("BGM_1");
    });
}
