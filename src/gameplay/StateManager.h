#pragma once
// Holds the run state and announces every change on the bus (ChangeState), even a change to the
// same state. A run goes Init → Ready → InPlay_Idle ⇄ InPlay_Jumping … → GameOver → Init.
#include "core/MonoSingleton.h"
#include "core/GameState.h"

class StateManager : public EventSingleton<StateManager> {
public:
    GameStateInfo stateInfo;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;

    void SetState(GameState state);
    void Init() { SetState(GameState::Init); }
    GameState currentState() const { return stateInfo.currentState; }
};
