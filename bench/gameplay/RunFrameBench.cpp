// Cost of one headless frame of a real run with the content's tables: the whole playfield (three
// foothold pools, the character, both tile layers, the stage look), in a fever phase with falling
// fever coins and both homing pools kept fully in flight (100 coins and 100 fever coins).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIRenderPass.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/RunScene.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {

void Frame() { Engine::Get().Frame(1.0f / 60.0f); }

bool SetUpRun() {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    Paths::SetUserDataDir(dir.string());
    Paths::SetContentDir(SKYHOP_CONTENT_DIR);
    if (!PlayerPrefs::Open((dir / "settings.db").string())) return false;
    Engine& e = Engine::Get();
    e.SetRenderer(CreateHeadlessRenderBackend({720, 1280}));
    e.SetAudio(CreateNullAudioBackend());
    e.ClearFrameStartHooks();
    e.AddFrameStartHook(&GameManager::Pump);
    World::Get().Clear();
    const auto caption = Resources::ReadText("DataTables/DT_QH_Caption.json");
    const auto data = Resources::ReadText("DataTables/DT_QH_Datas.json");
    const auto sound = Resources::ReadText("DataTables/DT_QH_Sound.json");
    if (!caption || !data || !sound) return false;
    TableManager::Instance()->LoadTables(*caption, *data, *sound);
    RunScene::Build(nullptr);
    for (int i = 0; i < 5; ++i) Frame();  // the scene starts in Init; the pools are made
    KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    for (int i = 0; i < 90; ++i) Frame();  // the zoom-out ends, the run is in play
    return true;
}

// Keeps a fever phase running and every homing effect in flight.
void KeepBusy() {
    FeverCoinController* fever = FeverCoinController::Instance();
    if (fever->GetRemainTime() < 1.0f) fever->AddFeverPoint(FeverCoinController::ActiveOnPoint);
    BackGroundManager* m = BackGroundManager::Instance();
    const float y = m->CameraY();
    while (m->homingCoins.Start({240.0f, y + 500.0f, 0.0f})) {
    }
    while (m->homingFeverCoins.Start({-240.0f, y - 300.0f, 0.0f})) {
    }
}

void BM_RunFrameInFeverWithHomingPoolsBusy(benchmark::State& state) {
    if (!SetUpRun()) {
        state.SkipWithError("content tables not found");
        return;
    }
    int inFlight = 0;  // effects flying as the timed frames begin
    for (auto _ : state) {
        state.PauseTiming();
        KeepBusy();
        inFlight = BackGroundManager::Instance()->homingCoins.ActiveCount() +
                   BackGroundManager::Instance()->homingFeverCoins.ActiveCount();
        state.ResumeTiming();
        Frame();
    }
    state.counters["homing"] = inFlight;
    World::Get().Clear();
    PlayerPrefs::Close();
}
BENCHMARK(BM_RunFrameInFeverWithHomingPoolsBusy)->Repetitions(5)->ReportAggregatesOnly(true);

// The same run without fever and homing effects, for comparison.
void BM_RunFrameCalm(benchmark::State& state) {
    if (!SetUpRun()) {
        state.SkipWithError("content tables not found");
        return;
    }
    size_t objects = 0;
    UIRenderPass::Traverse([&](GameObject&, UIPanel*, int, int) { ++objects; });
    for (auto _ : state) Frame();
    state.counters["activeObjects"] = static_cast<double>(objects);
    state.counters["allObjects"] = static_cast<double>(World::Get().FindObjectsOfType<Component>(true).size());
    World::Get().Clear();
    PlayerPrefs::Close();
}
BENCHMARK(BM_RunFrameCalm)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

