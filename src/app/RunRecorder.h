#pragma once
// Writes down each run as it is played, for its replay: the run's seed and profile at Start, each
// decision with its tick and pass, and the outcome at game over. A finished run's replay is kept
// in the data folder (see ReplayStore) unless keeping is off (the verifier's own runs).
#include <functional>
#include <optional>
#include <string>

#include "app/RunReplay.h"
#include "core/GameEventHandler.h"

class RunRecorder : public GameEventHandler {
public:
    static inline bool keepReplays = true;
    // Off while a fetched run is watched: it is recorded (its outcome is read as ever) but is not
    // this player's run, so it is neither kept nor offered to the ranking.
    static inline bool ownRuns = true;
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
    void Note(RunReplay::Kind kind, int value);
    void Begin();
    void Finish();
    int64_t startTick_ = 0;
    int64_t endTick_ = -1;  // the tick of the game over, until the outcome is read
    std::string runPlayer_;  // the current run's seed is this player's (with runSalt_)
    uint32_t runSalt_ = 0;
};
