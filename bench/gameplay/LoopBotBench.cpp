// Cost of one tick of the whole headless game with the bots as hands (the lobby, runs, the
// revive offer, the results), as `skyhop --headless --bot` plays it: the figure the balance lab
// and the replay verifier live by.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
#include <memory>
#include <random>
#include <string>

#include "app/GameApp.h"
#include "app/LoopBot.h"
#include "app/RunBot.h"
#include "app/RunRecorder.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Reachability.h"
#include "engine/render/RenderBackend.h"

namespace {
void BM_HeadlessTickWithTheLoopBot(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    Paths::SetUserDataDir(dir.string());
    Paths::SetContentDir(SKYHOP_CONTENT_DIR);
    if (!PlayerPrefs::Open((dir / "settings.db").string())) {
        state.SkipWithError("settings could not be opened");
        return;
    }
    Reachability::Force(true);
    RunRecorder::keepReplays = false;
    auto clock = std::make_shared<ManualClock>();
    Time::SetClock(clock);
    Time::Reset();
    Random::InitState(11);
    Engine& e = Engine::Get();
    e.SetRenderer(CreateHeadlessRenderBackend({720, 1280}));
    e.SetAudio(CreateNullAudioBackend());
    e.ClearFrameStartHooks();
    e.AddFrameStartHook(&GameManager::Pump);
    LoopBot loop(LoopBot::Revive::Ad, 0, 11u ^ 0x5bd1e995u);
    RunBot bot(1.0f, 11);
    e.AddFrameStartHook([&] {
        if (!loop.Tick()) bot.Tick();
    });
    RegisterGameScenes();
    World::Get().LoadScene("Title");
    const auto tick = [&] {
        clock->Advance(Time::kTickSeconds);
        e.Frame(static_cast<float>(Time::kTickSeconds));
    };
    for (int i = 0; i < 600; ++i) tick();  // to the lobby and into the first run
    // Each tick timed on its own: the median is the figure, the mean carries the lobby's and
    // the results' heavier ticks.
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us.empty() ? 0.0 : us[us.size() / 2];
    state.counters["p90_us"] = us.empty() ? 0.0 : us[us.size() * 9 / 10];
    state.counters["runs"] = loop.resultsSeen();
    World::Get().Clear();
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_HeadlessTickWithTheLoopBot)->Iterations(18000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
