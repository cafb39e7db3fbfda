#pragma once
// Writes down each run as it is played, for its replay: the run's seed and profile at Start, each
// decision with its tick and pass, and the outcome at game over. A finished run's replay is kept
// in the data folder (see ReplayStore) unless keeping is off (the verifier's own runs).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/RunReplay.h"
#include "core/GameEventHandler.h"

class RunRecorder : public GameEventHandler {
public:
    static inline bool keepReplays = true;
    // The run being played, and the last one finished.
    static inline std::optional<RunReplay> current;
    static inline std::optional<RunReplay> lastFinished;
    static inline int finishedRuns = 0;
    // Told of each finished run (the verifier's wait ends there).
    static inline std::function<void(const RunReplay&)> onFinished;

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;
    // The game over is announced before every listener has heard of the death that raised it:
    // the outcome is read at the end of that tick.
    void LateUpdate() override;

private:
    // A signed-in player's next run is seeded for them (RunSeedFor), so the server can tell their
    // replay from another player's.
    void PinSeedForPlayer();
    void Note(RunReplay::Kind kind, int value);
    void Begin();
    void Finish();
    int64_t startTick_ = 0;
    int64_t endTick_ = -1;  // the tick of the game over, until the outcome is read
    std::string pinnedFor_;  // the player the pinned seed was drawn for; empty: none pinned
    uint32_t pinnedSalt_ = 0;
    // The recent bound seeds and their salts: a climb is laid out more than once before a run starts.
    std::vector<std::pair<uint32_t, uint32_t>> boundSeeds_;
    std::string runPlayer_;  // the current run's seed is this player's (with runSalt_)
    uint32_t runSalt_ = 0;
};
