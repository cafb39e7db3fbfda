#include "app/GameApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "app/LoopBot.h"
#include "app/LoopReport.h"
#include "app/InputRecording.h"
#include "app/RunBot.h"
#include "app/RunScreenStandIn.h"
#include "app/RunRecorder.h"
#include "app/RunWatcher.h"
#include "app/RunReport.h"
#include "app/ReplayVerifier.h"
#include "app/SceneBackdrop.h"
#include "core/AppVersion.h"
#include "core/AssetBundleManager.h"
#include "core/Culture.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "core/WebRequest.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Report.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/TickClock.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Paths.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/SimulatedAdNetwork.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/UI_GameOver.h"
#include "gameplay/FootholdController.h"
#include "gameplay/InGameScreens.h"
#include "gameplay/InGameUI_Main.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/RunScene.h"
#include "presentation/AccessibilityOptions.h"
#include "presentation/AudioManager.h"
#include "presentation/ScreenFitting.h"
#include "progress/CloudSaveSystem.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "progress/UI_Ranking.h"
#include "progress/UI_AlertMessage.h"
#include "progress/ShareScreenShotStatic.h"
#include "progress/UI_Share.h"
#include "services/AnalyticsManager.h"
#include "services/NotificationManager.h"
#include "services/GameServiceManager.h"
#include "services/OnlineServices.h"
#include "services/RankingManager.h"
#include "services/ADManager.h"
#include "services/InterstitialGate.h"
#include "tables/TableManager.h"

