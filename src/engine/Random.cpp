/*
 * Draws integers and floats from a single shared Mersenne Twister with a fixed initial seed, so
 * the sequence repeats from run to run unless InitState reseeds it.
 */
#include "engine/Random.h"

std::mt19937& Random::Engine() {
    static std::mt19937 engine{12345u};
    return engine;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // Inclusive on both ends: draw from 24 bits and map 0..2^24 onto the range.
    std::uniform_int_distribution<uint32_t> dist(0u, 1u << 24);
    // A float holds integers up to 2^24 exactly, so draw 0 gives t = 0 and draw 16777216 gives
    // exactly 1.
    const float t = static_cast<float>(dist(Engine())) / static_cast<float>(1u << 24);
    return minInclusive + (maxInclusive - minInclusive) * t;
}
