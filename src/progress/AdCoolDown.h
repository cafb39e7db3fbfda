#pragma once
// The time of the last rewarded ad of a screen, kept in a stored setting as the culture's
// date-time text, and the countdown texts shown while the next one waits.
#include <optional>
#include <string>

#include "core/DateTime.h"

namespace AdCoolDown {
// The stored time; nullopt when the setting is empty or does not read (logged, naming the text).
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
