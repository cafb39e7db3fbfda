#pragma once
// The game's own run simulation as the server's verifier: reads run replays and re-simulates
// them with the tables of the content version each names.
#include <memory>
#include <string>

#include "RunVerifier.h"

// Verifies against the tables of `contentDir` (this build's content version). One verification at
// a time per process (the simulation's engine is a process singleton), and once Prepare has
// booted the game, one per process: the server runs each in a child process (ChildVerifier),
// and reads uploads with Inspect alone.
std::unique_ptr<RunVerifier> MakeSimulationVerifier(const std::string& contentDir);
