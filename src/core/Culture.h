#pragma once
// The game's fixed culture for its own number and date text: Korean (Korea), locale id 1042.
// Never the process locale, so stored date strings read back the same on every device.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace Culture {
constexpr int kLocaleId = 1042;
constexpr std::string_view kName = "ko-KR";

// 1234567 → "1,234,567" (thousands separators, no decimals).
std::string FormatNumber(int64_t value);
// Fixed decimals with a "." point and thousands separators.
std::string FormatNumber(double value, int decimals);
// A caption's format text with every "{0}" replaced by `value`.
std::string FillFormat(std::string format, std::string_view value);
// Leading and trailing white space (space, tab, line breaks) is ignored by every parser here.
// Integers with an optional sign (no thousands separators); nullopt when malformed or out of range.
std::optional<int64_t> ParseInteger(std::string_view text);
// Decimal numbers, thousands separators allowed; nullopt when malformed or not finite.
std::optional<double> ParseNumber(std::string_view text);
// As ParseNumber, for a single-precision value: nullopt beyond float range.
std::optional<float> ParseFloat(std::string_view text);
// The culture's general date and time: "2026-12-22 오후 11:10:06".
std::string FormatDateTime(const DateTime& value);
// "yyyy-MM-dd" alone.
std::string FormatDate(const DateTime& value);
// Reads the general form above (and "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"); kind Unspecified.
std::optional<DateTime> ParseDateTime(std::string_view text);
}  // namespace Culture
