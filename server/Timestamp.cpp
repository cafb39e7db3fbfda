/*
 * Converts between ISO text and epoch milliseconds by way of DateTime ticks: parsing moves the
 * time to UTC and subtracts the ticks of 1970-01-01, dropping any fraction below a millisecond,
 * and formatting adds them back.
 */
#include "Timestamp.h"

#include "core/DateTime.h"
#include "core/KpJson.h"

namespace {
const int64_t kEpochTicks = DaysFromCivil(1970, 1, 1) * DateTime::kTicksPerDay;
constexpr int64_t kTicksPerMs = DateTime::kTicksPerSecond / 1000;
}  // namespace

std::optional<int64_t> ParseTimestamp(std::string_view text) {
    auto value = kp::ParseIsoDate(text);
    if (!value || value->kind == DateTime::Kind::Unspecified) return std::nullopt;
    const DateTime utc = value->kind == DateTime::Kind::Utc ? *value : value->ToUniversalTime();
    return (utc.ticks - kEpochTicks) / kTicksPerMs;
}

std::string FormatTimestamp(int64_t ms) {
    return kp::FormatIsoDate(DateTime{kEpochTicks + ms * kTicksPerMs, DateTime::Kind::Utc});
}
