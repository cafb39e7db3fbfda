#pragma once
// The time of the last rewarded ad of a screen, kept in a stored setting as the culture's
// date-time text, and the countdown texts shown while the next one waits.
#include <cstdint>
#include <optional>
#include <string>

#include "core/DateTime.h"

namespace AdCoolDown {
// The one rule for every last-ad time read from storage: one later than the clock (a clock wound
// back, a damaged record) counts as the clock's now, so no wait is ever longer than one cool-down.
// `what` names the value in the log line.
DateTime NotAfter(const DateTime& last, const DateTime& now, const std::string& what);
// Whole seconds left of a cool-down of `chargeSeconds` begun at `last` (read by NotAfter), in
// [0, chargeSeconds]: never negative, never beyond an int32.
int32_t SecondsLeft(const DateTime& last, const DateTime& now, double chargeSeconds);

// The stored time by the rule above (a later one is stored back as `now`); nullopt when the
// setting is empty or does not read (logged, naming the text).
std::optional<DateTime> LastAdTime(const std::string& key, const DateTime& now);
// The same on the game clock.
std::optional<DateTime> LastAdTime(const std::string& key);
// Stores the game clock now under `key` and returns it.
DateTime StoreNow(const std::string& key);
// When the next ad is allowed: the stored time plus `chargeSeconds`; nullopt means now.
std::optional<DateTime> NextAllowed(const std::string& key, int chargeSeconds);
// Seconds until `next` from the game clock; 0 or less means it has come.
double SecondsUntil(const std::optional<DateTime>& next);
// "{0:D2}:{1:D2}:{2:D2}" of whole hours, minutes and seconds left (0 or less: "00:00:00").
std::string HoursMinutesSeconds(double secondsLeft);
}  // namespace AdCoolDown