namespace {
void BuildTitleScene() {
    GameObject* root = GameObject::Create("GameManager");
    auto* manager = root->AddComponent<GameManager>();
    // The check takes the manager itself, so the component has to be added first.
    ScreenFitting::CheckResolution(*manager);
    GameObject::Create("TitleBackdrop")->AddComponent<SceneBackdrop>();
}

void BuildMainScene() {
    // Behind the screens lies the sky of the clear colour until the playfield's backgrounds exist.
    UIController* screens = UIController::BuildSceneRoot();
    RunScene::Build(screens->touchedPanel);
    GameObject::Create("RunReport")->AddComponent<RunReport>();
    GameObject::Create("RunScreenStandIn")->AddComponent<RunScreenStandIn>();
    GameObject::Create("LoopReport")->AddComponent<LoopReport>();
    GameObject::Create("RunRecorder")->AddComponent<RunRecorder>();
    GameObject::Create("RunWatcher")->AddComponent<RunWatcher>();
}

// Keeps the aspect class and the canvas in step with a window the player resizes.
void FollowWindowSize() {
    // Kept across calls so that the fitting is done only when the size differs. It starts at zero,
    // so the first call that sees a real window size fits the canvas once.
    static Vec2 last{};
    const Vec2 now = Engine::Get().renderer().outputSize();
    if (now == last) return;
    last = now;
    // CheckResolution needs a manager to work on; while there is none, only the canvas is fitted.
    if (GameManager::Exists()) ScreenFitting::CheckResolution(*GameManager::Instance());
    else ScreenFitting::FitCanvas();
}

// Looks the controller up on each call instead of keeping a pointer, because it is created with
// the Main scene. The result can be null, for example in the Title scene, so callers test it.
UIController* Screens() { return World::Get().FindObjectOfType<UIController>(); }

// The first character's portrait stands for the game in the task bar.
void SetWindowIcon() {
    // The cast gives null for a renderer that is not SDL based. A missing atlas, texture or frame
    // is also let pass, and the window then simply keeps the icon it has.
    auto* sdl = dynamic_cast<SdlRenderBackendBase*>(&Engine::Get().renderer());
    auto atlas = Resources::LoadAtlas("Common");
    const SpriteFrame* portrait = atlas && atlas->texture ? atlas->Find("Character1_A") : nullptr;
    if (sdl && portrait) sdl->SetWindowIcon(atlas->texture->path, portrait->rect);
}

void AddCoreReportFields() {
    Report::AddField("version", [] { return std::string(kSkyhopVersion); });
    Report::AddField("frames", [] { return Time::frameCount(); });
    Report::AddField("scene", [] { return World::Get().activeScene().name; });
    Report::AddField("rootObjects", [] {
        nlohmann::json names = nlohmann::json::array();
        for (GameObject* o : World::Get().RootObjects()) names.push_back(o->name);
        return names;
    });
    Report::AddField("timeScale", [] { return Time::timeScale(); });
    Report::AddField("screenStack", [] {
        UIController* c = Screens();
        return c ? nlohmann::json(c->StackNames()) : nlohmann::json::array();
    });
    Report::AddField("visibleScreens", [] {
        UIController* c = Screens();
        return c ? nlohmann::json(c->VisibleScreens()) : nlohmann::json::array();
    });
    Report::AddField("dimOverlay", [] {
        UIController* c = Screens();
        return c && c->blurOn();
    });
    Report::AddField("lastToast", [] { return UI_AlertMessage::lastMessage; });
    Report::AddField("ads", [] {
        const AdCounts& c = ADManager::counts;
        return nlohmann::json{{"interstitial", c.interstitial},
                              {"rewarded", c.rewarded},
                              {"bannerShown", c.bannerShown},
                              {"interstitialAtGameOver", InterstitialGate::shownAtCalls}};
    });
    Report::AddField("meta", [] {
        if (DataManager::IsNull()) return nlohmann::json(nullptr);
        const UserData& d = DataManager::GetData();
        nlohmann::json levels = nlohmann::json::object();
        for (const auto& [type, level] : d.commonInfo.boostItemLevels) levels[std::to_string(type)] = level;
        nlohmann::json items = nlohmann::json::object();
        for (const auto& [idx, count] : d.commonInfo.boostItems) items[std::to_string(idx)] = count;
        const auto* quest = d.questInfo.CurrentQuest();
        const auto claimed = std::count_if(d.questInfo.progressList.begin(), d.questInfo.progressList.end(),
                                           [](const UserData::QuestProgressInfo& q) { return q.isCompleted; });
        return nlohmann::json{{"owned", d.characterInfo.ownedCharacterList},
                              {"selected", d.characterInfo.currentCharacter},
                              {"boostLevels", levels},
                              {"boostItems", items},
                              {"coin", d.commonInfo.coin},
                              {"questIndex", d.questInfo.currentProgressIndex},
                              {"questProgress", quest ? quest->GetCurrentCount() : 0},
                              {"questsClaimed", claimed}};
    });
    Report::AddField("lobby", [] { return LoopReport::Lobby(); });
    // Where a player would press now (canvas units), for hands outside the game: the browser test.
    Report::AddField("hands", [] {
        const auto point = [](std::optional<Vec2> p) {
            return p ? nlohmann::json::array({p->x, p->y}) : nlohmann::json(nullptr);
        };
        return nlohmann::json{{"start", point(RunBot::StartPoint())}, {"press", point(RunBot::CarefulPress())}};
    });
    Report::AddField("canvas", [] {
        const Vec2 c = Engine::Get().renderer().canvasSize();
        return nlohmann::json::array({c.x, c.y});
    });
    Report::AddField("audio", [] {
        const bool on = AudioManager::Exists();
        return nlohmann::json{{"music", on ? AudioManager::Instance()->PlayingMusicName() : ""},
                              {"busyChannels", on ? AudioManager::Instance()->BusyChannelCount() : 0}};
    });
    Report::AddMember("run", "hudScore", [] {
        const InGameUI_Main* hud = World::Get().FindObjectOfType<InGameUI_Main>(true);
        return hud ? hud->shownScore() : 0;
    });
    Report::AddField("resolution", [] {
        return GameManager::Exists() ? static_cast<int>(GameManager::Instance()->currentResolution) : -1;
    });
}

// A screen by name; "UI_CloudAlarm:save" and "UI_CloudAlarm:load" open the cloud dialog as the
// settings screen's two buttons do, the dialog first and then which one it is.
void OpenScreen(const std::string& name) {
    // For "UI_CloudAlarm:save" the colon is at index 13, so base is "UI_CloudAlarm" and mode is
    // "save". Without a colon, find gives npos, substr takes the whole name and mode stays empty.
    const size_t colon = name.find(':');
    const std::string base = name.substr(0, colon), mode = colon == std::string::npos ? "" : name.substr(colon + 1);
    const auto screen = PrefabNameFromString(base);
    // Comparing an empty optional with a value gives false, so this line is fine before the name
    // has been checked.
    const bool cloud = screen == PrefabName::UI_CloudAlarm;
    // Refuses an unknown name, a prefab that is not a screen, and a mode on anything but the cloud
    // dialog or other than "save" and "load". The order matters: screen is dereferenced only once
    // it is known to hold a value.
    if (!screen || !IsScreenName(*screen) || (!mode.empty() && (!cloud || (mode != "save" && mode != "load")))) {
        LOG_WARN("--view: '{}' names no screen", name);
        return;
    }
    if (*screen == PrefabName::UI_Share) {  // the sheet shows a share: the settings' one
        // No View_UI event is sent on this path; the capture gets the send function to go on with
        // instead.
        ShareScreenShotStatic::Capture(&ShareScreenShotStatic::SendScrenShot);
        return;
    }
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, *screen);
    if (!mode.empty())
        KpUtil::SendGameEvent(mode == "save" ? GameEventType::ViewAlarm_CloudSave : GameEventType::ViewAlarm_CloudLoad, nullptr);
}

