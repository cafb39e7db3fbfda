/*
 * Fills the ranking screen from the answers RankingManager holds: podium, pooled list rows and the
 * player's own row. OnEnable hides the content, begins a fetch unless one was begun within
 * cacheTime, and starts DisplayRoutine, which waits for both answers or the time-out and then
 * calls ShowList. ShowList fills the slots and asks for the top rows' verified runs; those answers
 * land later in rowRuns_ and turn the watch buttons on. The `shown` flag tells Update and late
 * answers whether the list is up. Answer callbacks hold a ComponentRef, since the screen may be
 * gone when they run.
 */
#include "progress/UI_Ranking.h"

#include <algorithm>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "progress/LoginBonus.h"
#include "progress/UIController.h"
#include "services/GameServiceManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
// A null object is skipped, so callers can pass template parts that were not found.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// ---- UiRankingSlot ------------------------------------------------------------------------------

void UiRankingSlot::BindTemplate(TemplateBinder& binder) {
    rankLabel = binder.Get<UILabel>("RankLabel");
    // Object names count from 1 and the array from 0: medals[0] is "Medal1".
    for (size_t i = 0; i < medals.size(); ++i) medals[i] = binder.Object("Medal" + std::to_string(i + 1));
    iconSprite = binder.Get<UISprite>("Icon");
    nameLabel = binder.Get<UILabel>("NameLabel");
    scoreLabel = binder.Get<UILabel>("ScoreLabel");
    watchButton = binder.Get<UIButton>("WatchButton");
}

// ShowList leaves myPlace at 0 when the player is not in the list, and that comes out as "-".
std::string UiRankingSlot::PlaceText(int place) { return place >= 1 && place <= 100 ? std::to_string(place) : "-"; }

std::string UiRankingSlot::IconSpriteName(int characterIndex) {
    const Character_Node* row =
        TableManager::Exists() ? TableManager::Instance()->GetCharacterList(characterIndex) : nullptr;
    if (!row) return "Character1_A";
    // An atlas value without a name falls back to "Character1" but keeps the row's own image type,
    // unlike the fixed name for a missing row.
    return std::string(kp::EnumName(row->char_atlas_name).value_or("Character1")) + "_" + row->char_image_type;
}

void UiRankingSlot::Fill(const RankingData& row, int place) {
    KpUtil::SetText(rankLabel, PlaceText(place));
    // Places 1 to 3 show a medal instead of the number; place 0 keeps the label for its "-".
    if (rankLabel) rankLabel->gameObject().SetActive(place < 1 || place > 3);
    // Slots are reused between displays, so the medals that do not apply are switched off too:
    // place 2 turns on medals[1] and turns off the other two.
    for (size_t i = 0; i < medals.size(); ++i) Show(medals[i], place == static_cast<int>(i) + 1);
    if (iconSprite) iconSprite->SetSpriteName(IconSpriteName(row.idx));  // list icons live in the common atlas
    KpUtil::SetText(nameLabel, row.nick);
    const std::string scoreWord = TableManager::Exists() ? TableManager::Instance()->GetCaption("lobby_0008") : "";
    KpUtil::SetText(scoreLabel, scoreWord + " " + Culture::FormatNumber(static_cast<int64_t>(row.score)));
}

// Replaces just the score text, so it has to run after Fill, which writes the plain score to the
// same label.
void UiRankingSlot::ShowPending(int64_t claimedScore) {
    const TableManager* tables = TableManager::Exists() ? TableManager::Instance() : nullptr;
    KpUtil::SetText(scoreLabel, (tables ? tables->GetCaption("lobby_0008") : "") + " " +
                                    Culture::FormatNumber(claimedScore) + " (" +
                                    (tables ? tables->GetCaption("ranking_0003") : "") + ")");
}

// ---- UI_Ranking ---------------------------------------------------------------------------------

