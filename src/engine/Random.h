#pragma once
// Seeded random streams of our own: a small portable generator (PCG32) and integer and float
// ranges computed here, so every compiler and standard library draws the same numbers and a
// replay of a run lays out the same climb.
#include <cstdint>

// One independent stream.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive] (the bounds are swapped when given in reverse).
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value() { return Range(0.0f, 1.0f); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

// The game's streams. A draw in one never moves another: a sound picked only when a channel is
// free, or a chest opened in the lobby, leaves the climb as it was.
class Random {
public:
    static RandomStream& layout();    // the climb's rows and gaps; seeded per run
    static RandomStream& chances();   // pickups and chances inside a run; seeded per run
    static RandomStream& cosmetic();  // sounds, captions, death animations
    static RandomStream& meta();      // chests, rewards, reminder texts

    // Seeds the session: the cosmetic and meta streams, and the run seeds that follow.
    static void InitState(uint32_t seed);
    // Draws the next run's seed (from the session seed and the run's number) unless one was
    // pinned, and seeds the layout and chance streams with it.
    static uint32_t BeginRun();
    // The next BeginRun uses `seed` (a replay's run).
    static void PinNextRunSeed(uint32_t seed);
    static uint32_t runSeed() { return runSeed_; }

    // The run streams seeded from one run seed, as BeginRun does.
    static void SeedRun(uint32_t seed);

private:
    static inline uint32_t sessionSeed_ = 12345u;
    static inline uint32_t runIndex_ = 0;
    static inline uint32_t runSeed_ = 0;
    static inline bool pinned_ = false;
    static inline uint32_t pinnedSeed_ = 0;
};