// What the game service and the cloud save need of the progress record, the screens' sign-in,
// and the managers that live for the whole process.
void WireOnlineServices() {
    // The callbacks look up their manager when they are called, so they can be wired before user
    // data or the managers exist.
    auto& p = GameServiceManager::progress();
    p.highScore = [] { return DataManager::GetData().commonInfo.highScore; };
    p.currentCharacter = [] { return DataManager::GetData().characterInfo.currentCharacter; };
    p.showSaveUI = [] { CloudSaveSystem::Instance().showSaveUI(); };
    p.showLoadUI = [] { CloudSaveSystem::Instance().showLoadUI(); };
    // The answer callback is moved along to the login call, so nothing here holds on to it.
    UIController::services().login = [](std::function<void(bool)> answer) {
        GameServiceManager::Instance()->Login(std::move(answer));
    };
    UIController::services().playingCount = [] { return DataManager::GetData().achievementInfo.GetPlayingCount(); };
    // Builds a fresh record on each call. Its pointers lead into the live user data, so what is
    // written through them changes that data directly, and they are good only while that UserData
    // object stays in place.
    AnalyticsManager::record = []() -> std::optional<AnalyticsRecord> {
        UserData& u = DataManager::GetData();
        AnalyticsRecord r;
        r.logData = &u.logInfo.LogData;
        r.installDate = u.logInfo.InstallDate();
        r.lastStage = u.commonInfo.lastStage;
        r.ownedCharacters = static_cast<int32_t>(u.characterInfo.ownedCharacterList.size());
        r.rewardAdShowCount = &u.commonInfo.RewardAdShowCount;
        r.rewardAdFlags = {&u.commonInfo.RewardAdeventLogCheck10, &u.commonInfo.RewardAdeventLogCheck20,
                           &u.commonInfo.RewardAdeventLogCheck30};
        r.save = [] { DataManager::SetUserData(); };
        return r;
    };
}

// The returned references are dropped; the calls are made so that these managers are there before
// AppStart and the later start-ups in initManagers.
void StartOnlineServices() {
    AnalyticsManager::Instance();
    GameServiceManager::Instance();
    RankingManager::Instance();
}

