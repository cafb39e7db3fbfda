/*
 * Drives one upgrade card: its texts, level gauge, price button and the purchase itself. SetSlot
 * must give the card its boost type first, as Refresh, Update and OnClickUpgrade all branch on it.
 * Most types are bought with coins; BONUS_LIFE is raised by watching a video and then waits until
 * AdCoolTime, which Update counts down on the button. Both ways end alike: light the new gauge
 * segment, raise the level, save, and send Update_ItemUpgradeUI so that the cards redraw.
 */
#include "progress/UiUpgradeSlot.h"

#include <memory>
#include <string>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "progress/AdCoolDown.h"
#include "progress/DataManager.h"
#include "progress/MetaAds.h"
#include "tables/TableManager.h"

namespace {
constexpr const char* kAdRemainKey = "UI_Upgrade_AdRemain";

// The title, info and desc fields are caption keys, while icon is a sprite name. The info and desc
// captions are format strings that receive the boost's value through Fill.
struct SlotTexts {
    const char* title;
    const char* icon;
    const char* info;
    const char* desc;
};
// By boost type 1..7.
constexpr SlotTexts kTexts[] = {
    {"itemname_0001", "boost_0001", "etc_002", "etc_008"},
    {"itemname_0002", "boost_0002", "etc_014", "etc_015"},
    {"itemname_0003", "boost_0003", "etc_003", "etc_009"},
    {"itemname_0004", "boost_0004", "etc_004", "etc_010"},
    {"itemname_0005", "boost_0005", "etc_005", "etc_011"},
    {"itemname_0006", "boost_0006", "etc_006", "etc_012"},
    {"itemname_0007", "boost_0007", "etc_007", "etc_013"},
};

std::string Caption(const std::string& key) {
    return TableManager::Instance()->GetCaption(key);
}
void PlaySound(const char* id) {
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string(id));
}

std::string Fill(const std::string& format, int value) {
    return Culture::FillFormat(format, std::to_string(value));
}

std::optional<DateTime> NextAdUpgrade() {
    return AdCoolDown::NextAllowed(kAdRemainKey, MetaAds::GetChargeTimeSec(ADType::Upgrade));
}
}  // namespace

// The price asked for is that of the next level: at level 2 it is the price of level 3. Coins
// equal to the price are enough, and a card at ItemMaxLevel gives false whatever the balance.
bool UiUpgradeSlot::CanUpgrade(BoostType type) {
    const UserData::CommonInfo& c = DataManager::GetData().commonInfo;
    const int level = c.GetItemLevel(static_cast<int>(type));
    return level < ItemMaxLevel &&
           c.coin >= TableManager::Instance()->GetItemUpgradeNeedCoin(static_cast<int>(type), level + 1);
}

// Static, so it reads the stored time, where a card on screen uses its own AdCoolTime.
bool UiUpgradeSlot::IsAdUpgradeReady() {
    return AdCoolDown::SecondsUntil(NextAdUpgrade()) <= 0;
}

void UiUpgradeSlot::BindTemplate(TemplateBinder& rootBinder) {
    // Seven cards share one screen template: each finds its widgets below its own object.
    std::vector<std::string> errors;
    // Errors from this nested binder land in a local list, so they are passed on to the root
    // binder at the end or they would be lost. The card's name in the path tells which of the
    // cards failed.
    TemplateBinder binder(gameObject(), rootBinder.templateName() + "/" + gameObject().name, errors);
    TitleLable = binder.Get<UILabel>("TitleLabel");
    InfoLable = binder.Get<UILabel>("InfoLabel");
    DescLable = binder.Get<UILabel>("DescLabel");
    LevelLabel = binder.Get<UILabel>("LevelLabel");
    HaveCountLabel = binder.Get<UILabel>("HaveCountLabel");
    UpgradePriceLabel = binder.Get<UILabel>("PriceLabel");
    BoostIconSpr = binder.Get<UISprite>("BoostIcon");
    PriceIconSpr = binder.Get<UISprite>("PriceIcon");
    PriceIconGObj = binder.Object("PriceIconFrame");
    for (int i = 0; i < ItemMaxLevel; ++i) {
        LevelGaugeGObjs[static_cast<size_t>(i)] = binder.Object("Gauge" + std::to_string(i + 1));
        ParticleEffects[static_cast<size_t>(i)] = binder.Get<UIAnimation>("Particle" + std::to_string(i + 1));
    }
    UpgradeButton = binder.Get<UIButton>("UpgradeButton");
    // The same name is looked up twice, once for the button and once for the sprite that
    // SetButtonLook changes.
    UpgradeButtonSprite = binder.Get<UISprite>("UpgradeButton");
    UpgradeAnim = binder.Get<UIAnimator>(gameObject().name);
    for (const std::string& e : errors) rootBinder.Error(e);
}

