#pragma once
// Counts what the runs of a session did, for the headless report's "run" object: the run state,
// score, best score, coins and stage of the record, landings, the highest row reached, runs
// started and finished, and deaths by kind; for the balance lab also the length of the current or
// last run in game seconds and what ended it (cause, the kind, row and band of the foothold).
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/GameEventHandler.h"
#include "core/GameState.h"

class RunReport : public GameEventHandler {
public:
    static inline int landings = 0;
    static inline int highestRow = 0;
    static inline int runsStarted = 0;
    static inline int runsFinished = 0;
    static inline std::map<std::string, int> deaths;
    // The current or last run: its start on the game clock (while in play) or its length (after),
    // counted to the death that ended it, without the time the revive offer stood open.
    static inline double runStart = -1.0;
    static inline double runSeconds = 0.0;
    static inline double diedAt = -1.0;       // the game clock at the death of this life
    static inline double offerSeconds = 0.0;  // from deaths to revives in this run
    // The last state of play (standing or in a jump) before a death: the game over that a death
    // may raise at once is announced before every listener has heard of the death.
    static inline GameState playState = GameState::Invalid;
    // The first death of the current life, and the foothold last landed on.
    static inline std::string deathCause;
    static inline std::string deathKind;
    static inline int deathRow = -1;
    static inline std::string lastKind;
    static inline int lastRow = 0;
    static inline GameState state = GameState::Invalid;

    static void ResetCounts();
    static nlohmann::json Build();

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;

private:
    // What one run keeps; startKind is the foothold it begins on ("" when no run has begun).
    static void ResetRun(const std::string& startKind);
    static void NoteDeath(const std::string& cause);
    static double PlayedSeconds();
};