void AddOnlineReportFields() {
    Report::AddField("online", [] {
        nlohmann::json o;
        o["signedIn"] = GameServiceManager::IsLogin();
        const std::string& id = OnlineServices::LocalUserId();
        o["playerId"] = id.size() > 8 ? id.substr(0, 8) + "…" : id;  // enough to tell players apart
        const bool ranking = RankingManager::Exists();
        o["rankingRows"] = ranking ? RankingManager::Instance()->rankingList.size() : 0;
        UI_Ranking* screen = World::Get().FindObjectOfType<UI_Ranking>(true);
        o["myPlace"] = screen && screen->shown ? screen->myPlace : 0;
        o["rankingRequests"] = UI_Ranking::requests;
        int unlocked = 0;
        if (!DataManager::IsNull())
            for (const auto& [code, done] : DataManager::GetData().achievementInfo.achievementCompleteList) unlocked += done;
        o["achievementsUnlocked"] = unlocked;
        o["servicesReady"] = AnalyticsManager::isInitServices;
        o["versionBadge"] = GameManager::BuildVersionCheck();
        o["lastCloudResult"] = CloudSaveSystem::Instance().lastResult;
        // Where the ranking's watch buttons are (canvas units), for hands outside the game.
        nlohmann::json buttons = nlohmann::json::array();
        if (screen && screen->gameObject().activeInHierarchy())
            for (const UiRankingSlot* slot : screen->rankSlotList)
                if (slot->watchButton && slot->watchButton->gameObject().activeInHierarchy())
                    if (const auto* hit = slot->watchButton->gameObject().GetComponent<UICollider>()) {
                        const Rect r = UIScreen::ToCanvasRect(hit->WorldRect());
                        buttons.push_back({r.x + r.w / 2, r.y + r.h / 2});
                    }
        o["watchButtons"] = buttons;
        o["watchedRuns"] = RunWatcher::watchedRuns;
        o["watching"] = RunWatcher::Active() != nullptr;
        o["lastWatchedScore"] = RunWatcher::lastOutcome ? nlohmann::json(RunWatcher::lastOutcome->score) : nlohmann::json(nullptr);
        return o;
    });
}

// Attendance, free coins, reminders and analytics.
void AddMetaReportFields() {
    Report::AddField("attend", [] {
        nlohmann::json o;
        // A json made without a value is null, so the field is null rather than an empty object
        // when there is no user data.
        if (DataManager::IsNull()) return o;
        const auto& a = DataManager::GetData().attendInfo;
        o["index"] = a.currentAttendIndex;
        o["collectedToday"] = a.todayAttend;
        return o;
    });
    Report::AddField("freeCoins", [] {
        nlohmann::json o;
        const TableContext_Data* data = TableManager::Instance()->GetData();
        if (DataManager::IsNull() || !data) return o;
        int left = 0;
        // Keeps the longest wait among the rows paid for with ads: waits of 30 and 120 seconds
        // give 120. Starting from 0 means that a negative remainder, or having no such row, reads
        // as no wait.
        for (const Currency_Node& row : data->currency_list)
            if (row.purchase_type == PurchaseType::ADS)
                left = std::max(left, DataManager::GetData().currencyInfo.GetRemainSeconds(row, KpUtil::GetTime()));
        o["coolDownSeconds"] = left;
        return o;
    });
    Report::AddField("notifications", [] {
        nlohmann::json list = nlohmann::json::array();
        NotificationCenter& center = NotificationCenter::Get();
        // The seconds are measured on the centre's own clock, which may be the scripted one: a
        // reminder due at 1000 with Now() at 940.5 gives 59, as the cast drops the fraction.
        for (const LocalNotification& n : center.pending())
            list.push_back({{"title", n.title}, {"kind", n.kind}, {"seconds", static_cast<int64_t>(n.fireAt - center.Now())}});
        return nlohmann::json{{"scheduled", list}, {"shown", center.shown().size()}};
    });
    Report::AddField("analytics", [] {
        return nlohmann::json{{"queued", AnalyticsManager::QueuedCount()}, {"sent", AnalyticsManager::sentCount}};
    });
}

// Seconds between two frames of the window's display (one tick's worth when it does not say).
double DisplayRefreshSeconds() {
    static const double refresh = [] {
        SDL_DisplayMode mode{};
        return SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? 1.0 / mode.refresh_rate
                                                                                : Time::kTickSeconds;
    }();
    return refresh;
}

