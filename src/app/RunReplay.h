#pragma once
// A run replay: what one run needs to be played again and proved. The game and content
// versions, a fingerprint of the three tables, the run's seed, the profile inputs that change a
// run, every decision of the run with its tick (counted from the press on Start) and the pass of
// the tick it was made in, and the outcome the player claims. Plain text:
//
//   skyhop-run 2
//   game 0.1.0
//   content 0.1.0
//   tables 8c1f0e2d93a4b5c6
//   seed 2863311530
//   character 1
//   boost 0                  the boost item taken into the run (0: none)
//   levels 1:0 2:3 5:1       boost levels by type
//   tutorial 0
//   free-revives-used 0      free revives an earlier run already used
//   ticks 5400               the run's length: Start to game over
//   e 0 s start 0            tick, pass (s u r l e), decision, value
//   e 75 u press 2           a press on the right (0 left, 1 centre, 2 right)
//   e 900 r revive 1         the revive offer answered (1 revive, 0 end)
//   outcome score 120 coins 5 row 40 stage 2 death HittheThorn
//   end
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RunReplay {
    static constexpr int kVersion = 2;
    static constexpr int64_t kMaxTicks = int64_t{60} * 60 * 60 * 6;  // six hours of ticks
    static constexpr size_t kMaxEvents = 1'000'000;

    enum class Kind : uint8_t { Start, Press, Tutorial, Revive, Pause, Currency };
    struct Event {
        int64_t tick = 0;
        char pass = 's';
        Kind kind = Kind::Start;
        int value = 0;
        bool operator==(const Event&) const = default;
    };
    struct Profile {
        int character = 0;
        int boost = 0;
        std::map<int, int> levels;
        bool tutorial = false;
        int freeRevivesUsed = 0;
        bool operator==(const Profile&) const = default;
    };
    struct Outcome {
        int64_t score = 0;
        int64_t coins = 0;
        int highestRow = 0;
        int stage = 0;
        std::string death;
        int64_t ticks = 0;
        bool operator==(const Outcome&) const = default;
    };

    std::string game;
    std::string content;
    uint64_t tables = 0;
    uint32_t seed = 0;
    Profile profile;
    std::vector<Event> events;
    Outcome outcome;

    bool operator==(const RunReplay&) const = default;

    std::string ToText() const;
    // Nullopt (and `error` filled with the line and what is wrong) for another version, a
    // malformed line or a figure out of range.
    static std::optional<RunReplay> FromText(const std::string& text, std::string& error);
    // The first figure in which `replayed` differs from `claimed`, as "score: claimed 120,
    // replayed 118"; empty when they agree.
    static std::string FirstDifference(const Outcome& claimed, const Outcome& replayed);
};
