// Cost of one headless frame of a run in progress with every pool live (180 footholds, all kinds
// with their triggers and timers), and the time of one bot run of three minutes of game time on
// the real tables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/RunBot.h"
#include "core/GameEventSubject.h"
#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIEventSystem.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FootholdController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/RunScene.h"
#include "gameplay/StateManager.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
// Every row gets three footholds; the main ones cycle through the plain and the timed kinds.
constexpr const char* kAllPoolsTable = R"({
  "set_foothold_list": [{"stage": 1, "tile_count_min": 1, "tile_count_max": 1, "foothold_gidx": 1,
                         "next_fh2_percent": 100, "next_fh3_percent": 100, "camera_speed": 0.0}],
  "foothold_list": [
    {"index": 1, "gidx": 1, "foothold_num": 1, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_wood1", "spawn_pos": "CENTER", "respawn_item_type": "COIN"},
    {"index": 2, "gidx": 1, "foothold_num": 2, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_fire", "spawn_pos": "LEFT"},
    {"index": 3, "gidx": 1, "foothold_num": 3, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_sign", "spawn_pos": "RIGHT"},
    {"index": 4, "gidx": 1, "foothold_num": 4, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_brokenwood", "spawn_pos": "CENTER"},
    {"index": 5, "gidx": 1, "foothold_num": 5, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_timeup", "spawn_pos": "LEFT"}
  ],
  "foothold_list_2nd": [
    {"index": 1, "gidx": 1, "rarity": 1, "fh_property": "plate_thorn", "spawn_pos": "LEFT"},
    {"index": 2, "gidx": 1, "rarity": 1, "fh_property": "plate_fire", "spawn_pos": "RIGHT"},
    {"index": 3, "gidx": 1, "rarity": 1, "fh_property": "plate_sign", "spawn_pos": "CENTER"}
  ],
  "foothold_list_3rd": [
    {"index": 1, "gidx": 1, "rarity": 1, "fh_property": "plate_sticky", "spawn_pos": "LEFT"},
    {"index": 2, "gidx": 1, "rarity": 1, "fh_property": "plate_fire", "spawn_pos": "RIGHT"},
    {"index": 3, "gidx": 1, "rarity": 1, "fh_property": "plate_wood2", "spawn_pos": "CENTER"}
  ]
})";

// Builds a whole run without a window and times it in two ways: single frames of a run held in
// play, and a bot-driven session of fixed length. Setup rebuilds the world, the class-wide state
// and the scene, Step moves the run on by one frame, and State reads its phase. Setup must come
// before Step, because it creates the shared clock that Step advances.
std::shared_ptr<ManualClock> g_clock;

void Setup(const std::string& dataTable) {
    World::Get().Clear();
    GameEventSubject::ResetForTests();
    Physics::Get().Reset();
    // The same clock object is kept here and given to Time, so Step can move game time by a fixed
    // amount whatever the real duration of a frame.
    g_clock = std::make_shared<ManualClock>();
    Time::SetClock(g_clock);
    Time::Reset();
    Engine& e = Engine::Get();
    e.SetRenderer(CreateHeadlessRenderBackend({720, 1280}));
    e.SetAudio(CreateNullAudioBackend());
    // Setup can run repeatedly on the same Engine. Without this, Pump would be hooked once more
    // each time, and the hook of an earlier bot run would still refer to a RunBot that has gone
    // out of scope.
    e.ClearFrameStartHooks();
    e.AddFrameStartHook(&GameManager::Pump);
    DataManager::ResetForTests();
    // The fixed seed makes the random choices start from the same point on each Setup.
    Random::InitState(1);
    FootholdSpecialTrigger::isChecking = true;  // class-wide values of an earlier run
    FootholdSpecialTrigger::time = 0.0f;
    BackGroundManager::timeCount = 0.0f;
    GameObject::Create("TableManager")->AddComponent<TableManager>()->LoadTables("{}", dataTable, "{}");
    DataManager::GetData().commonInfo.isTutorial = false;
    GameObject* ui = GameObject::Create("UI");
    ui->AddComponent<UIEventSystem>();
    RunScene::Build(GameObject::Create("TouchedPanel", ui));
}

void Step() {
    // The clock advances before the frame and by the same sixtieth of a second, so code that reads
    // Time and code that uses the frame's delta stay in agreement.
    g_clock->Advance(1.0 / 60.0);
    Engine::Get().Frame(1.0f / 60.0f);
}

// Needs a StateManager to be present, which is why the bot loop tests Exists() before it calls
// this.
GameState State() { return StateManager::Instance()->currentState(); }

void BM_RunFrameAllPoolsLive(benchmark::State& state) {
    Setup(kAllPoolsTable);
    Step();
    // The start event goes out after one frame, and stepping then continues until the run is in
    // play, so neither the build nor the opening transition is timed.
    KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    while (State() != GameState::InPlay_Idle) Step();
    BackGroundManager::Instance()->cameraSpeed = 0.0f;  // the run stays in progress for every iteration
    // Counted ahead of the timed loop, so the search is not measured; the counter describes the
    // run as timing begins.
    const size_t live = World::Get().FindObjectsOfType<Item_Foothold>().size();
    for (auto _ : state) Step();
    state.counters["footholds"] = static_cast<double>(live);
    World::Get().Clear();
}
BENCHMARK(BM_RunFrameAllPoolsLive)->Unit(benchmark::kMicrosecond);

void BM_BotRunThreeMinutes(benchmark::State& state) {
    const auto text = Resources::ReadText("DataTables/DT_QH_Datas.json");
    if (!text) {
        state.SkipWithError("content tables not installed");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        // Setup sits inside the timed loop, so the reported time includes loading the tables and
        // building the scene, not the frames alone.
        Setup(*text);
        RunBot bot(1.0f, 1);
        // The hook holds bot by reference, so no frame may run after bot leaves scope until the
        // next Setup has cleared the hooks.
        Engine::Get().AddFrameStartHook([&bot] { bot.Tick(); });
        // 3 * 60 * 60 is 10,800 frames, or 180 seconds of game time at 60 frames per second.
        for (int frame = 0; frame < 3 * 60 * 60; ++frame) {
            // Presses start whenever the run is in Init, at most once per 60 frames: at frame 30,
            // 90, 150 and so on. This also restarts a run that has gone back to Init.
            if (StateManager::Exists() && State() == GameState::Init && frame % 60 == 30)
                KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
            Step();
        }
        // Read before World::Clear, while the controller still exists.
        rows = World::Get().FindObjectOfType<FootholdController>()->HighestRowNumber();
        World::Get().Clear();
    }
    state.counters["rowsLaidOut"] = rows;
}
// One pass already covers 10,800 frames, so the library is told not to look for a longer iteration
// count.
BENCHMARK(BM_BotRunThreeMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
