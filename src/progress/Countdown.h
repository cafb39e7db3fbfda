#pragma once
// "HH:MM:SS" of a count of seconds, as the calendar's and the free-coin slot's countdowns show it.
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string FormatCountdown(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}
