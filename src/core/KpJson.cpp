#include "core/KpJson.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Culture.h"
#include "engine/StdCompat.h"

namespace kp {

const KpDoc* FindKey(const KpDoc& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    if (auto it = object.find(std::string(key)); it != object.end()) return &*it;
    // Of several keys that differ only in case, the first in document order wins.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), key)) return &*it;
    return nullptr;
}

const KpDoc* FindMemberKey(const KpDoc& object, std::string_view key, const std::vector<std::string_view>& names) {
    if (!object.is_object()) return nullptr;
    if (auto it = object.find(std::string(key)); it != object.end()) return &*it;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!EqualsNoCase(it.key(), key)) continue;
        bool namesAnother = false;
        // A key spelled exactly like another member is passed over and the scan goes on. With
        // members "installDate" and "InstallDate", a key "INSTALLDATE" can still be taken for the
        // first.
        for (std::string_view n : names) namesAnother = namesAnother || (n != key && n == it.key());
        if (!namesAnother) return &*it;
    }
    return nullptr;
}

std::optional<int64_t> IntegerOf(const KpDoc& j) {
    // The library's is_number_integer is also true for unsigned values, so these are excluded here
    // and range-checked below.
    if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<int64_t>();
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (j.is_number_float()) {
        const double f = j.get<double>();
        // Only whole values pass: 3.0 reads as 3, while 3.5 is refused. The 9.0e18 limit stays
        // under 2^63 (about 9.22e18), beyond which the cast would be undefined.
        if (!std::isfinite(f) || std::floor(f) != f || std::fabs(f) > 9.0e18) return std::nullopt;
        return static_cast<int64_t>(f);
    }
    if (j.is_string()) return Culture::ParseInteger(j.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<uint64_t> UnsignedOf(const KpDoc& j) {
    if (j.is_number_unsigned()) return j.get<uint64_t>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        uint64_t v = 0;
        // Parsed directly first, because text above the signed 64-bit maximum could not come
        // through IntegerOf. The whole text must be consumed; otherwise IntegerOf gets its turn.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc{} && p == s.data() + s.size()) return v;
    }
    auto i = IntegerOf(j);
    if (!i || *i < 0) return std::nullopt;
    return static_cast<uint64_t>(*i);
}

std::optional<float> FloatOf(const KpDoc& j) {
    if (j.is_number_float()) return NarrowToFloat(j.get<double>());
    // Must come before the signed test, which unsigned values pass too; a value above the signed
    // maximum would turn negative there.
    if (j.is_number_unsigned()) return static_cast<float>(j.get<uint64_t>());
    if (j.is_number_integer()) return static_cast<float>(j.get<int64_t>());
    if (!j.is_string()) return std::nullopt;
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    return Culture::ParseFloat(s);
}

float NarrowToFloat(double d) {
    if (d != d) return std::numeric_limits<float>::quiet_NaN();
    constexpr double kMax = std::numeric_limits<float>::max();
    // Halfway between the largest float and 2^128: from there on the nearest float is infinity.
    constexpr double kOverflow = 340282356779733661637539395458142568448.0;
    const double m = std::fabs(d);
    if (m <= kMax) return static_cast<float>(d);
    // 3.4028235e38 is just above the largest float but below the halfway point, so it becomes the
    // largest float; 3.5e38 becomes infinity.
    const float out = m < kOverflow ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    return d < 0 ? -out : out;
}

// Takes the shortest scientific form apart into sign, digits and exponent, then lays these out
// again. For 123.5 the form is "1.235e+02": digits "1235" and exponent 2 put three digits before
// the point.
std::string FloatText(float value) {
    char buf[64];
    auto [end, ec] = stdx::to_chars(buf, buf + sizeof(buf), value, stdx::chars_format::scientific);
    if (ec != std::errc{}) return "0.0";
    const std::string_view sci(buf, static_cast<size_t>(end - buf));  // "-d.ddde+XX", shortest
    const bool negative = sci.front() == '-';
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a '+' is stepped over.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    // The limit for plain notation depends on the digit count: 1E+07 has one digit and turns
    // scientific at exponent 7, while 16777216 has eight and stays "16777216.0".
    const int precision = digits.size() <= 7 ? 7 : 9;
    std::string out = negative ? "-" : "";
    if (exponent >= precision || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof(e), "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + e;
    }
    // The exponent gives the zeros after the point: digits "15" with exponent -3 get two, making
    // "0.0015".
    if (exponent < 0) return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t whole = static_cast<size_t>(exponent) + 1;
    // Too few digits for the whole part are filled up with zeros: "12" with exponent 3 becomes
    // "1200.0".
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0') + ".0";
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

namespace {
// Walks objects and arrays itself so that nested floats get their short form too; other scalars
// are left to the library's dump.
void DumpTo(const KpDoc& j, std::string& out) {
    // Invalid UTF-8 is written as a replacement character; the library's default handler would
    // throw.
    constexpr auto kReplace = nlohmann::detail::error_handler_t::replace;
    switch (j.type()) {
        case KpDoc::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out.push_back(',');
                first = false;
                // Wrapping the key in a document gives it the quotes and escapes JSON needs.
                out += KpDoc(it.key()).dump(-1, ' ', false, kReplace);
                out.push_back(':');
                DumpTo(it.value(), out);
            }
            out.push_back('}');
            return;
        }
        case KpDoc::value_t::array: {
            out.push_back('[');
            for (size_t i = 0; i < j.size(); ++i) {
                if (i) out.push_back(',');
                DumpTo(j[i], out);
            }
            out.push_back(']');
            return;
        }
        case KpDoc::value_t::number_float: {
            const double d = j.get<double>();
            const float f = NarrowToFloat(d);
            // A float 0.1 is held as the double 0.10000000149011612 and is written "0.1" here. A
            // double that no float equals keeps its full digits through the library.
            if (std::isfinite(d) && static_cast<double>(f) == d) {
                out += FloatText(f);
                return;
            }
            break;
        }
        default: break;
    }
    out += j.dump(-1, ' ', false, kReplace);
}
}  // namespace

