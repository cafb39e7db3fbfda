// Cost of one empty headless frame (input, pump, physics, passes, flush) and of a frame with a
// few hundred live objects and trigger volumes, as a run has.
#include <benchmark/benchmark.h>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/render/RenderBackend.h"

namespace {

class Ticker : public Component {
public:
    float t = 0;
    void Update() override { t += Time::deltaTime(); }
};

void Setup() {
    World::Get().Clear();
    Engine& e = Engine::Get();
    e.SetRenderer(CreateHeadlessRenderBackend({720, 1280}));
    e.SetAudio(CreateNullAudioBackend());
    e.ClearFrameStartHooks();
    e.AddFrameStartHook(&GameManager::Pump);
}

void BM_EmptyHeadlessFrame(benchmark::State& state) {
    Setup();
    for (auto _ : state) Engine::Get().Frame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyHeadlessFrame);

void BM_FrameWithObjects(benchmark::State& state) {
    Setup();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("obj");
        o->localPosition = {float((i % 3) - 1) * 240.0f, float(i) * 80.0f, 0};
        o->AddComponent<Ticker>();
        o->AddComponent<TriggerVolume>(Vec2{150, 40});
    }
    for (auto _ : state) Engine::Get().Frame(1.0f / 60.0f);
    World::Get().Clear();
}
BENCHMARK(BM_FrameWithObjects)->Arg(220);

}  // namespace

BENCHMARK_MAIN();