void UiUpgradeSlot::Awake() {
    if (UpgradeButton) UpgradeButton->AddOnClick([this] { OnClickUpgrade(); });
}

void UiUpgradeSlot::OnEnable() {
    RegisterGameEvent(GameEventType::Watch_Ads_Upgrade_Complete);
    AdCoolTime = NextAdUpgrade();
}

void UiUpgradeSlot::OnDisable() {
    UnregisterGameEvent(nullptr);
}

void UiUpgradeSlot::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type == GameEventType::Watch_Ads_Upgrade_Complete) Refresh();
}

void UiUpgradeSlot::SetSlot(BoostType type) {
    slotBoostType = type;
    // The screen calls SetSlot on every full refresh, so gauge effects left from an earlier
    // upgrade are stopped and hidden here.
    for (UIAnimation* p : ParticleEffects)
        if (p) {
            p->Stop();
            p->gameObject().SetActive(false);
        }
    Refresh();
}

void UiUpgradeSlot::SetButtonLook(const char* sprite, Color color) {
    if (UpgradeButtonSprite) UpgradeButtonSprite->SetSpriteName(sprite);
    if (UpgradePriceLabel) UpgradePriceLabel->effectColor = color;
}

// Redraws the whole card from the saved data and changes none of it, so it can be called at any
// time once the type is set. The value shown belongs to the current level, the price to the next
// one.
void UiUpgradeSlot::Refresh() {
    const UserData::CommonInfo& c = DataManager::GetData().commonInfo;
    const int type = static_cast<int>(slotBoostType);
    if (UpgradeAnim) UpgradeAnim->Play("upgradeslot_idle");
    const int count = c.GetItemCount(type);
    const int level = c.GetItemLevel(type);
    int value = TableManager::Instance()->GetItemUpgradeValue(type, level);
    const int next = TableManager::Instance()->GetItemUpgradeNeedCoin(type, level + 1);
    // With a table value of 15 the card shows 5.
    if (slotBoostType == BoostType::FEVER) value -= 10;  // the card tells the time added to a fever

    // Types count from 1 and rows from 0, so type 3 reads row 2. A type outside 1 to 7 falls back
    // to the first row instead of reading past the table.
    const SlotTexts& t = kTexts[type >= 1 && type <= 7 ? type - 1 : 0];
    KpUtil::SetText(TitleLable, Caption(t.title));
    if (BoostIconSpr) BoostIconSpr->SetSpriteName(t.icon);
    KpUtil::SetText(InfoLable, Fill(Caption(t.info), value));
    KpUtil::SetText(DescLable, Fill(Caption(t.desc), value));
    if (slotBoostType == BoostType::BONUS_LIFE) {
        KpUtil::SetText(UpgradePriceLabel, Caption("inappprice_0001"));
        if (PriceIconSpr) PriceIconSpr->SetSpriteName("icon_char_ads_2jp");
    } else {
        KpUtil::SetText(UpgradePriceLabel, std::to_string(next));
        if (PriceIconSpr) PriceIconSpr->SetSpriteName("Icon_Coin");
    }
    KpUtil::SetText(LevelLabel, std::to_string(level));
    KpUtil::SetText(HaveCountLabel, std::to_string(count));
    // Level 3 lights segments 0, 1 and 2 and turns the others off.
    for (int i = 0; i < ItemMaxLevel; ++i)
        if (GameObject* g = LevelGaugeGObjs[static_cast<size_t>(i)]) g->SetActive(i < level);
    if (auto* frame = PriceIconGObj ? PriceIconGObj->GetComponent<UISprite>() : nullptr)
        frame->SetSpriteName("coinicon_jp");

    // At the top level the price gives way to a caption, and the return keeps the affordability
    // look below from replacing this one.
    if (level >= ItemMaxLevel) {
        if (PriceIconGObj) PriceIconGObj->SetActive(false);
        SetButtonLook("btn_pk_jp", kMaxColor);
        KpUtil::SetText(UpgradePriceLabel, Caption("etc_001"));
        if (UpgradePriceLabel) UpgradePriceLabel->gameObject().localPosition = {3, 3, 0};
        return;
    }
    if (PriceIconGObj) PriceIconGObj->SetActive(true);
    // For BONUS_LIFE this coin-based look is temporary: below the top level, Update sets the
    // button from the ad wait instead.
    if (c.coin < next)
        SetButtonLook("btn_bg_g_1_jp", kDisabledColor);
    else
        SetButtonLook("btn_gr_jp", kEnabledColor);
}