// A window's display pace. A present that does not wait for the display (no vertical sync:
// switched off, or a display server without it) is followed by a nap to the display's next
// frame. And while nobody touches the game for a while, a display whose frames cost the
// processor much (drawn in software, as under Xvfb, where even a present with vertical sync
// spins) is drawn at a tenth of its rate. The ticks run as ever: only what is shown changes.
class DisplayPacer {
public:
    // Whether the display frame that starts now draws.
    bool DrawThisFrame() {
        // A run being watched is looked at, not idle.
        const bool input = !Input::Presses().empty() || !Input::Releases().empty() || Input::PointerPosition() ||
                           !Input::TypedText().empty() || AnyKeyHeld() || RunWatcher::Active();
        idleFrames_ = input ? 0 : idleFrames_ + 1;
        const bool slow = costly_ && idleFrames_ > kIdleFrames;
        skipped_ = slow && skipped_ < kIdleDrawEvery - 1 ? skipped_ + 1 : 0;
        drawn_ += skipped_ == 0 ? 1 : 0;
        return skipped_ == 0;
    }
    // After the frame's work: naps to the display's next frame, and judges every few frames what
    // a drawn frame costs the processor (every thread of the process, the renderer's too).
    void Nap(std::chrono::steady_clock::time_point frameStart) {
        using namespace std::chrono;
        const double refresh = DisplayRefreshSeconds();
        if (++sampled_ == kSampleFrames) {
            const std::clock_t now = std::clock();
            const double cpu = static_cast<double>(now - cpuAt_) / CLOCKS_PER_SEC;
            if (cpuAt_ != 0 && drawn_ > 0) costly_ = cpu / drawn_ > refresh * kCostlyShare;
            cpuAt_ = now;
            sampled_ = drawn_ = 0;
        }
        std::this_thread::sleep_until(frameStart + duration_cast<steady_clock::duration>(duration<double>(refresh)));
    }

private:
    static bool AnyKeyHeld() {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        for (int i = 0; i < count; ++i)
            if (keys[i]) return true;
        return false;
    }
    static constexpr int kIdleFrames = 120;        // display frames without input before the game is idle
    static constexpr int kIdleDrawEvery = 10;      // an idle, costly display draws one frame in this many
    static constexpr int kSampleFrames = 30;       // display frames judged together
    static constexpr double kCostlyShare = 0.25;   // of a display frame's time, the processor time of a costly draw
    bool costly_ = false;
    int idleFrames_ = 0;
    int skipped_ = 0;
    int sampled_ = 0;
    int drawn_ = 0;
    std::clock_t cpuAt_ = 0;
};

// Returns false when the stream has failed, which RunGame turns into exit code 2. A stream stays
// failed once it is, so the one test after the write also catches a file that could not be opened.
bool WriteReport(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Report::Build().dump(2) << '\n';
    if (!out) LOG_ERROR("report '{}' could not be written", path);
    return static_cast<bool>(out);
}
}  // namespace

void RegisterGameScenes() {
    // Boot's start-ups once the tables are in; the audio, analytics, notification and social
    // start-ups follow the tables here as their managers land.
    GameManager::initManagers = [] {
        if (!TableManager::Instance()->Init()) return;
        AudioManager::Instance()->Init();
        AccessibilityOptions::Apply();
        StartOnlineServices();
        // After the tables (and the sound map), in this order: the app start, the channel, social.
        AnalyticsManager::Instance()->AppStart();
        NotificationManager::Instance()->Init_LocalPush();
        SocialManager::InitSocial();
    };
    WireOnlineServices();
    // The ranking's top rows play their verified runs on this scene.
    UI_Ranking::watchRun = [](const VerifiedRun& run, const std::string& nick) -> std::string {
        RunWatcher* watcher = World::Get().FindObjectOfType<RunWatcher>();
        return watcher ? watcher->Watch(run.replay, nick) : "the game has no run watcher";
    };
    Engine::Get().AddFrameStartHook(&RunWatcher::FrameStart);
    World& world = World::Get();
    world.ClearSceneBuilders();
    world.AddSceneBuilder("Title", BuildTitleScene);
    world.AddSceneBuilder("Main", BuildMainScene);
    RegisterGameplayScreens();
    UIController::RegisterScreens();
    RegisterInGameScreens();
    // The desktop has no share sheet of its own: ours shows the picture and the text.
    ShareSheet::SetHandler(&UI_Share::Present);
    UIController::services().resultFirstOpen = [] { UI_GameOver::isFirstOpen = true; };
    UIController::services().resultAnimationPlaying = [] { return UI_GameOver::isMainAnimationPlaying; };
    GameManager::startAds = [] { ADManager::Instance()->Init_Ads(); };
    GameManager::applyAdFrequency = [](const std::string& text) { return InterstitialGate::Rebuild(text); };
    // The screen manager asks the run where a revive would put the character.
    UIController::services().reviveFootholdIsNormal = []() -> std::optional<bool> {
        const Item_Foothold* f = Item_Character::reviveFootholdItem;
        if (!f) return std::nullopt;
        return f->IsNormalFoothold();
    };
    AddCoreReportFields();
    AddOnlineReportFields();
    AddMetaReportFields();
    RunReport::ResetCounts();
    Report::AddField("run", [] {
        nlohmann::json run = RunReport::Build();
        run["revives"] = LoopReport::Revives();
        run["lastResult"] = LoopReport::LastResult();
        return run;
    });
    // Offers and banked sums over every run of the session, beside the record's own figures.
    Report::AddField("runTotals", [] { return LoopReport::Totals(); });
}

