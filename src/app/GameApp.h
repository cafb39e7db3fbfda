#pragma once
// Builds the engine with the right backends, registers the game's scenes, and runs frames.
#include <memory>

#include "app/GameOptions.h"

// Adds every module's scene recipes ("Title", "Main") and report fields. Safe to call again.
void RegisterGameScenes();
// Runs the game to the end; returns the process exit code.
int RunGame(const GameOptions& options);

// The same in three steps, for a host that drives the display frames itself (the browser's
// requestAnimationFrame): start, one display frame per call until it answers kGameOver, finish.
struct GameLoopState;
struct GameLoopStateDeleter {
    void operator()(GameLoopState* session) const;
};
using GameLoopStatePtr = std::unique_ptr<GameLoopState, GameLoopStateDeleter>;
// Null when the game cannot start or has nothing more to do (--verify-replay); `code` is then
// the exit code.
GameLoopStatePtr StartGame(const GameOptions& options, int& code);
// Runs the fixed ticks the time since the last call makes due (at most the tick clock's
// catch-up) and draws the last of them; answers how many ran, or kGameOver.
constexpr int kGameOver = -1;
int RunFrame(GameLoopState& session);
int FinishGame(GameLoopState& session);
