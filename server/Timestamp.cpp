#include "Timestamp.h"

#include <chrono>
#include <cstdio>

namespace {
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
}  // namespace

std::optional<int64_t> ParseTimestamp(std::string_view s) {
    int y, mo, d, h, mi, sec, ms = 0;
    if (!Digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
        s[16] != ':' || !Digits(s, 17, 2, sec))
        return std::nullopt;
    size_t at = 19;
    if (s[at] == '.') {
        if (!Digits(s, at + 1, 3, ms)) return std::nullopt;
        at += 4;
    }
    if (at + 1 != s.size() || s[at] != 'Z') return std::nullopt;
    using namespace std::chrono;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    int64_t days = sys_days(date).time_since_epoch().count();
    return ((days * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL + ms;
}

std::string FormatTimestamp(int64_t ms) {
    using namespace std::chrono;
    sys_time<milliseconds> t{milliseconds{ms}};
    auto days = floor<std::chrono::days>(t);
    year_month_day date{days};
    hh_mm_ss<milliseconds> time{t - days};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return buf;
}
