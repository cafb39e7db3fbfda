/*
 * Shows a week of daily rewards as seven cells and lets the player claim the current one by
 * watching a rewarded ad. A click starts the ad, its callback runs Grant, and Grant has the
 * attendance record collect the reward before opening the reward overlay. Refresh redraws
 * captions, balance and cell contents from the player's record and the reward table. Update then
 * polls the same record for the button state, the countdown and the marks on collected days. The
 * screen keeps no progress of its own, so a change to the record shows up without a separate
 * notification.
 */
#include "progress/UI_Attend.h"

#include <cstdio>

#include "core/Culture.h"
#include "core/GameEventType.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "progress/Countdown.h"
#include "progress/DataManager.h"
#include "services/ADManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
// Opacity of the icon on a day already collected; Update puts the other icons back to 1.
constexpr float kCollectedAlpha = 0.3f;

// The buffer must hold the longest result: "boost_000" plus an int of up to 11 characters and the
// terminator takes 21 of the 32 bytes. A longer pattern would be cut off silently.
std::string Format(const char* pattern, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

// With unitScale false the object keeps whatever scale it has, so character icons are not forced
// to 1.
void SetIcon(UISprite* s, const std::string& name, bool unitScale) {
    if (!s) return;
    s->spriteName = name;
    if (unitScale) s->gameObject().localScale = Vec3(1.0f, 1.0f, 1.0f);
}

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UI_Attend::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    AchorCenterTr = binder.Object("Window");
    mainContent = binder.Object("Window/Main");
    titleLabel = binder.Get<UILabel>("Window/TitleLabel");
    coinButton = binder.Get<UIButton>("CoinBar");
    coinLabel = binder.Get<UILabel>("CoinBar/CoinLabel");
    attendButton = binder.Get<UIButton>("Window/Main/AttendButton");
    attendBtnLable = binder.Get<UILabel>("Window/Main/AttendLabel");
    shadowAttendBtnLabel = binder.Get<UILabel>("Window/Main/AttendShadow");
    disableButton = binder.Object("Window/Main/DisableButton");
    cancelButton = binder.Get<UIButton>("Window/Main/CancelButton");
    cancelBtnLabel = binder.Get<UILabel>("Window/Main/CancelButton/Label");
    for (size_t i = 0; i < cells.size(); ++i) {
        // Template cells are numbered from 1, so cells[0] binds to "Window/Main/Days/1".
        const std::string cell = "Window/Main/Days/" + std::to_string(i + 1);
        cells[i].bgSprite = binder.Get<UISprite>(cell + "/Done");
        cells[i].iconSprite = binder.Get<UISprite>(cell + "/Icon");
        cells[i].numSprite = binder.Get<UISprite>(cell + "/Num");
        cells[i].dayLabel = binder.Get<UILabel>(cell + "/Num/Day");
    }
    RewardContentObject = binder.Object("RewardContent");
    reward = GachaReward::BindDisplay(binder, "RewardContent");
    rewardCloseButton = binder.Get<UIButton>("RewardContent/Dim");
}

void UI_Attend::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(attendButton, [this] { OnClickAttend(); });
    OnClick(coinButton, [] {
        PlaySound("SFX_1");
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Currency);
    });
    OnClick(cancelButton, [this] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_Attend);
        gameObject().SetActive(false);
    });
    // Closes only the reward overlay; the attendance window beneath stays open.
    OnClick(rewardCloseButton, [this] { Show(RewardContentObject, false); });
}

void UI_Attend::Start() {
    const Vec2 size = Engine::Get().renderer().outputSize();
    // Only an output of exactly 427 × 569 shrinks the window to 80 percent; other sizes keep the
    // template's scale.
    if (AchorCenterTr && size.x == 427.0f && size.y == 569.0f)
        AchorCenterTr->localScale = Vec3(0.8f, 0.8f, 1.0f);
}