// Everything a running game holds between display frames. It lives on the heap so that a
// browser, which calls the frame function from requestAnimationFrame after main() has returned,
// finds it intact.
struct GameLoopState {
    GameOptions o;
    std::optional<InputRecording> replay;
    InputRecording recording;
    std::optional<RunBot> bot;
    std::optional<LoopBot> loop;
    std::shared_ptr<ManualClock> scripted;
    DataFolderLock folderLock;
    int frames = -1;  // ticks to run; negative: until the player quits
    int tick = 0;
    // Fixed 1/60 s ticks from an accumulator; the display draws the latest tick at its own rate.
    // A headless run stands for a display of --display-hz (with --stalls, random hitches).
    TickClock ticks;
    RandomStream stalls{0};
    std::chrono::steady_clock::time_point last{};
    DisplayPacer pacer;
    bool draw = true;  // whether this display frame draws (the pacer skips some while idle)

    // A player sees the title stay up when boot stops; a headless run (a script, CI) ends instead.
    bool BootStopped() const { return (o.headless || o.offscreen) && !GameManager::bootStopReason.empty(); }
};

void GameLoopStateDeleter::operator()(GameLoopState* session) const { delete session; }

GameLoopStatePtr StartGame(const GameOptions& options, int& code) {
    GameLoopStatePtr session(new GameLoopState);
    GameLoopState& g = *session;
    g.o = options;
    const GameOptions& o = g.o;
    code = 0;
    if (!o.dataDir.empty()) Paths::SetUserDataDir(o.dataDir);
    if (!o.contentDir.empty()) Paths::SetContentDir(o.contentDir);
    if (!o.verifyReplay.empty()) {
        code = ReplayVerifier::VerifyFile(o.verifyReplay);
        return nullptr;
    }
    if (!o.lang.empty()) Platform::SetLanguageOverride(o.lang);
    GameManager::defaultIsAssetBundle = o.assetBundle;
    AssetBundleManager::serverOverride = o.assetServer;
    TimeUtils::serverOverride = o.timeServer;
    OnlineServices::serverOverride = o.servicesServer;
    TimeUtils::offsetSeconds = o.clockOffset;
    if (o.online) Reachability::Force(*o.online);
    else if (o.headless) Reachability::Force(true);  // headless runs never wait on the network
    SimulatedAdNetwork::settings.fillRate = o.adFill;
    if (!o.replay.empty()) {
        std::string error;
        const auto text = ReadFileText(o.replay);
        if (text) g.replay = InputRecording::FromText(*text, error);
        if (g.replay && g.replay->contentVersion != AssetBundleManager::kApplicationVersion) {
            error = "recorded with content " + g.replay->contentVersion + "; this is " + AssetBundleManager::kApplicationVersion;
            g.replay.reset();
        }
        if (!g.replay) {
            LOG_ERROR("replay '{}' not played: {}", o.replay, text ? error : std::string("cannot be read"));
            code = 1;
            return nullptr;
        }
    }
    const unsigned seed =
        g.replay ? g.replay->seed : o.seed.value_or(static_cast<unsigned>(std::random_device{}()));
    g.frames = g.replay && o.frames < 0 ? static_cast<int>(g.replay->frames) : o.frames;
    Random::InitState(seed);
    g.recording.seed = seed;
    g.recording.contentVersion = AssetBundleManager::kApplicationVersion;
    if (o.bot && !g.replay) g.bot.emplace(o.botSkill, seed);
    if (o.bot && !g.replay) g.loop.emplace(LoopBot::ReviveFrom(o.botRevive), o.runs, seed ^ 0x5bd1e995u);
    g.stalls = RandomStream(o.stalls.value_or(0));
    GameManager::bootStopReason.clear();

    if (o.headless) {
        g.scripted = std::make_shared<ManualClock>();
        Time::SetClock(g.scripted);
    }
    Time::Reset();
    if (o.headless) {
        // Reminders fall due on the scripted clock and are only recorded.
        const double start = DateTime::UtcNow().ToUnixSeconds();
        NotificationCenter::Install(std::make_unique<RecordingNotifications>(
            [start] { return start + Time::realtimeSinceStartup(); }));
    } else {
        NotificationCenter::Install(MakePlatformNotifications("Skyhop"));
    }

    EngineConfig config;
    config.video = o.offscreen ? EngineConfig::Video::Offscreen
                               : o.headless ? EngineConfig::Video::Headless : EngineConfig::Video::Window;
    if (o.headless) {
        config.width = o.width > 0 ? o.width : 720;
        config.height = o.height > 0 ? o.height : 1280;
    } else if (o.width > 0) {
        config.width = o.width;
        config.height = o.height;
    }
    config.audio = o.audio && !o.headless;
    config.vsync = o.vsync;
#ifndef __EMSCRIPTEN__
    // Without a display SDL would fall back to an invisible window and run for ever; an explicit
    // SDL_VIDEODRIVER is the player's choice.
    const auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    if (config.video == EngineConfig::Video::Window && !set("DISPLAY") && !set("WAYLAND_DISPLAY") &&
        !set("SDL_VIDEODRIVER")) {
        std::fputs("skyhop: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless, or "
                   "--offscreen --screenshot FILE, to play without a window\n",
                   stderr);
        code = 2;
        return nullptr;
    }
#endif
    // One game to a data folder: a second one would wait on the first's settings lock at every
    // write and save over its progress.
    std::string lockError;
    const auto held = g.folderLock.Acquire(Paths::UserDataDir(), lockError);
    if (held == DataFolderLock::Result::HeldElsewhere) {
        std::fprintf(stderr,
                     "skyhop: another Skyhop is already running on the data folder '%s'; close it first, or give "
                     "this one another folder with --data-dir\n",
                     Paths::UserDataDir().c_str());
        code = 4;
        return nullptr;
    }
    if (held == DataFolderLock::Result::NoLockFile) LOG_WARN("data folder: {}", lockError);
    Engine& engine = Engine::Get();
    if (!engine.Init(config)) {
        code = 1;
        return nullptr;
    }
    // A display faster than the ticks draws between the last two (a headless run draws nothing).
    const double displaySeconds = o.headless ? 1.0 / o.displayHz : DisplayRefreshSeconds();
    engine.SetTickBlend(!engine.renderer().IsHeadless() && displaySeconds < Time::kTickSeconds * 0.99);
    if (engine.tickBlend()) LOG_INFO("display: {:.0f} Hz; frames between ticks draw between them", 1.0 / displaySeconds);
    if (!PlayerPrefs::Open(Paths::UserData("settings.db")))
        LOG_ERROR("settings could not be opened in '{}'; nothing will be kept", Paths::UserDataDir());
    if (o.clockOffset == 0.0 && PlayerPrefs::IsOpen() && PlayerPrefs::HasKey("ClockOffset")) {
        const std::string text = PlayerPrefs::GetString("ClockOffset");
        if (auto v = Culture::ParseNumber(text); v && *v > -3.0e9 && *v < 3.0e9) TimeUtils::offsetSeconds = *v;
        else LOG_WARN("the stored ClockOffset '{}' is not a number of seconds; the clock is not moved", text);
    }
    if (TimeUtils::offsetSeconds != 0.0) LOG_INFO("clock: moved by {} s", TimeUtils::offsetSeconds);
    LOG_INFO("Skyhop {}: content '{}', data '{}'", kSkyhopVersion, Paths::ContentDir(), Paths::UserDataDir());
    SetWindowIcon();

    Input::SetScript(o.script);
    if (o.headless) {  // a scripted run opens no browser and has no clipboard; both go to the log
        UrlOpener::SetHandler([](const std::string& url) {
            LOG_INFO("link opened: {}", url);
            return true;
        });
        Clipboard::SetHandler([](const std::string& text) {
            LOG_INFO("copied to the clipboard: {}", text);
            return true;
        });
    }
    engine.ClearFrameStartHooks();
    engine.AddFrameStartHook(&GameManager::Pump);
    engine.AddFrameStartHook([&g] {
        if (g.replay) g.replay->Feed(Time::frameCount());
        else if (g.loop && g.loop->Tick()) {
            // the loop's hands acted (ads, the revive offer, the results); the climber waits
        } else if (g.bot) {
            g.bot->Tick();
        }
        if (!g.o.recordInput.empty()) g.recording.Capture(Time::frameCount());
    });
    RegisterGameScenes();
    World::Get().LoadScene("Title");
    g.last = std::chrono::steady_clock::now();
    return session;
}

