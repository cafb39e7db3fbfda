#include "app/RunWatcher.h"

#include <vector>

#include "app/ReplayFeed.h"
#include "app/RunRecorder.h"
#include "core/AppVersion.h"
#include "core/AssetBundleManager.h"
#include "core/Culture.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UITemplate.h"
#include "gameplay/FootholdController.h"
#include "gameplay/InGameUI_Main.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/StateManager.h"
#include "gameplay/UI_GameOver.h"
#include "progress/DataManager.h"
#include "progress/PrefabName.h"
#include "progress/UIController.h"
#include "progress/UI_Main.h"
#include "services/OnlineServices.h"
#include "tables/TableManager.h"

namespace {
GameState CurrentState() {
    const StateManager* s = World::Get().FindObjectOfType<StateManager>();
    return s ? s->currentState() : GameState::Invalid;
}

UIController* Screens() {
    return World::Get().FindObjectOfType<UIController>(true);
}

void Send(GameEventType type) {
    KpUtil::SendGameEvent(type, nullptr);
}

std::string Caption(const char* key) {
    return TableManager::Exists() ? TableManager::Instance()->GetCaption(key) : "";
}

// Lays the lobby's climb out again (from a pinned seed, or the next drawn one).
void Relayout() {
    if (auto* footholds = World::Get().FindObjectOfType<FootholdController>()) {
        footholds->CreateItems();
        footholds->Init_FootHoldCollocate();
    }
}
}  // namespace

struct RunWatcher::Session {
    RunReplay replay;
    std::unique_ptr<ReplayFeed> feed;
    GameObject* passes = nullptr;  // the feed's routine and late-update passes
    UserData watcherRecord;
    int watcherRevives = 0;
    int finishedBefore = 0;
    bool begun = false;     // the run left the lobby
    bool skipping = false;  // skip pressed: no more decisions, the run ends when it can
    bool gameOverAsked = false;
    // What the results screen counts across runs, as the watcher's own runs left it: the
    // watched run's results open behind its death scene (they bank its last bonus, as in
    // every run) and are put away unseen.
    struct Results {
        bool isFirstOpen = true, isMainAnimationPlaying = false, isEnableClose = false;
        int viewCount = 0, chestsOpened = 0;
        GameOverResult lastResult;
    } results;
};

RunWatcher::RunWatcher() = default;
RunWatcher::~RunWatcher() = default;

std::string RunWatcher::Watch(const std::string& replayText, const std::string& nick) {
    if (session_) return "a run is already being watched";
    std::string error;
    auto replay = RunReplay::FromText(replayText, error);
    if (!replay) return "the replay does not read: " + error;
    if (replay->game != kSkyhopVersion || replay->content != AssetBundleManager::kApplicationVersion)
        return "recorded by Skyhop " + replay->game + " (content " + replay->content + "); this is " +
               kSkyhopVersion + " (content " + AssetBundleManager::kApplicationVersion + ")";
    if (!TableManager::Exists() || TableManager::Instance()->tablesHash != replay->tables)
        return "recorded on other tables than these";
    UIController* screens = Screens();
    if (!screens || CurrentState() != GameState::Init || UIController::isCurrentDeathScene ||
        !World::Get().FindObjectOfType<UI_Main>(true))
        return "runs are watched from the lobby's ranking";

    auto s = std::make_unique<Session>();
    s->replay = std::move(*replay);
    // What the watcher has is stored as it stands before anything is held back, so that even a
    // quit halfway through the playback loses nothing.
    DataManager::SetUserData();
    s->watcherRecord = DataManager::GetData();
    s->watcherRevives = screens->ReviveCnt;
    s->finishedBefore = RunRecorder::finishedRuns;
    s->results = {UI_GameOver::isFirstOpen, UI_GameOver::isMainAnimationPlaying, UI_GameOver::isEnableClose,
                  UI_GameOver::viewCount,   UI_GameOver::chestsOpened,           UI_GameOver::lastResult};
    PlayerPrefs::HoldWrites(true);
    OnlineServices::holdWrites = true;
    RunRecorder::ownRuns = false;
    InGameUI_ViewAds::countdownDecides = false;
    InGameUI_Main::pausesOnLeave = false;  // the replay's pauses are its own

    // The replay's player as the run began: a new record with the run's profile, as the
    // verifier plays it, and the climb laid out from the run's seed.
    DataManager::GetData() = DataManager::CreateNewUserData();
    ReplayFeed::ApplyProfile(s->replay.profile);
    KpUtil::SendGameEvent_NEW(GameEventType::Update_CharacterIndex, int32_t{s->replay.profile.character});
    Random::PinNextRunSeed(s->replay.seed);
    Relayout();
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);

    s->feed = std::make_unique<ReplayFeed>(s->replay);
    s->passes = GameObject::Create("WatchedRunDecisions");
    s->passes->AddComponent<ReplayFeedPasses>()->feed = s->feed.get();
    ReplayFeed* feed = s->feed.get();
    UIEventSystem::afterDispatch = [feed] { feed->Deliver('u'); };
    s->feed->StartAtNextTick();
    LOG_INFO("ranking: watching the run of '{}' (score {}, {} ticks)", nick, s->replay.outcome.score,
             s->replay.outcome.ticks);
    session_ = std::move(s);
    active_ = this;
    ShowOverlay(true, nick);
    return "";
}

