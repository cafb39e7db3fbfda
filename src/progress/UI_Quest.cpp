/*
 * Draws the current quest from the user data and lets the player claim or skip it. Refresh
 * rebuilds the whole screen on enabling and again on the two quest completion events, while a coin
 * event touches just the coin label. A claim runs in two steps: OnClickOk starts the reward
 * window's animation, and OnRewardWindowEnd records the claim when that animation ends. A skip
 * goes through a rewarded video and changes the quest data from its callback. The click handlers
 * don't redraw the quest themselves but leave that to the events.
 */
#include "progress/UI_Quest.h"

#include <algorithm>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "progress/DataManager.h"
#include "progress/MetaAds.h"
#include "tables/TableManager.h"

namespace {
// Falls back to a static empty list while no table data exists, so the returned reference stays
// valid and callers need no null check.
const std::vector<Quest_Node>& QuestRows() {
    static const std::vector<Quest_Node> none;
    const TableContext_Data* data = TableManager::Instance()->GetData();
    return data ? data->quest_list : none;
}

// "{0} / {1}"
std::string OutOf(int shown, int goal) {
    return Culture::FormatNumber(static_cast<int64_t>(shown)) + " / " +
           Culture::FormatNumber(static_cast<int64_t>(goal));
}

}  // namespace

void UI_Quest::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    coinButton = binder.Get<UIButton>("CoinButton");
    closeButton = binder.Get<UIButton>("CloseButton");
    questContent = binder.Object("QuestContent");
    allClearContent = binder.Object("AllClearContent");
    allClearTitle = binder.Get<UILabel>("AllClearTitle");
    allClearText = binder.Get<UILabel>("AllClearText");
    descLabel = binder.Get<UILabel>("DescLabel");
    progressBar = binder.Get<UIProgressBar>("ProgressBar");
    progressLabel = binder.Get<UILabel>("ProgressLabel");
    okButton = binder.Get<UIButton>("OkButton");
    okLabel = binder.Get<UILabel>("OkLabel");
    disabledOkButton = binder.Object("OkDisabled");
    skipButton = binder.Get<UIButton>("SkipButton");
    skipLabel = binder.Get<UILabel>("SkipLabel");
    rewardPanes.Bind(binder, "Reward");
    rewardWindow = binder.Object("RewardWindow");
    rewardAnimation = binder.Get<UIAnimation>("RewardWindow");
    windowPanes.Bind(binder, "Window");
}

void UI_Quest::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(okButton, [this] { OnClickOk(); });
    OnClick(skipButton, [this] { OnClickSkip(); });
    OnClick(coinButton, [] {
        PlaySound("SFX_1");
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Currency);
    });
    OnClick(closeButton, [this] {
        PlaySound("SFX_2");
        gameObject().SetActive(false);
        RequestClose(PrefabName::UI_Quest);
    });
    // The claim is completed from this callback, so the component is added when the window lacks
    // one.
    if (rewardWindow) {
        auto* end = rewardWindow->GetComponent<AnimationEnd>();
        if (!end) end = rewardWindow->AddComponent<AnimationEnd>();
        end->OnCompleteAnimation = [this] { OnRewardWindowEnd(); };
    }
}

void UI_Quest::OnEnable() {
    RegisterGameEvent(GameEventType::Update_Coin);
    RegisterGameEvent(GameEventType::Quest_SkipComplete);
    RegisterGameEvent(GameEventType::Quest_RewarComplete);
    Refresh();
}

void UI_Quest::OnDisable() {
    UnregisterGameEvent(nullptr);
}

void UI_Quest::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Update_Coin:
            SetCoinText(coinLabel, ge.ReadInt());
            break;
        case GameEventType::Quest_SkipComplete:
        case GameEventType::Quest_RewarComplete:
            Refresh();
            break;
        default:
            break;
    }
}

// reward_value changes meaning with the type: a coin amount, a character index or a boost's idx.
// For an item the boost list is searched for that idx to find its sprite, and the first match
// wins.
void UI_Quest::ShowReward(const Quest_Node& row, RewardPanes& panes) {
    switch (row.reward_type) {
        case Quest_Node::RewardType::COIN:
            panes.ShowCoins(row.reward_value);
            break;
        case Quest_Node::RewardType::CHARACTER:
            panes.ShowCharacter(TableManager::Instance()->GetCharacterList(row.reward_value));
            break;
        case Quest_Node::RewardType::ITEM: {
            std::string sprite;
            if (const TableContext_Data* data = TableManager::Instance()->GetData())
                for (const Boost_Node& b : data->boost_list)
                    if (b.idx == row.reward_value) {
                        sprite = b.boost_resource;
                        break;
                    }
            panes.ShowItem(sprite);
            break;
        }
    }
}

