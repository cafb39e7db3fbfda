/*
 * Turns game events and two observer callbacks into one RunReplay per run. The start button's
 * event opens a record, decisions are appended to it as they come, and the GameOver state only
 * marks the end tick. LateUpdate then closes the record and passes it to the store, the ranking
 * and the onFinished callback. The open record is the static `current`; while it is empty,
 * decisions are dropped.
 */
#include "app/RunRecorder.h"

#include <algorithm>

#include "app/ReplayStore.h"
#include "app/RunReport.h"
#include "core/AppVersion.h"
#include "core/AssetBundleManager.h"
#include "core/GameState.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/InGameUI_Tutorial.h"
#include "gameplay/RunSeed.h"
#include "gameplay/TouchController.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "services/OnlineServices.h"
#include "services/RankingManager.h"
#include "tables/TableManager.h"

void RunRecorder::Awake() {
    for (GameEventType t : {GameEventType::OnClickButton_GameStart, GameEventType::ChangeState, GameEventType::Choose_Revive,
                            GameEventType::InGame_Pause, GameEventType::InGame_Currency, GameEventType::OnGroundedCharacter})
        RegisterGameEvent(t);
    TouchController::pressObserver = [this](TouchPosition p) { Note(RunReplay::Kind::Press, static_cast<int>(p)); };
    InGameUI_Tutorial::stepObserver = [this](int step) { Note(RunReplay::Kind::Tutorial, step); };
    // A signed-in player's climbs are seeded for them, so the server can tell their replay from
    // another player's.
    Random::runSeedBinder = [](uint32_t salt) {
        const std::string& player = OnlineServices::LocalUserId();
        return OnlineServices::LocalUserAuthenticated() && !player.empty() ? RunSeedFor(player, salt) : salt;
    };
}

// The two observers capture this recorder but sit in static members, so leaving them set would let
// a later press or tutorial step call into a destroyed object.
void RunRecorder::OnDestroy() {
    UnregisterGameEvent(nullptr);
    TouchController::pressObserver = nullptr;
    InGameUI_Tutorial::stepObserver = nullptr;
    Random::runSeedBinder = nullptr;
    current.reset();
}

// Ticks are stored relative to Start: with startTick_ at 1000, a press in frame 1075 is written as
// tick 75. Decisions outside a run are ignored, and so are those past kMaxEvents, the same limit
// FromText applies when reading.
void RunRecorder::Note(RunReplay::Kind kind, int value) {
    if (!current || current->events.size() >= RunReplay::kMaxEvents) return;
    current->events.push_back({Time::frameCount() - startTick_, static_cast<char>(World::Get().pass()), kind, value});
}

// Replaces a record that was never finished. startTick_ has to be set before the closing Note, so
// that the start decision falls on tick 0.
void RunRecorder::Begin() {
    current.emplace();
    RunReplay& r = *current;
    startTick_ = Time::frameCount();
    r.game = kSkyhopVersion;
    r.content = AssetBundleManager::kApplicationVersion;
    r.tables = TableManager::Exists() ? TableManager::Instance()->tablesHash : 0;
    r.seed = Random::runSeed();
    runSalt_ = Random::runSalt();
    // Filled only when the signed-in user's id and the salt give exactly this run's seed;
    // otherwise it stays empty and Finish offers nothing to the ranking. Finish compares the id
    // once more, so a run begun under one account is not offered under another.
    runPlayer_ = OnlineServices::LocalUserAuthenticated() && r.seed == RunSeedFor(OnlineServices::LocalUserId(), runSalt_)
                     ? OnlineServices::LocalUserId()
                     : std::string();
    if (ownRuns) RankingManager::ForgetRun();
    const UserData& d = DataManager::GetData();
    r.profile.character = d.characterInfo.currentCharacter;
    for (const auto& [type, level] : d.commonInfo.boostItemLevels) r.profile.levels[type] = level;
    r.profile.tutorial = d.commonInfo.isTutorial;
    if (const auto* screens = World::Get().FindObjectOfType<UIController>(true))
        r.profile.freeRevivesUsed = screens->ReviveCnt;
    Note(RunReplay::Kind::Start, 0);
}

void RunRecorder::LateUpdate() {
    if (endTick_ >= 0) Finish();
}

void RunRecorder::Finish() {
    if (!current) return;
    RunReplay r = std::move(*current);
    current.reset();
    const UserData::CommonInfo& c = DataManager::GetData().commonInfo;
    r.outcome.score = c.lastScore;
    r.outcome.coins = c.lastCoin;
    r.outcome.stage = c.lastStage;
    r.outcome.death = RunReport::deathCause;
    r.outcome.ticks = endTick_ - startTick_;
    endTick_ = -1;
    ++finishedRuns;
    if (keepReplays && ownRuns) ReplayStore::Keep(r);
    lastFinished = r;
    // A run seeded for the signed-in player may prove a new best: the ranking uploads it if so.
    if (ownRuns && !runPlayer_.empty() && runPlayer_ == OnlineServices::LocalUserId())
        RankingManager::OfferRun(FinishedRun{r.ToText(), runSalt_, static_cast<int32_t>(r.outcome.score)});
    // Comes last, so the callback finds lastFinished and finishedRuns already updated and
    // `current` empty.
    if (onFinished) onFinished(r);
}

void RunRecorder::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::OnClickButton_GameStart:
            // An end tick still pending belongs to the run before; left standing, it would make
            // the next LateUpdate close the new record at once with a wrong length.
            endTick_ = -1;
            Begin();
            break;
        case GameEventType::Choose_Revive: Note(RunReplay::Kind::Revive, ge.ReadBool() ? 1 : 0); break;
        case GameEventType::InGame_Pause: Note(RunReplay::Kind::Pause, ge.ReadBool() ? 1 : 0); break;
        case GameEventType::InGame_Currency: Note(RunReplay::Kind::Currency, ge.ReadBool() ? 1 : 0); break;
        case GameEventType::OnGroundedCharacter:
            if (current) current->outcome.highestRow = std::max(current->outcome.highestRow, ge.ReadInt());
            break;
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) {
                // The boost item taken is known once Start has used it up.
                if (info->currentState == GameState::Ready && current)
                    current->profile.boost = DataManager::GetData().commonInfo.usedBoostItemIndex;
                if (info->currentState == GameState::GameOver && current) endTick_ = Time::frameCount();
            }
            break;
        default: break;
    }
}
