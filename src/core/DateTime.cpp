/*
 * Converts between tick counts, calendar dates, Unix seconds and local time. Two free functions
 * map a date to a day number and back, and the members scale that by the ticks in a day. The Unix
 * conversions shift by the days between the two origins, and local time adds the system's zone
 * offset.
 */
#include "core/DateTime.h"

#include <chrono>
#include <ctime>

namespace {
constexpr int64_t kUnixEpochDays = 719162;  // 0001-01-01 to 1970-01-01

// Offset of local time from UTC at the given UTC instant, in seconds.
int64_t LocalOffsetSeconds(std::time_t utc) {
    std::tm local{};
    localtime_r(&utc, &local);
    return local.tm_gmtoff;
}
}  // namespace

// Howard Hinnant's civil-date algorithms, shifted to a 0001-01-01 origin.
int64_t DaysFromCivil(int y, int m, int d) {
    // Counting years from March puts the leap day last, so it never shifts the months before it.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from 1 March: 1 March gives 0, 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + kUnixEpochDays;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    int64_t z = days - kUnixEpochDays + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes leap days before dividing: day 1460 is a leap day still in year 3, but 1460 / 365
    // would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so day 306 gives 10, which is January and belongs to the next
    // calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Checks no ranges: the parts are added up, so hour 24 lands on the next day's midnight.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int64_t fraction,
                             Kind kind) {
    const int64_t days = DaysFromCivil(year, month, day);
    return {days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond + fraction, kind};
}

DateTime DateTime::FromUnixSeconds(double seconds, Kind kind) {
    return {kUnixEpochDays * kTicksPerDay + static_cast<int64_t>(seconds * kTicksPerSecond), kind};
}

std::optional<DateTime> DateTime::TryFromUnixSeconds(double seconds, Kind kind) {
    // The range is tested in double because converting a double too large for int64_t is
    // undefined.
    const double ticks = static_cast<double>(kUnixEpochDays * kTicksPerDay) + seconds * kTicksPerSecond;
    if (!(ticks >= 0.0 && ticks <= static_cast<double>(kMaxTicks))) return std::nullopt;  // NaN fails too
    return FromUnixSeconds(seconds, kind);
}

double DateTime::ToUnixSeconds() const {
    return static_cast<double>(ticks - kUnixEpochDays * kTicksPerDay) / kTicksPerSecond;
}

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return {kUnixEpochDays * kTicksPerDay + ns / 100, Kind::Utc};
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::ToLocalTime() const {
    // An unspecified time already counts as local, so only its marking changes.
    if (kind == Kind::Local || kind == Kind::Unspecified) return {ticks, Kind::Local};
    const auto utc = static_cast<std::time_t>(ToUnixSeconds());
    // The offset is added to the full tick count, which keeps the fraction of a second.
    return {ticks + LocalOffsetSeconds(utc) * kTicksPerSecond, Kind::Local};
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == Kind::Utc) return *this;
    // Estimate with the offset at the same wall time, which is right outside DST switches.
    const auto approx = static_cast<std::time_t>(ToUnixSeconds());
    return {ticks - LocalOffsetSeconds(approx) * kTicksPerSecond, Kind::Utc};
}

// This and the next two getters each run the whole date conversion and keep one part.
int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return d;
}
