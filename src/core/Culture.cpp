/*
 * Turns numbers and dates into Korean-style text and reads such text back. The parsers trim white
 * space first and must then use up the whole rest, so malformed input gives nullopt and not a
 * partial value. Decimal text of either precision goes through one template, while dates are eaten
 * from the front of a view, piece by piece.
 */
#include "core/Culture.h"

#include "engine/StdCompat.h"

#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
constexpr std::string_view kAm = "오전";
constexpr std::string_view kPm = "오후";

// A comma follows a digit when a non-zero multiple of three digits remains: in "1234567" after the
// 1 (six left) and the 4 (three left). A sign would count as a digit, "-123" becoming "-,123", so
// callers pass the magnitude and add the sign afterwards.
std::string GroupThousands(std::string digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        if ((n - i - 1) % 3 == 0 && i + 1 < n) out.push_back(',');
    }
    return out;
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

// The digits after an optional "+" (a "-" stays for from_chars); null when nothing is left.
const char* NumberStart(const std::string& s) {
    if (s.empty()) return nullptr;
    if (s[0] != '+') return s.data();
    // With the plus skipped, "+-5" would otherwise be read as -5.
    if (s.size() == 1 || s[1] == '-') return nullptr;
    return s.data() + 1;
}

std::string StripGroups(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ',') out.push_back(c);
    return out;
}

// A number from_chars found out of range: its value when it lies below the smallest double
// (tiny or 0), nullopt when it lies beyond the largest.
std::optional<double> Underflowed(const char* begin) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const double d = strtod_l(begin, nullptr, c);
    // The magnitude tells the two range errors apart: "1e999" becomes infinite and is refused,
    // "1e-999" becomes 0 and is kept. For a float, 1e39 is still a finite double, so the test
    // against 1 refuses it.
    if (!std::isfinite(d) || std::fabs(d) >= 1) return std::nullopt;
    return d;
}

// A decimal number of type T: nullopt when malformed or beyond T's range; below T's smallest
// it reads as the nearest value (0 or tiny).
template <typename T>
std::optional<T> ParseDecimal(std::string_view text) {
    const std::string s = StripGroups(Trim(text));
    const char* begin = NumberStart(s);
    if (!begin) return std::nullopt;
    T v = 0;
    auto [ptr, ec] = stdx::from_chars(begin, s.data() + s.size(), v);
    // Checked before the range error, so trailing text as in "1e999x" counts as malformed whatever
    // the size of the number.
    if (ptr != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        const auto d = Underflowed(begin);
        if (!d) return std::nullopt;
        return static_cast<T>(*d);
    }
    if (ec != std::errc{} || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Leaves the view and the output untouched when no digit leads. The callers' limits of 4 and 2
// digits keep the value within int.
bool ReadInt(std::string_view& s, int& out, size_t maxDigits) {
    size_t n = 0;
    while (n < s.size() && n < maxDigits && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0) return false;
    std::from_chars(s.data(), s.data() + n, out);
    s.remove_prefix(n);
    return true;
}

// Consumes the character only on a match, so a failed call can also serve as a test for an
// optional part.
bool Expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}
}  // namespace

namespace Culture {

std::string FormatNumber(int64_t value) {
    const bool negative = value < 0;
    // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit the
    // signed type.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string s = GroupThousands(std::to_string(magnitude));
    return negative ? "-" + s : s;
}

std::string FormatNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.*f", std::max(0, decimals), std::fabs(value));
    std::string s(buf);
    const size_t dot = s.find('.');
    std::string whole = GroupThousands(s.substr(0, dot));
    std::string frac = dot == std::string::npos ? "" : s.substr(dot);
    // The sign depends on the rounded digits: -0.004 with two decimals gives "0.00", not "-0.00".
    const bool negative = value < 0 && (whole != "0" || frac.find_first_not_of(".0") != std::string::npos);
    return (negative ? "-" : "") + whole + frac;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    const std::string s(Trim(text));
    const char* begin = NumberStart(s);
    if (!begin) return std::nullopt;
    int64_t v = 0;
    auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), v);
    if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> ParseNumber(std::string_view text) { return ParseDecimal<double>(text); }

std::optional<float> ParseFloat(std::string_view text) { return ParseDecimal<float>(text); }

std::string FormatDate(const DateTime& v) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d", v.Year(), v.Month(), v.Day());
    return buf;
}

std::string FormatDateTime(const DateTime& v) {
    const int h = v.Hour();
    // Hours 0 and 12 both show as 12, and 23 shows as 11.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    char buf[48];
    std::snprintf(buf, sizeof(buf), " %d:%02d:%02d", h12, v.Minute(), v.Second());
    return FormatDate(v) + " " + std::string(h < 12 ? kAm : kPm) + buf;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    std::string_view s = Trim(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!ReadInt(s, y, 4) || !Expect(s, '-') || !ReadInt(s, mo, 2) || !Expect(s, '-') || !ReadInt(s, d, 2))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 1) return std::nullopt;
    s = Trim(s);
    if (!s.empty()) {
        int meridiem = -1;  // -1: 24-hour clock
        if (s.substr(0, kAm.size()) == kAm) meridiem = 0;
        if (s.substr(0, kPm.size()) == kPm) meridiem = 1;
        // Both markers have the same byte length, so one size strips either.
        if (meridiem >= 0) s = Trim(s.substr(kAm.size()));
        if (!ReadInt(s, h, 2) || !Expect(s, ':') || !ReadInt(s, mi, 2)) return std::nullopt;
        // Seconds may be missing and stay 0, but a second colon must be followed by digits.
        if (Expect(s, ':') && !ReadInt(s, sec, 2)) return std::nullopt;
        if (!Trim(s).empty()) return std::nullopt;
        if (meridiem >= 0) {
            if (h < 1 || h > 12) return std::nullopt;
            // The remainder turns 12 into 0 first, so 12 in the morning is hour 0, 12 in the
            // afternoon 12, and 11 in the afternoon 23.
            h = (h % 12) + (meridiem == 1 ? 12 : 0);
        }
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
    }
    return DateTime::FromParts(y, mo, d, h, mi, sec);
}

}  // namespace Culture

namespace Culture {
std::string FillFormat(std::string format, std::string_view value) {
    // The search resumes behind the inserted text, so a value that itself contains "{0}" cannot
    // loop forever.
    for (size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", at + value.size()))
        format.replace(at, 3, value);
    return format;
}
}  // namespace Culture
