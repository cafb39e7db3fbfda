#pragma once
// When a game over shows an interstitial, from the remote value "Ad_Frequency": [bound, interval]
// pairs. Counter values inside a band (previous bound < n ≤ bound) show exactly when n − previous
// bound is a multiple of the band's interval; past the last bound `lastDieFlag` paces them. The
// answer is computed per counter value, so a bound of a million costs nothing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class InterstitialSchedule {
public:
    static constexpr const char* kFallback = "[[10,2],[15,1],[20,1]]";

    // Builds from the text; a text that is not an array of arrays of unsigned integers builds the
    // fallback. A pair with fewer than two numbers ends the build there and clears `complete`.
    static InterstitialSchedule Build(std::string_view adFrequency, bool* complete = nullptr);

    bool built = false;        // a build has run
    uint64_t lastDieFlag = 3;  // interval past the end of the schedule

    // Entries of the schedule: one per counter value 0 … the largest bound.
    uint64_t size() const { return built ? end_ + 1 : 0; }
    // Entry n of the schedule (n < size()).
    bool At(uint64_t n) const;
    // The gate's answer for counter value n, inside the schedule or past its end.
    bool ShouldShow(uint64_t n) const;

private:
    struct Band {
        uint64_t lo = 0;  // exclusive
        uint64_t hi = 0;  // inclusive
        uint64_t interval = 0;
    };
    static std::optional<std::vector<std::vector<uint64_t>>> Decode(std::string_view text);
    std::vector<Band> bands_;
    uint64_t end_ = 0;
};
