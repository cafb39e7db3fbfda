// The number conversions behave as the standard's, whichever standard library the build has: the
// stored record's number text depends on them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/StdCompat.h"

namespace {

// One input and the full result expected from reading it: error code, value and how far the read
// went.
struct ReadCase {
    const char* text;
    double value;  // when ok
    // Not compared for invalid_argument. An out-of-range number still counts as consumed, so
    // "1e400" gives 5.
    size_t used;   // characters consumed
    std::errc ec;
};

TEST(StdCompat, FromCharsReadsLikeTheStandard) {
    const ReadCase cases[] = {
        {"1.5", 1.5, 3, std::errc{}},
        {"-0.25", -0.25, 5, std::errc{}},
        {"12e2", 1200, 4, std::errc{}},
        {"3.", 3, 2, std::errc{}},
        {".5", 0.5, 2, std::errc{}},
        {"7e", 7, 1, std::errc{}},      // an exponent without digits is not part of the number
        {"7e+x", 7, 1, std::errc{}},
        {"1.5x", 1.5, 3, std::errc{}},  // stops at the first character that does not fit
        {"1e400", 0, 5, std::errc::result_out_of_range},
        {"1e-400", 0, 6, std::errc::result_out_of_range},
        {"+1", 0, 0, std::errc::invalid_argument},  // no plus sign
        {" 1", 0, 0, std::errc::invalid_argument},  // no leading blanks
        {"", 0, 0, std::errc::invalid_argument},
        {"-", 0, 0, std::errc::invalid_argument},
        {".", 0, 0, std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        const std::string s = c.text;
        // A sentinel that no case expects as its value, so a failed read that wrote a zero or a
        // partial result would show up.
        double v = -99;
        auto [p, ec] = stdx::from_chars(s.data(), s.data() + s.size(), v);
        EXPECT_EQ(ec, c.ec) << s;
        if (c.ec != std::errc::invalid_argument) {
            EXPECT_EQ(static_cast<size_t>(p - s.data()), c.used) << s;
        }
        EXPECT_EQ(v, c.ec == std::errc{} ? c.value : -99) << s << ": a failed read leaves the value";
    }
    // The float overload has its own limits: 3.5e38 fits a double but exceeds the largest float,
    // about 3.4028e38. 1e-45 lies below the smallest denormal, about 1.4e-45, yet rounds to it and
    // so counts as a success.
    float f = 0;
    const std::string inf = "-inf", big = "3.5e38", tiny = "1e-45";
    EXPECT_EQ(stdx::from_chars(inf.data(), inf.data() + inf.size(), f).ec, std::errc{});
    EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(stdx::from_chars(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
    EXPECT_EQ(stdx::from_chars(tiny.data(), tiny.data() + tiny.size(), f).ec, std::errc{});
    EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
}

// Each text has just enough digits to identify its float: 0.1f needs one, while 16777216 needs all
// eight. The exponent has a sign and at least two digits, and negative zero keeps its sign.
TEST(StdCompat, ToCharsWritesTheShortestDigitsThatReadBack) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0e+00"},
        {-0.0f, "-0e+00"},
        {1.0f, "1e+00"},
        {0.1f, "1e-01"},
        {123456.7f, "1.234567e+05"},
        {16777216.0f, "1.6777216e+07"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-2.5e-7f, "-2.5e-07"},
    };
    for (const auto& [value, text] : cases) {
        char buf[64];
        auto [end, ec] = stdx::to_chars(buf, buf + sizeof(buf), value, stdx::chars_format::scientific);
        ASSERT_EQ(ec, std::errc{});
        // to_chars writes no terminating zero, so the string is built from the returned end.
        EXPECT_EQ(std::string(buf, end), text);
    }
    // "1.25e+00" takes eight characters, so four bytes must give an error instead of a shortened
    // number.
    char small[4];
    EXPECT_EQ(stdx::to_chars(small, small + sizeof(small), 1.25f, stdx::chars_format::scientific).ec,
              std::errc::value_too_large);
}

}  // namespace
