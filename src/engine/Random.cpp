/*
 * Turns seeds into repeatable PCG32 streams. InitState restarts the cosmetic and meta streams and
 * remembers the session seed; BeginRun then takes a pinned seed or derives one, and SeedRun
 * restarts the layout and chance streams from it. The four streams sit in one static array, so
 * callers of the same accessor advance the same sequence.
 */
#include "engine/Random.h"

#include <utility>

namespace {
// SplitMix64: spreads one seed into well-separated stream seeds.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Slot indexes its array by value minus one, so the first four must stay 1 to 4; kRunSeeds only
// feeds StreamSeed and has no slot.
enum Stream : uint64_t { kLayout = 1, kChances = 2, kCosmetic = 3, kMeta = 4, kRunSeeds = 5 };

uint64_t StreamSeed(uint32_t seed, Stream which) { return Mix(Mix(seed) ^ (which * 0xd1b54a32d192ed03ull)); }
}  // namespace

void RandomStream::Seed(uint64_t seed) {
    // PCG32's own seeding: the increment picks the sequence, the state its start.
    inc_ = (Mix(seed ^ 0x5851f42d4c957f2dull) << 1u) | 1u;
    state_ = 0;
    NextU32();
    state_ += Mix(seed);
    NextU32();
}

uint32_t RandomStream::NextU32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // rot runs from 0 to 31; at 0 the mask turns a shift by 32, which is undefined, into a shift
    // by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since INT_MIN to INT_MAX would overflow an int. For a span of 6, limit is
    // 4294967292, so the top four draws are rejected.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely: draws at or above the last whole multiple of
    // the span are drawn again.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r = NextU32();
    while (r >= limit) r = NextU32();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // Inclusive on both ends: 0..2^24 mapped onto the range.
    const int steps = Range(0, (1 << 24) + 1);
    // A float holds every integer up to 2^24 exactly, so both t = 0 and t = 1 can be reached.
    const float t = static_cast<float>(steps) / static_cast<float>(1 << 24);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

namespace {
RandomStream& Slot(Stream which) {
    static RandomStream streams[4] = {RandomStream(StreamSeed(12345u, kLayout)), RandomStream(StreamSeed(12345u, kChances)),
                                      RandomStream(StreamSeed(12345u, kCosmetic)), RandomStream(StreamSeed(12345u, kMeta))};
    return streams[which - 1];
}
}  // namespace

RandomStream& Random::layout() { return Slot(kLayout); }
RandomStream& Random::chances() { return Slot(kChances); }
RandomStream& Random::cosmetic() { return Slot(kCosmetic); }
RandomStream& Random::meta() { return Slot(kMeta); }

void Random::InitState(uint32_t seed) {
    sessionSeed_ = seed;
    runIndex_ = 0;
    pinned_ = false;
    for (Stream s : {kCosmetic, kMeta}) Slot(s).Seed(StreamSeed(seed, s));
    SeedRun(static_cast<uint32_t>(StreamSeed(seed, kRunSeeds)));
}

void Random::SeedRun(uint32_t seed) {
    runSeed_ = seed;
    layout().Seed(StreamSeed(seed, kLayout));
    chances().Seed(StreamSeed(seed, kChances));
}

uint32_t Random::BeginRun() {
    const uint32_t seed = pinned_ ? pinnedSeed_ : static_cast<uint32_t>(Mix(StreamSeed(sessionSeed_, kRunSeeds) + runIndex_));
    pinned_ = false;
    // Pinned runs count too, so the run after one gets the same seed it would have had without the
    // pin.
    ++runIndex_;
    SeedRun(seed);
    return seed;
}

void Random::PinNextRunSeed(uint32_t seed) {
    pinned_ = true;
    pinnedSeed_ = seed;
}
