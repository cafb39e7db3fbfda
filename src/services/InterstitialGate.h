#pragma once
// The game-over interstitial gate: counts every call in the progress record's counter and shows an
// interstitial when the schedule says so. Ends in EndViewAds alone, or in StartViewAds and, when
// the ad is over, EndViewAds.
#include <cstdint>
#include <string>
#include <vector>

#include "services/InterstitialSchedule.h"

class InterstitialGate {
public:
    // `userDieCount` is the progress record's counter; it is advanced by one.
    static void ViewInterstitail(uint64_t& userDieCount);
    // The schedule in use, rebuilt whenever the remote configuration's value changes.
    static const InterstitialSchedule& Schedule();
    // Builds the schedule from a pacing text at once; false when a pair too short ended the build.
    static bool Rebuild(const std::string& adFrequency);
    // Gate calls (1-based, this process) that chose to show an interstitial (the headless report).
    static inline std::vector<uint64_t> shownAtCalls;

private:
    static inline InterstitialSchedule schedule_;
    static inline std::string builtFrom_;
};