std::string Dump(const KpDoc& doc) {
    std::string out;
    DumpTo(doc, out);
    return out;
}

std::optional<bool> BoolOf(const KpDoc& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) return j.get<int64_t>() != 0;
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Only these two words are read from text, in any case; "1" as a string gives nullopt,
        // although the number 1 reads as true.
        if (EqualsNoCase(s, "true")) return true;
        if (EqualsNoCase(s, "false")) return false;
    }
    return std::nullopt;
}

std::optional<std::string> StringOf(const KpDoc& j) {
    if (j.is_string()) return j.get<std::string>();
    // Numbers and booleans become their JSON text, such as 5 to "5"; null, arrays and objects are
    // refused.
    if (j.is_number() || j.is_boolean()) return j.dump();
    return std::nullopt;
}

std::string FormatIsoDate(const DateTime& v) {
    // Written digit by digit: the ranking's answers format a hundred of these each.
    std::string out;
    out.reserve(36);
    // As printf's "%0*d": the width counts a minus sign.
    auto digits = [&out](int64_t value, int width) {
        if (value < 0) {
            out += '-';
            value = -value;
            --width;
        }
        char buf[20];
        int n = 0;
        do {
            buf[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 || n < width);
        while (n > 0) out += buf[--n];
    };
    int year = 0, month = 0, day = 0;
    CivilFromDays(v.ticks / DateTime::kTicksPerDay, year, month, day);
    digits(year, 4);
    const int parts[] = {month, day, v.Hour(), v.Minute(), v.Second()};
    // Each separator is written before the part with the same index, so the two arrays must stay
    // in step.
    const char separators[] = "--T::";
    for (int i = 0; i < 5; ++i) {
        out += separators[i];
        digits(parts[i], 2);
    }
    if (const int64_t frac = v.FractionTicks(); frac != 0) {
        out += '.';
        // Padding to seven places keeps the leading zeros: 500000 ticks become "0500000", then
        // ".05" once trimmed. The trimming stops at a nonzero digit because frac is not zero.
        digits(frac, 7);
        while (out.back() == '0') out.pop_back();
    }
    if (v.kind == DateTime::Kind::Utc) {
        out += "Z";
    } else if (v.kind == DateTime::Kind::Local) {
        // Local minus universal time gives the signed offset. At -210 minutes the sign goes out
        // first, then 3 and 30 from the absolute value, giving "-03:30".
        const int64_t offset = (v.ticks - v.ToUniversalTime().ticks) / DateTime::kTicksPerSecond / 60;  // minutes
        out += offset < 0 ? '-' : '+';
        digits(std::llabs(offset) / 60, 2);
        out += ':';
        digits(std::llabs(offset) % 60, 2);
    }
    return out;
}

std::optional<DateTime> ParseIsoDate(std::string_view s) {
    // Reads exactly `len` digits and checks the bounds itself, so signs, spaces and short text
    // fail.
    auto num = [&](size_t at, size_t len, int& out) {
        if (at + len > s.size()) return false;
        out = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The order matters: the length test has to precede the direct reads of s[4] and s[7].
    if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' || !num(8, 2, d))
        return std::nullopt;
    size_t at = 10;
    // The time is optional and so are its seconds; whatever is absent stays zero.
    if (at < s.size() && (s[at] == 'T' || s[at] == ' ')) {
        if (!num(at + 1, 2, h) || s.size() < at + 6 || s[at + 3] != ':' || !num(at + 4, 2, mi)) return std::nullopt;
        at += 6;
        if (at < s.size() && s[at] == ':') {
            if (!num(at + 1, 2, sec)) return std::nullopt;
            at += 3;
        }
    }
    int64_t frac = 0;
    if (at < s.size() && s[at] == '.') {
        int digits = 0;
        ++at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            // Digits after the seventh are consumed but dropped, without rounding.
            if (digits < 7) {
                frac = frac * 10 + (s[at] - '0');
                ++digits;
            }
            ++at;
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction up to ticks: ".5" reads as 5 and becomes 5000000.
        for (; digits < 7; ++digits) frac *= 10;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    DateTime value = DateTime::FromParts(y, mo, d, h, mi, sec, frac);
    if (at == s.size()) return value;
    if (s[at] == 'Z' && at + 1 == s.size()) {
        value.kind = DateTime::Kind::Utc;  // a marking: the written time is kept as it is
        return value;
    }
    if ((s[at] == '+' || s[at] == '-') && s.size() == at + 6 && s[at + 3] == ':') {
        int oh = 0, om = 0;
        if (!num(at + 1, 2, oh) || !num(at + 4, 2, om)) return std::nullopt;
        const int64_t offset = (oh * 60 + om) * 60 * DateTime::kTicksPerSecond * (s[at] == '-' ? -1 : 1);
        // Subtracting the offset gives UTC, so 12:00+09:00 is 03:00 UTC. The result is then
        // expressed in this machine's local time, whatever offset was written.
        return DateTime{value.ticks - offset, DateTime::Kind::Utc}.ToLocalTime();
    }
    // Any other trailing text rejects the whole date.
    return std::nullopt;
}

}  // namespace kp
