#pragma once
// Counts what the runs of a session did, for the headless report's "run" object: the run state,
// score, best score, coins and stage of the record, landings, the highest row reached, runs
// started and finished, and deaths by kind.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/GameEventHandler.h"

class RunReport : public GameEventHandler {
public:
    static inline int landings = 0;
    static inline int highestRow = 0;
    static inline int runsStarted = 0;
    static inline int runsFinished = 0;
    static inline std::map<std::string, int> deaths;

    static void ResetCounts();
    static nlohmann::json Build();

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;
};
