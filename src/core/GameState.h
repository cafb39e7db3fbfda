#pragma once
// The run's state and the record carried by ChangeState.
#include <cstdint>

enum class GameState : int32_t { Invalid = 0, Init = 1, Ready = 2, InPlay_Idle = 3, InPlay_Jumping = 4, GameOver = 5 };

struct GameStateInfo {
    GameState beforeState = GameState::Invalid;
    GameState currentState = GameState::Invalid;
};