void UI_Ranking::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    // The order matters: ShowList addresses the two faces of podium place i (from 0) as cats[2 *
    // i] and cats[2 * i + 1].
    const char* faces[] = {"FirstCat1", "FirstCat2", "SecondCat1", "SecondCat2", "ThirdCat1", "ThirdCat2"};
    for (size_t i = 0; i < cats.size(); ++i) cats[i] = binder.Get<UISprite>(faces[i]);
    topThree = binder.Object("TopThree");
    gridObject = binder.Object("Grid");
    grid = binder.Get<UIGrid>("Grid");
    scroll = binder.Get<UIScrollView>("Scroll");
    myRankRoot = binder.Object("MyRank");
    rewardContent = binder.Object("RewardContent");
    reward.rewardItem = binder.Object("RewardItem");
    reward.rewardCoin = binder.Object("RewardCoin");
    reward.rewardCharacter = binder.Object("RewardCharacter");
    // Bound by path because the item and the coin pane each have a child called "Value".
    reward.itemSprite = binder.Get<UISprite>("RewardContent/RewardItem/Icon");
    reward.rewardItemValueLabel = binder.Get<UILabel>("RewardContent/RewardItem/Value");
    reward.rewardCoinValueLabel = binder.Get<UILabel>("RewardContent/RewardCoin/Value");
    reward.characterSprites = {binder.Get<UISprite>("RewardContent/RewardCharacter/Body"), binder.Get<UISprite>("RewardContent/RewardCharacter/Blink"),
                               binder.Get<UISprite>("RewardContent/RewardCharacter/Foot")};
    reward.gachaAnim = binder.Get<UIAnimation>("RewardContent");
    LoginButton = binder.Get<UIButton>("LoginButton");
    loginLabel = binder.Get<UILabel>("LoginLabel");
    LoginReward = binder.Object("LoginReward");
    MainBg = binder.Object("MainBg");
    closeButton = binder.Get<UIButton>("CloseButton");
    titleLabel = binder.Get<UILabel>("TitleLabel");
}

// Template errors are logged, but a slot may still be returned with them. Null means no object was
// made or it has no UiRankingSlot, and callers must check for it.
UiRankingSlot* UI_Ranking::NewSlot(GameObject* parent) {
    std::vector<std::string> errors;
    GameObject* o = UITemplates::InstantiateChecked("UiRankingSlot", parent, errors);
    for (const std::string& e : errors) LOG_ERROR("ranking slot: {}", e);
    return o ? o->GetComponent<UiRankingSlot>() : nullptr;
}

void UI_Ranking::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    if (myRankRoot) myRankSlot = NewSlot(myRankRoot);
    // One row is made up front; ShowList makes further rows when the answer needs them.
    if (UiRankingSlot* first = gridObject ? NewSlot(gridObject) : nullptr) rankSlotList.push_back(first);
    // Taken before any scrolling: it is the top position that ShowList returns to and the lower
    // bound of Update's clamp.
    if (gridObject) scrollStartY_ = gridObject->localPosition.y;
    GachaReward::PutAwayOnTap(reward, rewardContent);
    OnClick(LoginButton, [this] { OnClickButton_LoginTry(); });
    OnClick(closeButton, [this] {
        PlaySound("SFX_2");
        // OnEnable hides rewardContent but not the panes inside it, so they are put away here, or
        // an old reward would come up with the next one.
        Show(reward.rewardItem, false);
        Show(reward.rewardCoin, false);
        Show(reward.rewardCharacter, false);
        RequestClose(PrefabName::UI_Ranking);
    });
}

void UI_Ranking::Start() { FitMainBgToSmallScreen(MainBg); }

void UI_Ranking::OnEnable() {
    SetCaption(titleLabel, "ranking_0001");
    SetCaption(loginLabel, "ranking_0002");
    Show(rewardContent, false);
    Show(topThree, false);
    Show(gridObject, false);
    Show(myRankRoot, false);
    // Until ShowList sets it again, Update leaves the own row alone and run answers do not touch
    // the watch buttons.
    shown = false;
    const double now = Time::realtimeSinceStartup();
    // The start value of -10000 lets the first opening through. Reopening 30 s after a request
    // fails the test (30 > 60), so the ready flags and the run answers of that request stay in
    // use.
    if (now - lastCache > cacheTime) {
        readyTop100 = readyMy = false;
        rowRuns_.clear();
        fetchFailureShown_ = false;
        // Set when the request starts, not when it is answered, so a request that fails also holds
        // back the next one for cacheTime.
        lastCache = now;
        ++requests;
        KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, true);
        ComponentRef<UI_Ranking> self(this);
        RankingManager::Instance()->GetTop100Ranking([self] {
            if (UI_Ranking* me = self.get()) me->readyTop100 = true;
        });
        RankingManager::Instance()->GetMyRanking([self] {
            if (UI_Ranking* me = self.get()) me->readyMy = true;
        });
    }
    StartRoutine(DisplayRoutine());
}

// The manager's callbacks are not routines: they still set their ready flags while the screen is
// hidden.
void UI_Ranking::OnDisable() { StopAllRoutines(); }

