/*
 * Keeps the moment of a last ad as text under a settings key and works out the wait from it.
 * StoreNow writes the moment, LastAdTime reads it back and passes it through NotAfter, and
 * NextAllowed adds the cool-down; SecondsUntil and HoursMinutesSeconds turn the result into a
 * countdown. Nothing is cached here, so each LastAdTime call goes back to the settings.
 */
#include "progress/AdCoolDown.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/Culture.h"
#include "core/TimeUtils.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace AdCoolDown {

DateTime NotAfter(const DateTime& last, const DateTime& now, const std::string& what) {
    if (last <= now) return last;
    LOG_WARN("{}: the last ad time {} lies ahead of the clock ({}); counted from now", what,
             Culture::FormatDateTime(last), Culture::FormatDateTime(now));
    return now;
}

int32_t SecondsLeft(const DateTime& last, const DateTime& now, double chargeSeconds) {
    const double charge = std::clamp(chargeSeconds, 0.0, static_cast<double>(INT32_MAX));
    const double left = charge - std::max(0.0, now.SecondsSince(last));
    // The fraction is cut off: 199.5 seconds left gives 199, and the last part of a second already
    // gives 0.
    return left > 0.0 ? static_cast<int32_t>(left) : 0;
}

std::optional<DateTime> LastAdTime(const std::string& key, const DateTime& now) {
    const std::string text = PlayerPrefs::GetString(key, "");
    if (text.empty()) return std::nullopt;
    auto parsed = Culture::ParseDateTime(text);
    if (!parsed) {
        LOG_WARN("{}: the stored ad time '{}' does not read; the ad is available", key, text);
        return parsed;
    }
    const DateTime last = NotAfter(*parsed, now, key);
    // Without writing it back, a time ahead of the clock would be read as a new now each time and
    // the wait would not shrink.
    if (last != *parsed) PlayerPrefs::SetString(key, Culture::FormatDateTime(last));  // once, not at every read
    return last;
}

std::optional<DateTime> LastAdTime(const std::string& key) { return LastAdTime(key, TimeUtils::NOW()); }

DateTime StoreNow(const std::string& key) {
    const DateTime now = TimeUtils::NOW();
    PlayerPrefs::SetString(key, Culture::FormatDateTime(now));
    return now;
}

std::optional<DateTime> NextAllowed(const std::string& key, int chargeSeconds) {
    auto last = LastAdTime(key);
    if (!last) return std::nullopt;
    return last->AddSeconds(chargeSeconds);
}

double SecondsUntil(const std::optional<DateTime>& next) {
    if (!next) return 0.0;
    // Stored texts carry no zone mark; both sides are the game clock's local time.
    return static_cast<double>(next->ticks - TimeUtils::NOW().ticks) / DateTime::kTicksPerSecond;
}

std::string HoursMinutesSeconds(double secondsLeft) {
    // Hours are not wrapped into days: 3725.9 seconds give 01:02:05 and 90000 give 25:00:00.
    const long long s = secondsLeft > 0 ? static_cast<long long>(std::floor(secondsLeft)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

}  // namespace AdCoolDown