void RunWatcher::Skip() {
    if (!session_ || session_->skipping) return;
    LOG_INFO("ranking: the watched run is skipped");
    session_->skipping = true;
    UIEventSystem::afterDispatch = nullptr;
    if (auto* passes = session_->passes ? session_->passes->GetComponent<ReplayFeedPasses>() : nullptr)
        passes->feed = nullptr;
}

void RunWatcher::FrameStart() {
    RunWatcher* self = active_;
    if (!self || !self->session_) return;
    Session& s = *self->session_;
    if (!s.skipping) s.feed->Deliver('s');
    bool skip = Input::GetKeyDown(KeyCode::Escape);
    if (self->skipButton_ && self->skipButton_->gameObject().activeInHierarchy())
        if (const auto* hit = self->skipButton_->gameObject().GetComponent<UICollider>())
            for (const PointerPress& p : Input::Presses())
                skip = skip || hit->Contains(UIScreen::FromCanvas(p.position));
    // The run hears nothing of the watcher: the decisions are the replay's.
    Input::EndFrame();
    if (skip && self->skipButton_) self->skipButton_->Click();
}

void RunWatcher::Update() {
    if (!session_) return;
    Session& s = *session_;
    const GameState state = CurrentState();
    if (state != GameState::Init) s.begun = true;
    if (RunRecorder::finishedRuns > s.finishedBefore) {
        if (!s.skipping && RunRecorder::lastFinished) {
            lastOutcome = RunRecorder::lastFinished->outcome;
            const std::string difference = RunReplay::FirstDifference(s.replay.outcome, *lastOutcome);
            if (difference.empty())
                LOG_INFO("ranking: the watched run ended as verified, score {}", lastOutcome->score);
            else
                LOG_WARN("ranking: the watched run did not end as its replay claims ({})", difference);
        }
        End();
        return;
    }
    if (!s.skipping && s.feed->started() &&
        Time::frameCount() - s.feed->base() > s.replay.outcome.ticks + ReplayFeed::kOverrunTicks) {
        LOG_WARN("ranking: the watched run goes on past its claimed {} ticks; it is ended",
                 s.replay.outcome.ticks);
        Skip();
    }
    if (!s.skipping) return;
    if (!s.begun) {
        End();
        return;
    }
    // The run ends the way a player's can: out of a pause, the revive offer declined, or a game
    // over while standing; never in the middle of the zoom or a jump, whose ends would still come.
    UIController* screens = Screens();
    if (Time::timeScale() == 0.0f) {
        KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, false);
        KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, false);
    } else if (screens && screens->waitChooseRevive) {
        KpUtil::SendGameEvent_NEW(GameEventType::Choose_Revive, false);
    } else if (state == GameState::InPlay_Idle && !s.gameOverAsked) {
        s.gameOverAsked = true;
        Send(GameEventType::Request_GameOver);
    }
}