Routine UI_Ranking::DisplayRoutine() {
    // Time counts from the request, not from this opening: reopening 30 s after it waits no longer
    // even if an answer is still out. After the time-out the list shows whatever the manager
    // holds.
    co_await Until{[this] {
        return (readyTop100 && readyMy) || Time::realtimeSinceStartup() - lastCache >= kWaitSeconds;
    }};
    if (!GameServiceManager::IsLogin()) GameServiceManager::Alert("warning_0002");
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, false);
    ShowList();
}

void UI_Ranking::ShowList() {
    RankingManager* manager = RankingManager::Instance();
    const RankingData mine = manager->GetMyData();
    const std::vector<RankingData>& rows = manager->GetTop100Enumerator();
    myPlace = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int p = static_cast<int>(i) + 1;
        const RankingData& row = rows[i];
        if (p <= 3) {
            const Character_Node* character =
                TableManager::Exists() ? TableManager::Instance()->GetCharacterList(row.idx) : nullptr;
            // Place 2 has i = 1 and so fills cats[2] and cats[3].
            KpUtil::ChangeSprite(cats[2 * i], character, CharacterSpriteName::Idle_1);
            KpUtil::ChangeSprite(cats[2 * i + 1], character, CharacterSpriteName::Idle_2);
        }
        // Grows the pool up to this place; slots from earlier displays are kept and refilled.
        while (rankSlotList.size() < static_cast<size_t>(p)) {
            UiRankingSlot* slot = NewSlot(gridObject);
            if (!slot) break;
            rankSlotList.push_back(slot);
        }
        // If a slot could not be made, the list ends here, because rankSlotList[i] would be out of
        // range.
        if (rankSlotList.size() < static_cast<size_t>(p)) break;
        rankSlotList[i]->Fill(row, p);
        rankSlotList[i]->gameObject().SetActive(true);
        if (row.nick == mine.nick) myPlace = p;  // a later equal nick wins
    }
    // Rows left from a longer list are hidden, not destroyed: after 100 rows, a list of 80 hides
    // indices 80 to 99. Update counts the active slots for its scroll range.
    for (size_t i = rows.size(); i < rankSlotList.size(); ++i) rankSlotList[i]->gameObject().SetActive(false);
    // Has to follow the loop above, which determines myPlace.
    FillOwnRow(mine);
    // Comes before ShowWatchButtons so that a run answered at once is already counted there.
    AskRowRuns();
    ShowWatchButtons();
    Show(topThree, true);
    Show(gridObject, true);
    if (grid) grid->Reposition();
    if (gridObject) gridObject->localPosition.y = scrollStartY_;
    Show(myRankRoot, true);
    shown = true;
}

void UI_Ranking::FillOwnRow(const RankingData& mine) {
    const RankingManager* manager = RankingManager::Instance();
    // Remembered so that Update can notice when the pending state flips and refill the row. The
    // place is not searched again then; it stays that of the last ShowList.
    ownRowPending_ = manager->OwnRunPending();
    if (!myRankSlot) return;
    RankingData row = mine;
    // A verified run can be ahead of the stored ranking entry: with 1200 in the entry and 1500
    // verified, the row shows 1500. The value is capped at INT32_MAX because row.score has 32
    // bits.
    if (manager->ownRun && manager->ownRun->state == "verified" && manager->ownRun->score > row.score)
        row.score = static_cast<int32_t>(std::min<int64_t>(manager->ownRun->score, INT32_MAX));
    myRankSlot->Fill(row, myPlace);
    if (ownRowPending_) myRankSlot->ShowPending(manager->ownRun->claimedScore);
}

void UI_Ranking::Update() {
    // Over the results the screen manager leaves the back key to the screen: it closes as its button does.
    if (UIController::isCurrentDeathScene && Input::GetKeyDown(KeyCode::Escape) && closeButton) closeButton->Click();
    // Refills on a change of the pending state, not in each frame, so a verification that ends
    // while the list is open shows without a new request.
    if (shown && ownRowPending_ != RankingManager::Instance()->OwnRunPending())
        FillOwnRow(RankingManager::Instance()->GetMyData());
    Show(LoginReward, LoginBonus::BadgeVisible());
    if (LoginButton) LoginButton->gameObject().SetActive(LoginBonus::ButtonVisible());
    // The list scrolls between its first row at the top and its last row at the bottom.
    if (gridObject && grid) {
        size_t visible = 0;
        for (UiRankingSlot* s : rankSlotList) visible += s->gameObject().activeSelf();
        // With a cellHeight of 100, ten rows give 1000 - 560 = 440 units of travel; five rows give
        // -60, raised to 0, which pins the list at its start.
        const float span = std::max(0.0f, static_cast<float>(visible) * grid->cellHeight - kViewHeight);
        gridObject->localPosition.y = std::clamp(gridObject->localPosition.y, scrollStartY_, scrollStartY_ + span);
    }
}

