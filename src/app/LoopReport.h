#pragma once
// The headless report's view of the loop around the runs: revives by kind, the last results
// banked, and what the lobby shows.
#include <nlohmann/json.hpp>

#include "core/GameEventHandler.h"

class LoopReport : public GameEventHandler {
public:
    static inline int revives = 0;  // every Resurrection_Character since start

    void Awake() override { RegisterGameEvent(GameEventType::Resurrection_Character); }
    void OnDestroy() override { UnregisterGameEvent(nullptr); }
    void HandleGameEvent(GameEvent&) override { ++revives; }

    // {"free", "ad", "coin"} → count.
    static nlohmann::json Revives();
    // The results screen's banked figures, null before the first results.
    static nlohmann::json LastResult();
    static nlohmann::json Lobby();
};
