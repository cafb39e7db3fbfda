#include "app/GameApp.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/InputRecording.h"
#include "app/RunBot.h"
#include "app/RunScreenStandIn.h"
#include "app/RunReport.h"
#include "app/SceneBackdrop.h"
#include "core/AppVersion.h"
#include "core/AssetBundleManager.h"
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
#include "engine/World.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "gameplay/FootholdController.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/RunScene.h"
#include "presentation/ScreenFitting.h"
#include "progress/UIController.h"
#include "progress/UI_AlertMessage.h"
#include "tables/TableManager.h"

namespace {
void BuildTitleScene() {
    GameObject* root = GameObject::Create("GameManager");
    auto* manager = root->AddComponent<GameManager>();
    ScreenFitting::CheckResolution(*manager);
    GameObject::Create("TitleBackdrop")->AddComponent<SceneBackdrop>();
}

void BuildMainScene() {
    // Behind the screens lies the sky of the clear colour until the playfield's backgrounds exist.
    UIController* screens = UIController::BuildSceneRoot();
    RunScene::Build(screens->touchedPanel);
    GameObject::Create("RunReport")->AddComponent<RunReport>();
    GameObject::Create("RunScreenStandIn")->AddComponent<RunScreenStandIn>();
}

// Keeps the aspect class and the canvas in step with a window the player resizes.
void FollowWindowSize() {
    static Vec2 last{};
    const Vec2 now = Engine::Get().renderer().outputSize();
    if (now == last) return;
    last = now;
    if (GameManager::Exists()) ScreenFitting::CheckResolution(*GameManager::Instance());
    else ScreenFitting::FitCanvas();
}

UIController* Screens() { return World::Get().FindObjectOfType<UIController>(); }

// The first character's portrait stands for the game in the task bar.
void SetWindowIcon() {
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
    Report::AddField("canvas", [] {
        const Vec2 c = Engine::Get().renderer().canvasSize();
        return nlohmann::json::array({c.x, c.y});
    });
    Report::AddField("resolution", [] {
        return GameManager::Exists() ? static_cast<int>(GameManager::Instance()->currentResolution) : -1;
    });
}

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
    GameManager::initManagers = [] { TableManager::Instance()->Init(); };
    World& world = World::Get();
    world.ClearSceneBuilders();
    world.AddSceneBuilder("Title", BuildTitleScene);
    world.AddSceneBuilder("Main", BuildMainScene);
    UIController::RegisterScreens();
    // The screen manager asks the run where a revive would put the character.
    UIController::services().reviveFootholdIsNormal = []() -> std::optional<bool> {
        const Item_Foothold* f = Item_Character::reviveFootholdItem;
        if (!f) return std::nullopt;
        return f->IsNormalFoothold();
    };
    AddCoreReportFields();
    RunReport::ResetCounts();
    Report::AddField("run", [] { return RunReport::Build(); });
}