void RunWatcher::End() {
    const bool begun = session_->begun;
    const Session::Results r = session_->results;
    Restore(!begun);
    if (begun) {
        UI_GameOver::isFirstOpen = r.isFirstOpen;
        UI_GameOver::isMainAnimationPlaying = r.isMainAnimationPlaying;
        UI_GameOver::isEnableClose = r.isEnableClose;
        UI_GameOver::viewCount = r.viewCount;
        UI_GameOver::chestsOpened = r.chestsOpened;
        UI_GameOver::lastResult = r.lastResult;
        // Past the game over straight to the lobby: the death scene and the results go unseen.
        Send(GameEventType::DeathScene_End);
        if (UIController* screens = Screens()) {
            if (auto it = screens->objectDict.find(PrefabName::UI_GameOver); it != screens->objectDict.end())
                it->second->SetActive(false);
            screens->stackWindows.clear();
        }
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Main);
        KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_3"));
        KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("BGM_1"));
    }
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking);
    ++watchedRuns;
}

void RunWatcher::Restore(bool relayout) {
    Release();
    ShowOverlay(false);
    Time::setTimeScale(1.0f);
    KpUtil::SendGameEvent_NEW(GameEventType::Update_CharacterIndex,
                              int32_t{DataManager::GetData().characterInfo.currentCharacter});
    if (relayout) Relayout();
}

void RunWatcher::Release() {
    std::unique_ptr<Session> s = std::move(session_);
    active_ = nullptr;
    UIEventSystem::afterDispatch = nullptr;
    if (s->passes) GameObject::Destroy(s->passes);
    DataManager::GetData() = std::move(s->watcherRecord);
    if (UIController* screens = Screens()) screens->ReviveCnt = s->watcherRevives;
    PlayerPrefs::HoldWrites(false);
    OnlineServices::holdWrites = false;
    RunRecorder::ownRuns = true;
    InGameUI_ViewAds::countdownDecides = true;
    InGameUI_Main::pausesOnLeave = true;
}

void RunWatcher::OnDestroy() {
    // The game closes during a playback: the watcher's record was stored when it began; only
    // what is held here goes back (the scene is going, nothing is sent).
    if (session_) Release();
}

void RunWatcher::BuildOverlay() {
    if (overlay_) return;
    std::vector<std::string> errors;
    overlay_ = UITemplates::InstantiateChecked("RunWatchOverlay", nullptr, errors);
    if (!overlay_) {
        for (const std::string& e : errors) LOG_ERROR("run watch overlay: {}", e);
        return;
    }
    errors.clear();
    TemplateBinder binder(*overlay_, "RunWatchOverlay", errors);
    skipButton_ = binder.Get<UIButton>("SkipButton");
    skipLabel_ = binder.Get<UILabel>("SkipLabel");
    watchLabel_ = binder.Get<UILabel>("WatchLabel");
    for (const std::string& e : errors) LOG_ERROR("run watch overlay: {}", e);
    if (skipButton_)
        skipButton_->AddOnClick([this] {
            KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_2"));
            Skip();
        });
}

void RunWatcher::ShowOverlay(bool on, const std::string& nick) {
    if (on) BuildOverlay();
    if (!overlay_) return;
    overlay_->SetActive(on);
    if (!on) return;
    KpUtil::SetText(skipLabel_, Caption("ranking_0004"));
    KpUtil::SetText(watchLabel_, Culture::FillFormat(Caption("ranking_0005"), nick));
}