// Only the ad card changes with time. At the top level it is left alone too, so the look set by
// Refresh stays.
void UiUpgradeSlot::Update() {
    if (slotBoostType != BoostType::BONUS_LIFE) return;
    if (DataManager::GetData().commonInfo.GetItemLevel(static_cast<int>(slotBoostType)) >= ItemMaxLevel)
        return;
    const double left = AdCoolDown::SecondsUntil(AdCoolTime);
    if (left <= 0) {
        KpUtil::SetText(UpgradePriceLabel, Caption("inappprice_0001"));
        SetButtonLook("btn_gr_jp", kEnabledColor);
        if (PriceIconSpr) PriceIconSpr->SetSpriteName("icon_char_ads_2jp");
    } else {
        SetButtonLook("btn_bg_g_1_jp", kDisabledColor);
        if (PriceIconSpr) PriceIconSpr->SetSpriteName("Icon_Ads6");
        KpUtil::SetText(UpgradePriceLabel, AdCoolDown::HoursMinutesSeconds(left));
    }
}

// Segments count from 0, so the level before an upgrade is the index of the segment it gains:
// going from level 2 to 3 lights index 2, bound as Gauge3. An index out of range is ignored.
void UiUpgradeSlot::ShowGauge(int segment) {
    if (segment < 0 || segment >= ItemMaxLevel) return;
    if (GameObject* g = LevelGaugeGObjs[static_cast<size_t>(segment)]) g->SetActive(true);
    if (UIAnimation* p = ParticleEffects[static_cast<size_t>(segment)]) {
        p->gameObject().SetActive(true);
        p->Play();
    }
}

void UiUpgradeSlot::OnClickUpgrade() {
    UserData& data = DataManager::GetData();
    const int type = static_cast<int>(slotBoostType);
    const int level = data.commonInfo.GetItemLevel(type);
    const int cost = TableManager::Instance()->GetItemUpgradeNeedCoin(type, level + 1);
    if (level >= ItemMaxLevel) return;
    // The ad card leaves here in every case, so it never reaches the coin check or spends coins.
    if (slotBoostType == BoostType::BONUS_LIFE) {
        if (AdCoolDown::SecondsUntil(AdCoolTime) > 0) {
            PlaySound("SFX_1");
            return;
        }
        PlaySound("SFX_29");
        // The video ends later, when this card may no longer exist; an expired token drops the
        // result before `this` is used.
        std::weak_ptr<const bool> alive = AliveToken();
        MetaAds::ViewVideo(ADType::Upgrade, [this, alive](bool watched) {
            if (!alive.expired()) OnAdResult(watched);
        });
        return;
    }
    if (data.commonInfo.coin < cost) {
        PlaySound("SFX_1");
        KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, Caption("warning_0005"));
        return;
    }
    PlaySound("SFX_17");
    // Takes the level read before the raise, which is the index of the new segment.
    ShowGauge(level);
    // The amount is a change, not a new balance, hence the minus sign.
    data.commonInfo.UpdateCoin(-cost);
    data.commonInfo.UpdateItemLevel(type, 1);
    DataManager::SetUserData();  // spent coins must not come back after a crash
    // Sent after coins and level have changed, so the redraw reads the new values. Every card is
    // refreshed, since the lower balance can make other upgrades too dear.
    KpUtil::SendGameEvent(GameEventType::Update_ItemUpgradeUI, nullptr);
    // Started after the event because Refresh plays the idle animation, which would otherwise
    // replace this one.
    if (UpgradeAnim) UpgradeAnim->Play("upgradeslot_up");
}

void UiUpgradeSlot::OnAdResult(bool watched) {
    if (watched) {
        UserData& data = DataManager::GetData();
        // Read again now, not carried over from the press, because the video ran in between.
        const int level = data.commonInfo.GetItemLevel(static_cast<int>(BoostType::BONUS_LIFE));
        // Moves the cached time on together with the stored one, so Update goes straight to the
        // countdown.
        AdCoolTime =
            AdCoolDown::StoreNow(kAdRemainKey).AddSeconds(MetaAds::GetChargeTimeSec(ADType::Upgrade));
        data.commonInfo.UpdateViewReward(1);
        ShowGauge(level);
        data.commonInfo.UpdateItemLevel(static_cast<int>(BoostType::BONUS_LIFE), 1);
        DataManager::SetUserData();
        KpUtil::SendGameEvent(GameEventType::Update_ItemUpgradeUI, nullptr);
        KpUtil::SendGameEvent(GameEventType::ViewAD_Upgrade, nullptr);
    } else {
        KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, Caption("warning_0007"));
    }
    // Played whether or not the video was watched to the end.
    PlaySound("BGM_1");
}
