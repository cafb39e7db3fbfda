/*
 * Offers a revive and reports the answer as a Choose_Revive event. Each enable runs SetUI, which
 * refreshes the captions and prices and starts a new countdown. A finished ad, a coin payment, the
 * give-up button and the lapsed countdown all end in ReviveCheck. ViewVideoStart ties the ad to
 * the countdown: while it is set, the count holds and a second ad request is refused.
 */
#include "gameplay/InGameUI_ViewAds.h"

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "progress/DataManager.h"
#include "services/ADManager.h"
#include "tables/TableManager.h"

void InGameUI_ViewAds::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    contentLabel = binder.Get<UILabel>("ContentLabel");
    freeLabel = binder.Get<UILabel>("FreeLabel");
    endLabel = binder.Get<UILabel>("EndLabel");
    priceLabel = binder.Get<UILabel>("PriceLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    countLabel = binder.Get<UILabel>("CountLabel");
    endGameObj = binder.Object("EndButton");
    AdsButton = binder.Get<UIButton>("AdsButton");
    CoinButton = binder.Get<UIButton>("CoinButton");
    EndButton = binder.Get<UIButton>("EndButton");
}

void InGameUI_ViewAds::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    revivePrice = TableManager::Instance()->GetConstraint(TableConstants::revive_price);
    OnClick(AdsButton, [this] { OnClickButton_Ads(); });
    OnClick(CoinButton, [this] { OnClickButton_Coin(); });
    OnClick(EndButton, [this] { OnClickButton_EndGame(); });
}

void InGameUI_ViewAds::OnEnable() {
    SetUI();
    KpUtil::SendGameEvent_NEW(GameEventType::UI_View_Complete, PrefabName::InGameUI_ViewAds);
}

void InGameUI_ViewAds::OnDisable() {
    ViewVideoStart = false;
    KpUtil::SendGameEvent_NEW(GameEventType::UI_Hide, PrefabName::InGameUI_ViewAds);
}

void InGameUI_ViewAds::SetUI() {
    const int coins = DataManager::GetData().commonInfo.coin;
    SetCaption(contentLabel, "btn_0019");
    SetCaption(freeLabel, "itemname_0008");
    SetCaption(endLabel, "btn_0018");
    KpUtil::SetText(priceLabel, Culture::FormatNumber(static_cast<int64_t>(revivePrice)));
    KpUtil::SetText(coinLabel, Culture::FormatNumber(static_cast<int64_t>(coins)));
    if (endGameObj) endGameObj->SetActive(false);
    // The balance may equal the price: at a price of 100, 100 coins enable the button and 99 turn
    // it grey and take away its hit volume.
    const bool affordable = coins >= revivePrice;
    if (priceLabel) priceLabel->effectColor = affordable ? BtnEffColorEnable : BtnEffColorDisable;
    if (CoinButton) {
        CoinButton->SetEnabled(affordable);
        CoinButton->SetHitVolume(affordable);
    }
    ViewVideoStart = false;
    // The old countdown has to stop first, or a second SetUI call would leave two of them writing
    // the label and each sending an answer.
    StopAllRoutines();
    StartRoutine(Countdown());
}

// Shows 10 down to 1 for one second each. The give-up button comes with the 8, after the ticks of
// 10 and 9. Zero goes into shownCount but not onto the label.
Routine InGameUI_ViewAds::Countdown() {
    for (int n = kCountFrom; n > 0; --n) {
        co_await Until{[this] { return !ViewVideoStart; }};  // an ad on screen holds the count
        shownCount = n;
        KpUtil::SetText(countLabel, std::to_string(n));
        if (n <= kGiveUpFrom && endGameObj) endGameObj->SetActive(true);
        co_await TickSeconds{1.0};
    }
    shownCount = 0;
    // An ad started in the last second still gets its answer before the offer lapses.
    co_await Until{[this] { return !ViewVideoStart; }};
    if (countdownDecides) ReviveCheck(false);
}

void InGameUI_ViewAds::ReviveCheck(bool isRevive) { KpUtil::SendGameEvent_NEW(GameEventType::Choose_Revive, isRevive); }

void InGameUI_ViewAds::OnClickButton_Ads() {
    PlaySound("SFX_1");
    if (ViewVideoStart) return;  // one request at a time
    ViewVideoStart = true;
    // The ad can outlast this screen. The callback tests the weak token before it touches a
    // member, so a late answer for a destroyed screen is dropped.
    std::weak_ptr<const bool> alive = AliveToken();
    ADManager::Instance()->ViewVideo(ADType::InGame, [this, alive](bool ok) {
        if (alive.expired()) return;
        // Clearing the flag lets the countdown go on, so after a failed ad the player can still
        // use the time that is left.
        ViewVideoStart = false;
        if (ok) {
            DataManager::GetData().commonInfo.UpdateViewReward(1);
            ++acceptedByAd;
            ReviveCheck(true);
            KpUtil::SendGameEvent(GameEventType::ViewAD_Ingame, nullptr);
        } else {
            Toast("warning_0007");
        }
        PlaySound("BGM_1");
    });
}

void InGameUI_ViewAds::OnClickButton_Coin() {
    PlaySound("SFX_1");
    UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    // The button reflects the balance at the last SetUI; this check uses the current one, so the
    // payment cannot push the coins below zero.
    if (info.coin < revivePrice) {
        Toast("warning_0005");
        return;
    }
    info.UpdateCoin(-revivePrice);
    ++acceptedByCoin;
    ReviveCheck(true);
}

void InGameUI_ViewAds::OnClickButton_EndGame() {
    PlaySound("SFX_2");
    ReviveCheck(false);
}