int RunFrame(GameLoopState& g) {
    Engine& engine = Engine::Get();
    const GameOptions& o = g.o;
    if (engine.quitRequested() || (g.frames >= 0 && g.tick >= g.frames) || g.BootStopped()) return kGameOver;
    engine.PollPlatformEvents();
    if (!o.headless) FollowWindowSize();
    double elapsed = 0.0;
    if (g.scripted) {
        // On the scripted clock a frame is instant; let web answers arrive between frames so
        // a headless run sees the same sequence as a player does.
        WebRequest::WaitUntilIdle();
        elapsed = 1.0 / o.displayHz;
        if (o.stalls && g.stalls.Range(0, 20) == 0) elapsed += g.stalls.Range(0.0f, 0.25f);
        g.scripted->Advance(elapsed);
    } else {
        const auto now = std::chrono::steady_clock::now();
        elapsed = std::chrono::duration<double>(now - g.last).count();
        g.last = now;
    }
    int due = g.ticks.Advance(elapsed);
    if (g.frames >= 0) due = std::min(due, g.frames - g.tick);
    engine.SetDrawFraction(static_cast<float>(g.ticks.fraction()));
    g.draw = g.scripted || g.pacer.DrawThisFrame();
    for (int i = 0; i < due; ++i) {
        for (const auto& view : o.views)
            if (view.frame == g.tick + 1) OpenScreen(view.screen);
        for (int f : o.focusLoss)
            if (f == g.tick) engine.SetApplicationFocus(false);
        for (int f : o.focusGain)
            if (f == g.tick) engine.SetApplicationFocus(true);
        engine.Frame(static_cast<float>(Time::kTickSeconds), g.draw && i == due - 1);
        ++g.tick;
    }
    return due;
}

