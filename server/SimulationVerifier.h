#pragma once
// The game's own run simulation as the server's verifier: reads run replays and re-simulates
// them with the tables of the content version each names.
#include <memory>
#include <string>

#include "ReplayVerifier.h"

// Nullopt-like nullptr (with a log line) when the content folder's tables do not load.
std::unique_ptr<ReplayVerifier> MakeSimulationVerifier(const std::string& contentDir);
