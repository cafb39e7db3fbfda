/*
 * Runs the upgrade screen: item slots, the coin amount, and a reward chest opened by watching an
 * ad, with a cool-down between two chests. OnEnable loads the next allowed time into AfterHalfday;
 * Update turns it into the chest's look and countdown, and OnClickChest checks it before starting
 * the ad. A watched ad reaches OnChestAd, which opens the reward and then starts the next
 * cool-down. Game events refresh the coins and slots while the screen is enabled.
 */
#include "progress/UI_Upgrade.h"

#include <memory>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "progress/AdCoolDown.h"
#include "progress/DataManager.h"
#include "progress/MetaAds.h"
#include "progress/UIController.h"
#include "progress/UiUpgradeSlot.h"

namespace {
constexpr const char* kChestRemainKey = "UI_Upgrade_Gacha_AdRemain";

// Shared by IsAdChestReady and OnEnable, so both judge by the same key and charge time.
std::optional<DateTime> NextAdChest() {
    return AdCoolDown::NextAllowed(kChestRemainKey, MetaAds::GetChargeTimeSec(ADType::Upgrade_Gacha));
}
}  // namespace

// Reads the stored time afresh instead of AfterHalfday, so the answer does not depend on the
// screen having been enabled.
bool UI_Upgrade::IsAdChestReady() {
    return AdCoolDown::SecondsUntil(NextAdChest()) <= 0;
}

void UI_Upgrade::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    for (size_t i = 0; i < ItemSlots.size(); ++i)
        ItemSlots[i] = binder.Get<UiUpgradeSlot>("Slot" + std::to_string(i + 1));
    titleLabel = binder.Get<UILabel>("TitleLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    coinButton = binder.Get<UIButton>("CoinButton");
    closeButton = binder.Get<UIButton>("CloseButton");
    chestButton = binder.Get<UIButton>("ChestButton");
    giftEffectGo = binder.Object("GiftEffect");
    GachaOpenGo = binder.Object("ChestReady");
    GachaCloseGo = binder.Object("ChestWaiting");
    timeLabel = binder.Get<UILabel>("ChestTimeLabel");
    chestWindow = binder.Object("ChestWindow");
    chestDim = binder.Object("ChestDim");
    chest = GachaReward::BindDisplay(binder, "ChestWindow");
}

void UI_Upgrade::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(chestButton, [this] { OnClickChest(); });
    if (chestDim)
        UIEventListener::Get(*chestDim)->onClick = [this] {
            if (!chest.gachaAnim || !chest.gachaAnim->IsPlaying()) HideChest();  // the reward has been seen
        };
    OnClick(coinButton, [] {
        PlaySound("SFX_1");
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Currency);
    });
    OnClick(closeButton, [this] {
        PlaySound("SFX_2");
        // A window left active would make OnClickChest return early at the next opening.
        HideChest();
        RequestClose(PrefabName::UI_Upgrade);
    });
}

void UI_Upgrade::OnEnable() {
    RegisterGameEvent(GameEventType::Update_Coin);
    RegisterGameEvent(GameEventType::Update_ItemUpgradeUI);
    RegisterGameEvent(GameEventType::Watch_Ads_Upgrade_Complete);
    AfterHalfday = NextAdChest();
    Refresh();
}

void UI_Upgrade::OnDisable() {
    StopAllRoutines();
    UnregisterGameEvent(nullptr);
}

void UI_Upgrade::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Update_Coin:
            // The amount comes with the event, while Refresh reads it from the saved data.
            SetCoinText(coinLabel, ge.ReadInt());
            break;
        case GameEventType::Update_ItemUpgradeUI:
            // The slots keep the items that Refresh gave them; just their display is renewed.
            for (UiUpgradeSlot* slot : ItemSlots)
                if (slot) slot->Refresh();
            break;
        case GameEventType::Watch_Ads_Upgrade_Complete:
            Refresh();
            break;
        default:
            break;
    }
}

void UI_Upgrade::Refresh() {
    SetCaption(titleLabel, "lobby_0023");
    SetCoinText(coinLabel, DataManager::GetData().commonInfo.coin);
    for (size_t i = 0; i < ItemSlots.size(); ++i)
        if (ItemSlots[i]) ItemSlots[i]->SetSlot(kSlotOrder[i]);
    // Refresh also runs on Watch_Ads_Upgrade_Complete, when a reward may be on view, so an open
    // window is left alone. With the window closed, this clears panes that are still switched on
    // inside it.
    if (chestWindow && !chestWindow->activeSelf()) HideChest();
}

void UI_Upgrade::HideChest() {
    for (GameObject* pane : {chest.rewardItem, chest.rewardCoin, chest.rewardCharacter})
        if (pane) pane->SetActive(false);
    if (chestWindow) chestWindow->SetActive(false);
}

void UI_Upgrade::Update() {
    if (UIController::isCurrentDeathScene && Input::GetKeyDown(KeyCode::Escape))
        RequestClose(PrefabName::UI_Upgrade);
    const double left = AdCoolDown::SecondsUntil(AfterHalfday);
    // Zero counts as ready, matching the `> 0` test in OnClickChest, so the chest's look and its
    // click agree.
    const bool ready = left <= 0;
    if (giftEffectGo) giftEffectGo->SetActive(ready);
    if (GachaOpenGo) GachaOpenGo->SetActive(ready);
    if (GachaCloseGo) GachaCloseGo->SetActive(!ready);
    if (ready)
        SetCaption(timeLabel, "adgacha_0001");
    else
        KpUtil::SetText(timeLabel, AdCoolDown::HoursMinutesSeconds(left));
}

void UI_Upgrade::OnClickChest() {
    PlaySound("SFX_1");
    if (AdCoolDown::SecondsUntil(AfterHalfday) > 0) return;
    if (chestWindow && chestWindow->activeSelf()) return;  // a chest is opening
    // The ad ends some time later, when the screen may be destroyed. The token is tested before
    // `this` is used.
    std::weak_ptr<const bool> alive = AliveToken();
    MetaAds::ViewVideo(ADType::Upgrade_Gacha, [this, alive](bool watched) {
        if (!alive.expired()) OnChestAd(watched);
    });
}

void UI_Upgrade::OnChestAd(bool watched) {
    if (watched) {
        DataManager::GetData().commonInfo.UpdateViewReward(1);
        KpUtil::SendGameEvent(GameEventType::ViewAD_Upgrade, nullptr);
        GachaReward::Open(chest, nullptr);  // granted and saved before the cool-down is stored
        // Advances the field along with the stored time, so Update starts counting down without a
        // reload: a chest at 10:00:00 with a charge time of 3600 s is ready at 11:00:00.
        AfterHalfday = AdCoolDown::StoreNow(kChestRemainKey)
                           .AddSeconds(MetaAds::GetChargeTimeSec(ADType::Upgrade_Gacha));
    } else {
        // An ad not watched to the end stores no time, so the chest stays ready for another try.
        Toast("warning_0007");
    }
    // Played after either outcome, watched or not.
    PlaySound("BGM_3");
}
