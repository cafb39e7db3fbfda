#pragma once
// A calendar date and time in 100-nanosecond ticks since 0001-01-01 00:00, with a kind that
// marks it as UTC, local or unspecified (the kind is a marking; nothing converts on its own).
#include <cstdint>
#include <optional>
#include <string>

struct DateTime {
    enum class Kind : uint8_t { Unspecified, Utc, Local };
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    static DateTime MinValue() { return {}; }
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int64_t fractionTicks = 0, Kind kind = Kind::Unspecified);
    // 9999-12-31 23:59:59.9999999, the last moment a date of the game can name.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

    // From seconds since 1970-01-01 UTC.
    static DateTime FromUnixSeconds(double seconds, Kind kind = Kind::Utc);
    // The same for outside input: nullopt before 0001-01-01, after 9999-12-31 or for no number.
    static std::optional<DateTime> TryFromUnixSeconds(double seconds, Kind kind = Kind::Utc);
    static DateTime UtcNow();
    static DateTime Now();  // local time of this machine

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks / (3600 * kTicksPerSecond)) % 24); }
    int Minute() const { return static_cast<int>((ticks / (60 * kTicksPerSecond)) % 60); }
    int Second() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }
    int64_t FractionTicks() const { return ticks % kTicksPerSecond; }
    DateTime Date() const { return {ticks - ticks % kTicksPerDay, kind}; }
    double ToUnixSeconds() const;

    DateTime AddSeconds(double s) const { return {ticks + static_cast<int64_t>(s * kTicksPerSecond), kind}; }
    DateTime AddDays(double d) const { return {ticks + static_cast<int64_t>(d * kTicksPerDay), kind}; }
    double SecondsSince(const DateTime& earlier) const {
        return static_cast<double>(ticks - earlier.ticks) / kTicksPerSecond;
    }
    // Converts between the machine's local time and UTC (Unspecified counts as local).
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
};

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);