int FinishGame(GameLoopState& g) {
    Engine& engine = Engine::Get();
    const GameOptions& o = g.o;
    int code = 0;
    if (!o.screenshot.empty() && !engine.renderer().SaveScreenshot(o.screenshot)) code = 2;
    if (!o.report.empty() && !WriteReport(o.report)) code = 2;
    if (!o.recordInput.empty()) {
        g.recording.frames = g.tick;
        std::ofstream out(o.recordInput, std::ios::binary | std::ios::trunc);
        out << g.recording.ToText();
        if (!out) {
            LOG_ERROR("input recording '{}' could not be written", o.recordInput);
            code = 2;
        }
    }
    if (g.BootStopped()) {
        std::fprintf(stderr, "skyhop: boot stopped: %s\n", GameManager::bootStopReason.c_str());
        code = 3;
    }
    engine.DeliverApplicationQuit();
    engine.Shutdown();
    PlayerPrefs::Close();
    return code;
}

int RunGame(const GameOptions& o) {
    int code = 0;
    const auto session = StartGame(o, code);
    if (!session) return code;
    Engine& engine = Engine::Get();
    for (int ticksRun; (ticksRun = RunFrame(*session)) != kGameOver;)
        if (!session->scripted) {
            if (ticksRun == 0 && session->draw) engine.Present();  // no tick due: the latest one again
            session->pacer.Nap(session->last);
        }
    return FinishGame(*session);
}
