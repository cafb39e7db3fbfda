#pragma once
// Counts the current quest at every run-state change heard on the bus, with the quest type of
// its row (the run's own controller takes this over once it exists).
#include "core/GameEventHandler.h"
#include "core/GameState.h"

class QuestCounter : public GameEventHandler {
public:
    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;
    // The counting step itself: what a ChangeState to `state` does to the live record.
    static void CheckQuest(GameState state);
};
