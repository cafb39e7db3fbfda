// Cost of sending events on the bus: no payload, an int + float payload, a record payload,
// to 1 and to 8 handlers.
#include <benchmark/benchmark.h>

#include "core/GameEventHandler.h"
#include "core/GameEventSubject.h"
#include "core/KpUtil.h"

namespace {

// Times one send per iteration against a chosen number of newly registered handlers, with one
// benchmark for each payload shape. Handlers resets the bus and then registers its sinks for a
// single event type, and the timed loop sends that same type. Each sink reads the payload back and
// adds to its sum, so the figures cover reading the payload as well as dispatch.
class SinkHandler : public GameEventHandler {
public:
    int64_t sum = 0;
    void HandleGameEvent(GameEvent& ge) override {
        switch (ge.event_type) {
            case GameEventType::EndofZoomout: ++sum; break;
            // The reads follow the order in which the sender passes the values, the int before the
            // float. The 2 and 240.0f sent below add 242 to sum.
            case GameEventType::Touched: sum += ge.ReadInt() + static_cast<int64_t>(ge.ReadFloat()); break;
            case GameEventType::ChangeState:
                // An empty result from ReadClass leaves sum alone; the record {2, 3} adds 3.
                if (auto r = ge.ReadClass<std::pair<int, int>>()) sum += r->second;
                break;
            default: break;
        }
    }
};

struct Handlers {
    std::vector<std::unique_ptr<SinkHandler>> list;
    explicit Handlers(int n, GameEventType type) {
        GameEventSubject::ResetForTests();
        for (int i = 0; i < n; ++i) {
            list.push_back(std::make_unique<SinkHandler>());
            list.back()->RegisterGameEvent(type);
        }
    }
};

void BM_SendNoPayload(benchmark::State& state) {
    Handlers h(static_cast<int>(state.range(0)), GameEventType::EndofZoomout);
    for (auto _ : state) benchmark::DoNotOptimize(KpUtil::SendGameEvent(GameEventType::EndofZoomout, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendNoPayload)->Arg(1)->Arg(8);

void BM_SendIntFloat(benchmark::State& state) {
    Handlers h(static_cast<int>(state.range(0)), GameEventType::Touched);
    for (auto _ : state) benchmark::DoNotOptimize(KpUtil::SendGameEvent_NEW(GameEventType::Touched, 2, 240.0f));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendIntFloat)->Arg(1)->Arg(8);

void BM_SendRecord(benchmark::State& state) {
    Handlers h(static_cast<int>(state.range(0)), GameEventType::ChangeState);
    const std::pair<int, int> record{2, 3};
    for (auto _ : state)
        benchmark::DoNotOptimize(KpUtil::SendGameEvent_Class(GameEventType::ChangeState, record));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendRecord)->Arg(1)->Arg(8);

}  // namespace
