#pragma once
// The engine's one random generator, with the two ranges game code uses.
#include <cstdint>
#include <random>

class Random {
public:
    static void InitState(uint32_t seed) { Engine().seed(seed); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937& Engine();
};