void UI_Quest::Refresh() {
    const UserData& data = DataManager::GetData();
    const UserData::QuestInfo& quests = data.questInfo;
    SetCaption(titleLabel, "lobby_0003");
    SetCoinText(coinLabel, data.commonInfo.coin);
    if (rewardWindow) rewardWindow->SetActive(false);

    const UserData::QuestProgressInfo* q = quests.CurrentQuest();
    const Quest_Node* row = q ? q->GetQuestTableData() : nullptr;
    // A missing current quest, or one without a table row, counts as all clear too. The early
    // return below therefore guarantees that q and row are non-null in the rest of the method.
    const bool allClear = quests.IsAllClearQuest() || !row;
    if (questContent) questContent->SetActive(!allClear);
    if (allClearContent) allClearContent->SetActive(allClear);
    if (allClear) {
        SetCaption(allClearTitle, "questname_0011");
        SetCaption(allClearText, "questname_0012");
        return;
    }

    const bool met = q->IsCompleteQuest();
    if (okButton) okButton->gameObject().SetActive(met);
    if (disabledOkButton) disabledOkButton->SetActive(!met);
    SetCaption(okLabel, "btn_0001");
    if (okLabel) okLabel->effectColor = q->isCompleted ? kClaimedColor : kOpenColor;

    const int goal = q->GetGoal();
    // A stage quest shows all or nothing, 0 / 1 or 1 / 1, whatever its goal is; the goal itself
    // goes into the description text.
    if (row->quest_type == UserActionType::STAGE) {
        if (progressBar) progressBar->SetValue(met ? 1.0f : 0.0f);
        KpUtil::SetText(progressLabel, OutOf(met ? 1 : 0, 1));
    } else {
        // The count is capped at the goal, so 12 of 10 reads 10 / 10 with a full bar, and 4 of 10
        // fills 0.4. A zero goal would divide by zero, so the bar stays empty then.
        const int shown = std::min(q->GetCurrentCount(), goal);
        if (progressBar)
            progressBar->SetValue(goal > 0 ? static_cast<float>(shown) / static_cast<float>(goal) : 0.0f);
        KpUtil::SetText(progressLabel, OutOf(shown, goal));
    }
    KpUtil::SetText(descLabel, Culture::FillFormat(Caption(row->quest_caption), std::to_string(goal)));
    SetCaption(skipLabel, "btn_0010");
    ShowReward(*row, rewardPanes);
    ShowReward(*row, windowPanes);
}

void UI_Quest::OnClickOk() {
    PlaySound("SFX_1");
    const UserData::QuestProgressInfo* q = DataManager::GetData().questInfo.CurrentQuest();
    if (!q || !q->IsCompleteQuest() || q->isCompleted) return;
    if (rewardWindow && rewardWindow->activeSelf()) return;  // the claim is already on its way
    PlaySound("SFX_3");
    // Without a window or its animation no end callback could arrive, so the claim is recorded
    // right away.
    if (!rewardWindow || !rewardAnimation) {
        OnRewardWindowEnd();
        return;
    }
    rewardWindow->SetActive(true);
    rewardAnimation->Play();
}

// Reached from the animation's end or directly from OnClickOk, which ignores further taps until
// the window is hidden here.
void UI_Quest::OnRewardWindowEnd() {
    DataManager::GetData().questInfo.CompleteQuest(QuestRows());
    if (rewardWindow) rewardWindow->SetActive(false);
}

void UI_Quest::OnClickSkip() {
    PlaySound("SFX_1");
    // The callback captures nothing from the screen and fetches the user data anew, so it doesn't
    // depend on the screen still existing when the video ends. The watched ad is counted before
    // the quest is skipped; an unwatched one just shows a toast.
    MetaAds::ViewVideo(ADType::Quest, [](bool watched) {
        if (watched) {
            UserData& data = DataManager::GetData();
            data.commonInfo.UpdateViewReward(1);
            data.questInfo.SkipQuest(QuestRows());  // the screen refreshes on Quest_SkipComplete
            KpUtil::SendGameEvent(GameEventType::ViewAD_Quest, nullptr);
        } else {
            Toast("warning_0007");
        }
        PlaySound("BGM_1");
    });
}
