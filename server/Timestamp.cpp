#include "Timestamp.h"

#include "core/DateTime.h"
#include "core/KpJson.h"

namespace {
const int64_t kEpochTicks = DaysFromCivil(1970, 1, 1) * DateTime::kTicksPerDay;
constexpr int64_t kTicksPerMs = DateTime::kTicksPerSecond / 1000;
}  // namespace

std::optional<int64_t> ParseTimestamp(std::string_view text) {
    // "YYYY-MM-DDTHH:MM:SS", then "Z" or "." with one to seven digits and "Z".
    if (text.size() < 20 || text.size() == 21 || text.size() > 28 || text[10] != 'T' || text.back() != 'Z' ||
        (text.size() > 20 && text[19] != '.'))
        return std::nullopt;
    auto value = kp::ParseIsoDate(text);
    if (!value || value->kind != DateTime::Kind::Utc) return std::nullopt;
    // The reader rolls a day past the month's end over into the next month; written back, such a
    // date no longer reads as it was sent.
    if (kp::FormatIsoDate(*value).compare(0, 19, text.substr(0, 19)) != 0) return std::nullopt;
    return (value->ticks - kEpochTicks) / kTicksPerMs;
}

std::string FormatTimestamp(int64_t ms) {
    return kp::FormatIsoDate(DateTime{kEpochTicks + ms * kTicksPerMs, DateTime::Kind::Utc});
}
