/*
 * Reads and writes floating-point text through the C library where the standard library has no
 * from_chars or to_chars for these types. Reading first measures the number by the from_chars
 * grammar, then hands exactly those characters to the C-locale parser. Writing tries growing
 * precisions and reads each attempt back through that parser until the value returns unchanged.
 * Either half drops out when its macro is defined.
 */
#include "engine/StdCompat.h"

#if !defined(SKYHOP_STD_FLOAT_FROM_CHARS) || !defined(SKYHOP_STD_FLOAT_TO_CHARS)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// The unnamed second argument only picks the overload: a float goes through strtof_l, as parsing
// to double and then narrowing could round twice.
double ReadBack(const char* text, double) { return strtod_l(text, nullptr, CLocale()); }
float ReadBack(const char* text, float) { return strtof_l(text, nullptr, CLocale()); }
}  // namespace
#endif

#if !defined(SKYHOP_STD_FLOAT_FROM_CHARS)
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

// Where the longest number that from_chars accepts ends; `first` when there is none.
const char* NumberEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (StartsWithWord(p, last, "infinity")) return p + 8;
    if (StartsWithWord(p, last, "inf")) return p + 3;
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            // A bracketed tail counts only when it is closed: "nan(a1)" is taken whole, while
            // "nan(a1" ends after "nan".
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
            if (q != last && *q == ')') return q + 1;
        }
        return p;
    }
    bool digits = false;
    while (p != last && IsDigit(*p)) ++p, digits = true;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) ++p, digits = true;
    }
    if (!digits) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        // p moves past the exponent only if a digit follows, so "2e+" ends after "2".
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        if (e != last && IsDigit(*e)) {
            while (e != last && IsDigit(*e)) ++e;
            p = e;
        }
    }
    return p;
}

template <typename T>
stdx::from_chars_result FromChars(const char* first, const char* last, T& value) {
    const char* end = NumberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    // The parser needs a terminating NUL, and the cut keeps it from reading on: "0x10" ends after
    // "0" here, though strtod would take it as hex.
    const std::string text(first, end);
    errno = 0;
    const T v = ReadBack(text.c_str(), T{});
    // ERANGE may also be set for a subnormal result, which is kept; only infinity and zero are
    // refused.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc{}};
}
}  // namespace

namespace stdx {
from_chars_result from_chars(const char* first, const char* last, double& value) { return FromChars(first, last, value); }
from_chars_result from_chars(const char* first, const char* last, float& value) { return FromChars(first, last, value); }
}  // namespace stdx
#endif

#if !defined(SKYHOP_STD_FLOAT_TO_CHARS)
namespace {
// The shortest "%.Ne" that reads back exactly; a correctly rounded printf makes that the
// nearest of its length, which is what to_chars picks.
template <typename T>
stdx::to_chars_result ToCharsScientific(char* first, char* last, T value, int maxPrecision) {
    char buf[64];
    int n = 0;
    for (int precision = 0; precision <= maxPrecision; ++precision) {
        n = std::snprintf(buf, sizeof(buf), "%.*e", precision, static_cast<double>(value));
        for (int i = 0; i < n; ++i)
            if (buf[i] == ',') buf[i] = '.';  // a locale's decimal comma
        // NaN never equals itself, so non-finite values stop at the first try.
        if (!std::isfinite(value) || ReadBack(buf, T{}) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc{}};
}
}  // namespace

namespace stdx {
to_chars_result to_chars(char* first, char* last, float value, chars_format) {
    // Precision 8 means 9 significant digits, enough to tell any two floats apart; double needs
    // 17, hence the 16 below.
    return ToCharsScientific(first, last, value, 8);
}
to_chars_result to_chars(char* first, char* last, double value, chars_format) {
    return ToCharsScientific(first, last, value, 16);
}
}  // namespace stdx
#endif