void UI_Ranking::OnClickButton_LoginTry() { LoginBonus::Try(*this, reward, rewardContent); }

void UI_Ranking::AskRowRuns() {
    const std::string board = GameServiceManager::LeaderboardId();
    const std::vector<RankingData>& rows = RankingManager::Instance()->GetTop100Enumerator();
    if (board.empty()) return;
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(kWatchableRows); ++i) {
        const RankingData& row = rows[i];
        // Players already asked for are skipped, so showing the cached list again sends no second
        // request. OnEnable clears the map when it fetches a new list.
        if (row.playerId.empty() || rowRuns_.count(row.playerId)) continue;
        // The entry is made before the request, since the callback drops answers that find none.
        // It keeps the score the run has to match.
        rowRuns_[row.playerId].score = row.score;
        ComponentRef<UI_Ranking> self(this);
        OnlineServices::GetVerifiedRun(board, row.playerId, [self, player = row.playerId](OnlineServices::Fetch fetch, VerifiedRun run) {
            UI_Ranking* me = self.get();
            if (!me) return;
            auto it = me->rowRuns_.find(player);
            if (it == me->rowRuns_.end()) return;  // a newer list asked again
            it->second.answered = true;
            // One alert stands for all failed rows of a fetch. The flag is set even while the
            // screen is hidden, so that failure is not announced on return.
            if (fetch == OnlineServices::Fetch::Failed && !me->fetchFailureShown_) {
                me->fetchFailureShown_ = true;
                if (me->gameObject().activeInHierarchy()) GameServiceManager::Alert("ranking_0007");
            }
            // The row's score must be the run's: a best from before verification has no run to show.
            if (fetch == OnlineServices::Fetch::Found && run.score == it->second.score) it->second.run = std::move(run);
            else if (fetch == OnlineServices::Fetch::Found)
                LOG_INFO("ranking: {}'s verified run ({}) is not the row's score ({})", player, run.score, it->second.score);
            // If the list is not up yet, ShowList sets the buttons itself.
            if (me->shown) me->ShowWatchButtons();
        });
    }
}

const VerifiedRun* UI_Ranking::WatchableRun(int place) const {
    const std::vector<RankingData>& rows = RankingManager::Instance()->GetTop100Enumerator();
    // Also guards the rows[place - 1] accesses below and in OnClickButton_Watch.
    if (place < 1 || place > kWatchableRows || place > static_cast<int>(rows.size())) return nullptr;
    auto it = rowRuns_.find(rows[place - 1].playerId);
    // The score is compared again because the manager's rows may have changed since the request: a
    // run asked for at 900 is not offered for a row now at 950.
    if (it == rowRuns_.end() || !it->second.run || it->second.score != rows[place - 1].score) return nullptr;
    // Points into rowRuns_, so it must not be kept beyond a clearing of the map.
    return &*it->second.run;
}

void UI_Ranking::ShowWatchButtons() {
    // Runs are watched from the lobby, not over the results.
    const bool fromLobby = !UIController::isCurrentDeathScene && watchRun;
    for (size_t i = 0; i < rankSlotList.size(); ++i) {
        UIButton* button = rankSlotList[i]->watchButton;
        if (!button) continue;
        const int place = static_cast<int>(i) + 1;
        button->gameObject().SetActive(fromLobby && WatchableRun(place));
        // This method runs again as answers arrive; old handlers go first so that one click starts
        // one playback.
        button->onClick.clear();
        OnClick(button, [this, place] { OnClickButton_Watch(place); });
    }
    // The own row uses the same slot template, but offers no playback.
    if (myRankSlot && myRankSlot->watchButton) myRankSlot->watchButton->gameObject().SetActive(false);
}

void UI_Ranking::OnClickButton_Watch(int place) {
    // Looked up again at the click, as the rows or runs may have changed since the button was
    // shown.
    const VerifiedRun* run = WatchableRun(place);
    if (!run || !watchRun) return;
    PlaySound("SFX_1");
    const std::string nick = RankingManager::Instance()->GetTop100Enumerator()[place - 1].nick;
    const std::string why = watchRun(*run, nick);
    if (why.empty()) return;
    LOG_WARN("ranking: the run of '{}' at place {} cannot be watched: {}", nick, place, why);
    GameServiceManager::Alert("ranking_0006");
}
