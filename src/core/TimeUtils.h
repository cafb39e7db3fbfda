#pragma once
// The game clock. It trusts a web server's "date" header over the device clock: once a sync
// succeeds the clock runs on real time from the server's time, unaffected by changes of the
// device clock. Until then the device clock stands in. Times are local standard time (base UTC
// offset, no daylight saving) marked as UTC, as the progress record stores them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/DateTime.h"
#include "engine/Routine.h"

class TimeUtils {
public:
    // Date and time of the last sync (local standard time) and the real seconds since start then.
    static inline DateTime dateTime{};
    static inline double stopWatch = 0.0;
    static inline bool firstCall = false;  // a time base exists

    // The game clock now.
    static DateTime NOW();
    // The device clock now, in the device's local time (daylight saving included): reminder hours.
    static DateTime DeviceNow();
    // The game clock's moment in the device's local time (daylight saving included): the calendar's
    // one clock, so its day changes at local midnight and no device-clock change is seen mid-session.
    static DateTime LocalNow();
    // The device zone's real UTC offset at a UTC moment (daylight saving included), in seconds.
    static int64_t LocalOffsetAt(const DateTime& utc);
    // Seconds added to both clocks (--clock-offset, or the stored setting "ClockOffset"): a day
    // change can be played through without waiting for midnight.
    static inline double offsetSeconds = 0.0;
    // The device time zone's base UTC offset, in seconds.
    static int64_t tz();

    // The clock sync routine: GET the time server, read its "date" header, retry every 2 s of
    // real time for as long as it takes. Ends at once when no time server is set.
    static Routine getUtcTime();
    // "Sun, 06 Nov 1994 08:49:37 GMT" (and the older HTTP forms) → UTC; nullopt when unreadable.
    static std::optional<DateTime> ParseHttpDate(const std::string& text);

    // The time server ("host" or "host:port"): the --time-server flag, else the stored setting
    // "TimeServer", else kDefaultTimeServer. Empty disables the sync.
    static std::string TimeServer();
    static constexpr const char* kDefaultTimeServer = "";
    // An answer of the online services server: with no time server set, its "date" header gives
    // the time base (the first readable one of the process).
    static void SyncFromServicesDate(const std::optional<std::string>& dateHeader);
    static inline bool servicesSynced = false;
    static constexpr double kRetrySeconds = 2.0;
    static inline std::string serverOverride;

    // Stand-ins for the device clock and zone (tests).
    static inline std::function<DateTime()> deviceUtcNow;
    static inline std::optional<int64_t> tzOverride;
    static inline std::function<int64_t(const DateTime& utc)> localOffsetOverride;  // else tzOverride, else the zone
    // Forgets the time base and the stand-ins.
    static void ResetForTests();

private:
    static inline uint64_t requestSerial_ = 0;   // the sync request the routine waits for
    static inline uint64_t answeredSerial_ = 0;
    static inline std::optional<DateTime> answer_;  // the server's UTC time, when it gave one
    static inline std::string answerError_;
};