// Coin events are followed only while the screen is enabled, so Refresh has to read the balance
// again for changes made in the meantime.
void UI_Attend::OnEnable() {
    RegisterGameEvent(GameEventType::Update_Coin);
    Refresh();
}

void UI_Attend::OnDisable() {
    UnregisterGameEvent(nullptr);
}

void UI_Attend::HandleGameEvent(GameEvent& ge) {
    // The balance is the record's; the event's value is not needed.
    if (ge.event_type == GameEventType::Update_Coin)
        KpUtil::SetText(coinLabel,
                        Culture::FormatNumber(static_cast<int64_t>(DataManager::GetData().commonInfo.coin)));
}

void UI_Attend::OnClickAttend() {
    PlaySound("SFX_1");
    UserData& user = DataManager::GetData();
    if (user.attendInfo.IsCanAttend()) {
        // The reward depends on the callback's result: an ad that was not watched gives a toast
        // and leaves the attendance record untouched here. The sound after it plays in both cases.
        ADManager::Instance()->ViewVideo(ADType::Daily, [this](bool watched) {
            if (watched)
                Grant();
            else
                Toast("warning_0007");
            PlaySound("BGM_1");
        });
    }
    Refresh();
}

void UI_Attend::Grant() {
    UserData& user = DataManager::GetData();
    const TableContext_Data* data = TableManager::Instance()->GetData();
    // Checked before Collect, so without a table nothing is collected and the day is not used up
    // here.
    if (!data) return;
    const auto granted = user.attendInfo.Collect(user, *data, TimeUtils::LocalNow());
    // An empty result means nothing was collected, so no overlay opens.
    if (!granted) return;
    KpUtil::SendGameEvent(GameEventType::ViewAD_Shop, nullptr);
    Show(RewardContentObject, true);
    Show(mainContent, true);
    // The overlay is reused between claims, so all three reward groups are hidden first and the
    // switch turns on at most one. A trophy turns on none.
    Show(reward.rewardCoin, false);
    Show(reward.rewardItem, false);
    Show(reward.rewardCharacter, false);
    using RT = Attend_Node::RewardType;
    switch (granted->type) {
        case RT::COIN:
            Show(reward.rewardCoin, true);
            KpUtil::SetText(reward.rewardCoinValueLabel,
                            Culture::FormatNumber(static_cast<int64_t>(granted->value)));
            break;
        case RT::CHAR: {
            Show(reward.rewardCharacter, true);
            const Character_Node* row = TableManager::Instance()->GetCharacterList(granted->value);
            const CharacterSpriteName poses[] = {CharacterSpriteName::Idle_1, CharacterSpriteName::Idle_2,
                                                 CharacterSpriteName::Foot_Idle};
            // Bounded by both the bound sprites and the three poses, so a different sprite count
            // in the display cannot read past the pose list.
            for (size_t i = 0; i < reward.characterSprites.size() && i < 3; ++i)
                KpUtil::ChangeSprite(reward.characterSprites[i], row, poses[i]);
            break;
        }
        case RT::TROPHY:
            break;
        default:
            Show(reward.rewardItem, true);
            // The value picks the icon, so 3 gives "boost_0003"; the amount text is a fixed
            // literal and does not follow it.
            if (reward.itemSprite) reward.itemSprite->spriteName = Format("boost_000%d", granted->value);
            KpUtil::SetText(reward.rewardItemValueLabel, "x2");
            break;
    }
    PlaySound("SFX_3");
    if (reward.gachaAnim) reward.gachaAnim->Play("gacha_open");
    Refresh();
    // Refresh has just hidden the overlay, so it must be shown again after that call.
    Show(RewardContentObject, true);
}

