/*
 * Keeps a time base, made of a date and the real-time reading at which it was taken, and derives
 * the current time by adding the real seconds elapsed since. The base comes from the device clock
 * on first use, and is replaced when the sync routine or an online services answer supplies a
 * server date. Stored times carry the base zone offset without daylight saving, so the calendar
 * view first takes that offset off and then adds the one in force at that moment. The sync routine
 * and its request callback share static fields, matched by a serial number.
 */
#include "core/TimeUtils.h"

#include <ctime>

#include "core/KpUtil.h"
#include "core/WebRequest.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"

int64_t TimeUtils::tz() {
    if (tzOverride) return *tzOverride;
    tzset();
    return -static_cast<int64_t>(timezone);  // POSIX: seconds west of UTC, standard time
}

DateTime TimeUtils::NOW() {
    // A sync also sets this flag, so the device clock is read only when no base exists yet.
    if (!firstCall) {
        firstCall = true;
        stopWatch = Time::realtimeSinceStartup();
        dateTime = KpUtil::GetTime().AddSeconds(static_cast<double>(tz()));
    }
    // A base of 17:00:00 taken at reading 50 gives 17:02:00 at reading 170.
    return dateTime.AddSeconds(Time::realtimeSinceStartup() - stopWatch);
}

int64_t TimeUtils::LocalOffsetAt(const DateTime& utc) {
    if (localOffsetOverride) return localOffsetOverride(utc);
    if (tzOverride) return *tzOverride;
    tzset();
    const DateTime moment{utc.ticks, DateTime::Kind::Utc};
    // Converting the same moment and subtracting gives the offset with daylight saving, which tz()
    // leaves out.
    return (moment.ToLocalTime().ticks - moment.ticks) / DateTime::kTicksPerSecond;
}

DateTime TimeUtils::DeviceNow() {
    const DateTime utc = KpUtil::GetTime();
    return utc.AddSeconds(static_cast<double>(LocalOffsetAt(utc)));
}

DateTime TimeUtils::LocalNow() {
    // NOW() includes tz(), so it must come off before the zone is asked about a UTC moment; with a
    // base of 3600 s and summer time in force, 3600 is removed and 7200 added.
    const DateTime utc = NOW().AddSeconds(-static_cast<double>(tz()));
    return utc.AddSeconds(static_cast<double>(LocalOffsetAt(utc)));
}

std::string TimeUtils::TimeServer() {
    if (!serverOverride.empty()) return serverOverride;
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey("TimeServer")) return PlayerPrefs::GetString("TimeServer");
    return kDefaultTimeServer;
}

std::optional<DateTime> TimeUtils::ParseHttpDate(const std::string& text) {
    const auto t = WebRequest::ParseHttpDate(text);
    if (!t) return std::nullopt;
    // A year past 9999 is no date the game can hold; it counts as no header at all.
    return DateTime::TryFromUnixSeconds(static_cast<double>(*t), DateTime::Kind::Utc);
}

void TimeUtils::SyncFromServicesDate(const std::optional<std::string>& dateHeader) {
    // A configured time server takes precedence, and after one success later headers are ignored.
    // An unreadable header leaves the flag unset, so the next answer can still set the base.
    if (servicesSynced || !dateHeader || !TimeServer().empty()) return;
    auto utc = ParseHttpDate(*dateHeader);
    if (!utc) return;
    dateTime = utc->AddSeconds(static_cast<double>(tz()) + offsetSeconds);
    stopWatch = Time::realtimeSinceStartup();
    firstCall = true;
    servicesSynced = true;
    LOG_INFO("clock: synchronised with the online services server");
}

Routine TimeUtils::getUtcTime() {
    bool failureLogged = false;
    for (;;) {
        // Read again on each round, so a changed setting applies at the next retry and an emptied
        // one ends the routine.
        const std::string server = TimeServer();
        if (server.empty()) {
            LOG_INFO("clock: no time server set; the device clock stands in");
            co_return;
        }
        const std::string url = "http://" + server + "/";
        // Each request gets a new serial, which makes the callbacks of all earlier requests stale.
        const uint64_t serial = ++requestSerial_;
        WebRequestOptions options;
        options.timeoutMs = 10000;
        options.keepBody = false;
        WebRequest::Get(url, options, [serial](WebResponse r) {
            if (serial != requestSerial_) return;  // an answer for a routine that is gone
            answer_.reset();
            answerError_.clear();
            if (auto date = r.Header("date"); r.transferOk && date) {
                answer_ = ParseHttpDate(*date);
                if (!answer_) answerError_ = "unreadable date header '" + *date + "'";
            } else {
                answerError_ = r.transferOk ? "no date header" : r.Describe();
            }
            // Set last, once the result fields are filled, because this is what the waiting
            // routine checks; failures set it too, so the wait ends either way.
            answeredSerial_ = serial;
        });
        co_await Until{[serial] { return answeredSerial_ == serial; }};

        if (answer_) {
            dateTime = answer_->AddSeconds(static_cast<double>(tz()) + offsetSeconds);
            stopWatch = Time::realtimeSinceStartup();
            firstCall = true;
            LOG_INFO("clock: synchronised with {}", server);
            co_return;
        }
        // Only the first failure is a warning; repeats go to the debug log, since the loop may
        // retry indefinitely.
        if (!failureLogged) {
            LOG_WARN("clock: GET {} failed ({}); the device clock stands in, retrying every {} s", url, answerError_,
                     kRetrySeconds);
            failureLogged = true;
        } else {
            LOG_DEBUG("clock: GET {} failed ({})", url, answerError_);
        }
        co_await RealSeconds{kRetrySeconds};
    }
}

void TimeUtils::ResetForTests() {
    dateTime = {};
    stopWatch = 0.0;
    firstCall = false;
    servicesSynced = false;
    serverOverride.clear();
    deviceUtcNow = nullptr;
    tzOverride.reset();
    localOffsetOverride = nullptr;
    offsetSeconds = 0.0;
    ++requestSerial_;  // answers still on their way are dropped
    answer_.reset();
}
