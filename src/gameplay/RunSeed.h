#pragma once
// The climb's seed of a signed-in player's run, bound to that player: the game draws a salt and
// seeds the run with RunSeedFor(player, salt); the server accepts a run replay only when its seed
// is the uploader's. Another player's replay then needs a salt found by brute force against a
// one-way hash, and a replay the server has seen is refused anyway.
#include <cstdint>
#include <string>

uint32_t RunSeedFor(const std::string& playerId, uint32_t salt);
