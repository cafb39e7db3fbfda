#pragma once
// The headless report's view of the loop around the runs: revives by kind, the last results
// banked, and what the lobby shows.
#include <nlohmann/json.hpp>

#include "core/GameEventHandler.h"

class LoopReport : public GameEventHandler {
public:
    static inline int revives = 0;          // every Resurrection_Character since start
    static inline int offers = 0;           // revive offers shown
    static inline int offersThisRun = 0;
    static inline int maxOffersPerRun = 0;
    static inline int banked = 0;           // results screens that banked a run
    static inline int64_t scoreSum = 0;     // the banked runs' scores (bonus included)
    static inline int64_t coinSum = 0;      // coins picked up plus wallet bonuses

    void Awake() override;
    void OnDestroy() override { UnregisterGameEvent(nullptr); }
    void HandleGameEvent(GameEvent& ge) override;

    // {"free", "ad", "coin"} → count.
    static nlohmann::json Revives();
    // The results screen's banked figures, null before the first results.
    static nlohmann::json LastResult();
    static nlohmann::json Lobby();
    // Offers and banked totals beside the record's own, so a run of many can be checked.
    static nlohmann::json Totals();

private:
    static inline int countedView_ = 0;
};