void UI_Attend::Refresh() {
    UserData& user = DataManager::GetData();
    const auto& a = user.attendInfo;
    Show(mainContent, true);
    Show(RewardContentObject, false);
    Show(disableButton, false);
    SetCaption(titleLabel, "lobby_0029");
    SetCaption(attendBtnLable, "inappprice_0001");
    SetCaption(shadowAttendBtnLabel, "inappprice_0001");
    SetCaption(cancelBtnLabel, "btn_0023");
    KpUtil::SetText(coinLabel, Culture::FormatNumber(static_cast<int64_t>(user.commonInfo.coin)));
    if (attendButton) attendButton->gameObject().SetActive(a.IsCanAttend());
    Show(disableButton, !a.IsCanAttend());

    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (!data) return;
    using RT = Attend_Node::RewardType;
    // The index picks which seven table rows fill the cells: 0 to 6 gives rows 0 to 6, labelled 1
    // to 7, and from 7 on rows 7 to 13, labelled 8 to 14.
    const bool secondWeek = a.currentAttendIndex > 6;
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t rowIndex = secondWeek ? i + 7 : i;
        KpUtil::SetText(cells[i].dayLabel, std::to_string(rowIndex + 1));
        // The day number is already set, so a table with too few rows still shows numbered cells,
        // with their icons left unchanged.
        if (rowIndex >= data->attend_list.size()) continue;
        const Attend_Node& row = data->attend_list[rowIndex];
        UISprite* icon = cells[i].iconSprite;
        const bool known =
            row.reward_type == RT::CHAR || row.reward_type == RT::COIN || row.reward_type == RT::BOOST;
        if (!known) continue;
        if (secondWeek) {
            SetIcon(icon, Format("boost_000%d", row.reward_value), row.reward_type != RT::CHAR);
        } else if (row.reward_type == RT::CHAR) {
            // Two digits, zero padded: character 7 uses the sprite "07".
            SetIcon(icon, Format("%02d", row.reward_value), false);
        } else if (row.reward_type == RT::COIN) {
            SetIcon(icon, Format("boost_00%d", row.reward_value), true);
        } else {
            SetIcon(icon, Format("boost_000%d", row.reward_value), true);
        }
    }
}

void UI_Attend::Update() {
    UserData& user = DataManager::GetData();
    auto& a = user.attendInfo;
    if (!a.IsCanAttend()) {
        Show(disableButton, true);
        if (attendButton) attendButton->gameObject().SetActive(false);
        const int64_t left = UserData::AttendInfo::SecondsToMidnight(TimeUtils::LocalNow());
        countdownText = FormatCountdown(left);
        // The countdown overwrites the button caption in the same labels. The branch for a
        // claimable day does not restore it, which is why a day change has to go through Refresh.
        KpUtil::SetText(attendBtnLable, countdownText);
        KpUtil::SetText(shadowAttendBtnLabel, countdownText);
        if (a.CheckDayChange(user.commonInfo.isViewAttend, TimeUtils::LocalNow()))
            Refresh();
    } else {
        if (attendButton) attendButton->gameObject().SetActive(true);
        Show(disableButton, false);
    }

    // Every cell is reset before marking, because the number of marked days can drop, for example
    // from 7 to 0.
    for (DayCell& c : cells) {
        if (c.iconSprite) c.iconSprite->color.a = 1.0f;
        if (c.numSprite) c.numSprite->spriteName = "bg_ads_1jp";
        if (c.bgSprite) c.bgSprite->gameObject().SetActive(false);
    }
    int marked = a.currentAttendIndex % 7;
    // A finished week would give 0 by the remainder alone. Index 3 marks three cells and 9 marks
    // two; index 7 marks all seven while todayAttend is set and none once it is cleared.
    if (a.currentAttendIndex % 7 == 0 && a.currentAttendIndex >= 7 && a.todayAttend) marked = 7;
    for (int i = 0; i < marked && i < static_cast<int>(cells.size()); ++i) {
        DayCell& c = cells[static_cast<size_t>(i)];
        if (c.bgSprite) c.bgSprite->gameObject().SetActive(true);
        if (c.iconSprite) c.iconSprite->color.a = kCollectedAlpha;
    }
}