int RunGame(const GameOptions& o) {
    if (!o.dataDir.empty()) Paths::SetUserDataDir(o.dataDir);
    if (!o.contentDir.empty()) Paths::SetContentDir(o.contentDir);
    if (!o.lang.empty()) Platform::SetLanguageOverride(o.lang);
    GameManager::defaultIsAssetBundle = o.assetBundle;
    AssetBundleManager::serverOverride = o.assetServer;
    TimeUtils::serverOverride = o.timeServer;
    std::optional<InputRecording> replay;
    if (!o.replay.empty()) {
        std::string error;
        const auto text = ReadFileText(o.replay);
        if (text) replay = InputRecording::FromText(*text, error);
        if (!replay) {
            LOG_ERROR("replay '{}' not played: {}", o.replay, text ? error : std::string("cannot be read"));
            return 1;
        }
    }
    const unsigned seed =
        replay ? replay->seed : o.seed.value_or(static_cast<unsigned>(std::random_device{}()));
    const int frames = replay && o.frames < 0 ? static_cast<int>(replay->frames) : o.frames;
    Random::InitState(seed);
    GameManager::bootStopReason.clear();
    InputRecording recording;
    recording.seed = seed;
    recording.contentVersion = AssetBundleManager::kApplicationVersion;
    std::optional<RunBot> bot;
    if (o.bot && !replay) bot.emplace(o.botSkill, seed);

    std::shared_ptr<ManualClock> scripted;
    if (o.headless) {
        scripted = std::make_shared<ManualClock>();
        Time::SetClock(scripted);
    }
    Time::Reset();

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
    // Without a display SDL would fall back to an invisible window and run for ever; an explicit
    // SDL_VIDEODRIVER is the player's choice.
    const auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    if (config.video == EngineConfig::Video::Window && !set("DISPLAY") && !set("WAYLAND_DISPLAY") &&
        !set("SDL_VIDEODRIVER")) {
        std::fputs("skyhop: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless, or "
                   "--offscreen --screenshot FILE, to play without a window\n",
                   stderr);
        return 2;
    }
    Engine& engine = Engine::Get();
    if (!engine.Init(config)) return 1;
    if (!PlayerPrefs::Open(Paths::UserData("settings.db")))
        LOG_ERROR("settings could not be opened in '{}'; nothing will be kept", Paths::UserDataDir());
    LOG_INFO("Skyhop {}: content '{}', data '{}'", kSkyhopVersion, Paths::ContentDir(), Paths::UserDataDir());
    SetWindowIcon();

    Input::SetScript(o.script);
    engine.ClearFrameStartHooks();
    engine.AddFrameStartHook(&GameManager::Pump);
    engine.AddFrameStartHook([&] {
        if (replay) replay->Feed(Time::frameCount());
        else if (bot) bot->Tick();
        if (!o.recordInput.empty()) recording.Capture(Time::frameCount());
    });
    RegisterGameScenes();
    World::Get().LoadScene("Title");

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int frame = 0;
    // A player sees the title stay up when boot stops; a headless run (a script, CI) ends instead.
    const auto bootStopped = [&o] { return (o.headless || o.offscreen) && !GameManager::bootStopReason.empty(); };
    const auto runsDone = [&o] { return o.runs > 0 && RunReport::runsFinished >= o.runs; };
    while (!engine.quitRequested() && (frames < 0 || frame < frames) && !bootStopped() && !runsDone()) {
        engine.PollPlatformEvents();
        if (!o.headless) FollowWindowSize();
        float dt = 1.0f / 60.0f;
        if (scripted) {
            // On the scripted clock a frame is instant; let web answers arrive between frames so
            // a headless run sees the same sequence as a player does.
            WebRequest::WaitUntilIdle();
            scripted->Advance(1.0 / 60.0);
        } else {
            const auto now = clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
        }
        engine.Frame(dt);
        ++frame;
        if (!scripted && engine.targetFrameRate > 0) {
            const auto frameEnd = last + std::chrono::microseconds(1'000'000 / engine.targetFrameRate);
            std::this_thread::sleep_until(frameEnd);
        }
    }

    int code = 0;
    if (!o.screenshot.empty() && !engine.renderer().SaveScreenshot(o.screenshot)) code = 2;
    if (!o.report.empty() && !WriteReport(o.report)) code = 2;
    if (!o.recordInput.empty()) {
        recording.frames = frame;
        std::ofstream out(o.recordInput, std::ios::binary | std::ios::trunc);
        out << recording.ToText();
        if (!out) {
            LOG_ERROR("input recording '{}' could not be written", o.recordInput);
            code = 2;
        }
    }
    if (bootStopped()) {
        std::fprintf(stderr, "skyhop: boot stopped: %s\n", GameManager::bootStopReason.c_str());
        code = 3;
    }
    engine.DeliverApplicationQuit();
    engine.Shutdown();
    PlayerPrefs::Close();
    return code;
}
