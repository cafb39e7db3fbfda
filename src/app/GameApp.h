#pragma once
// Builds the engine with the right backends, registers the game's scenes, and runs frames.
#include "app/GameOptions.h"

// Adds every module's scene recipes ("Title", "Main") and report fields. Safe to call again.
void RegisterGameScenes();
// Runs the game to the end; returns the process exit code.
int RunGame(const GameOptions& options);
