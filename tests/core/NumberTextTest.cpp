// Numbers in stored text: reading at full precision, narrowing per member, the float text the
// stored records use, and the culture's number parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Culture.h"
#include "core/KpJson.h"

namespace {

// No default number is zero, so a member that was skipped can be told from one that was read as 0.
struct Numbers {
    int32_t coin = 1;
    float ratio = 0.5f;
    uint64_t count = 2;
    std::vector<int32_t> list;
};
KP_RECORD(Numbers, coin, ratio, count, list)

TEST(NumberTextTest, OneNumberOutOfRangeSkipsOnlyItsMember) {
    struct Case {
        const char* text;
        int32_t coin;
        float ratio;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A coin of 1 or a ratio of 0.5 means the member was skipped. Range is handled by form: a bare
    // 1e39 becomes infinity, while the quoted text just above the float maximum gives no value and
    // leaves 0.5.
    const Case cases[] = {
        {R"({"coin":5,"unknown":1e39})", 5, 0.5f},                 // an ignored key beyond float range
        {R"({"coin":5,"ratio":1e39})", 5, inf},                    // a float member reads as infinity
        {R"({"coin":5,"ratio":-1e39})", 5, -inf},
        {R"({"coin":3000000000,"ratio":0.25})", 1, 0.25f},         // does not fit 32 bits: skipped
        {R"({"coin":5,"ratio":1e-50})", 5, 0.0f},                  // below the smallest float
        {R"({"coin":5,"ratio":0.1})", 5, 0.1f},                    // narrowed to the nearest float
        {R"({"coin":5,"ratio":"3.4028236E+38"})", 5, 0.5f},        // text beyond float range: no value
        {R"({"coin":5,"ratio":"3.4028235E+38"})", 5, std::numeric_limits<float>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto n = KpJson::Decode<Numbers>(c.text);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->coin, c.coin);
        // Compared exactly, so 0.1 must land on the nearest float, and infinities compare equal
        // too.
        EXPECT_EQ(n->ratio, c.ratio);
    }
    // This is 2^64 - 1. A double can't hold it and would round it to 2^64, so the reader must not
    // pass integers through one.
    auto big = KpJson::Decode<Numbers>(R"({"count":18446744073709551615})");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->count, std::numeric_limits<uint64_t>::max());
}

TEST(NumberTextTest, ABadListElementIsDropped) {
    auto n = KpJson::Decode<Numbers>(R"({"list":[1,"x",3,3000000000,null,"4"]})");
    ASSERT_TRUE(n);
    // Bad elements leave no gap or zero behind, so later ones move up: "x", 3000000000 and null
    // go, and the quoted "4" is read as a number.
    EXPECT_EQ(n->list, (std::vector<int32_t>{1, 3, 4}));
}

TEST(NumberTextTest, SkippedMembersAreNamed) {
    std::vector<std::string> skipped;
    Numbers n;
    ASSERT_TRUE(KpJson::Deserialize(R"({"coin":"many","ratio":0.75,"list":[1,"x"],"count":-1})", n, &skipped));
    // count is named before list although the text has them the other way round. A list is named
    // as soon as one element is dropped, even if the others were kept.
    EXPECT_EQ(skipped, (std::vector<std::string>{"coin", "count", "list"}));
    EXPECT_EQ(n.ratio, 0.75f);
    // Emptied first, so the names from the previous call can't affect the check below.
    skipped.clear();
    ASSERT_TRUE(KpJson::Deserialize(R"({"coin":2,"ratio":0.75,"list":[1]})", n, &skipped));
    EXPECT_TRUE(skipped.empty());
}

TEST(NumberTextTest, FloatsAreWrittenInTheStoredRecordsForm) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole numbers keep a ".0", and exponents carry a sign and at least two digits. The digits
    // are the fewest that read back as the same float: near 123456792 floats are 8 apart, so
    // 123456790 still finds it. In the same way 1E-45 is enough for the smallest denormal.
    const Case cases[] = {
        {4.0f, "4.0"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-2.25f, "-2.25"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.0001f, "0.0001"},
        {1.5e-5f, "1.5E-05"},
        {1e-5f, "1E-05"},
        {5.9604645e-08f, "5.9604645E-08"},
        {1234567.0f, "1234567.0"},
        {1234567.5f, "1234567.5"},
        {12345678.0f, "12345678.0"},
        {16777216.0f, "16777216.0"},
        {123456792.0f, "123456790.0"},
        {1e7f, "1E+07"},
        {1e10f, "1E+10"},
        {1.234567e10f, "1.234567E+10"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
    };
    for (const Case& c : cases) {
        Numbers n;
        n.ratio = c.value;
        const std::string text = KpJson::Encode(n);
        EXPECT_EQ(text, std::string(R"({"coin":1,"ratio":)") + c.text + R"(,"count":2,"list":[]})") << c.text;
        auto back = KpJson::Decode<Numbers>(text);
        ASSERT_TRUE(back) << text;
        // -0.0 equals 0.0, so the value check below would not notice a lost sign.
        EXPECT_EQ(std::signbit(back->ratio), std::signbit(c.value)) << c.text;
        EXPECT_EQ(back->ratio, c.value) << c.text;
    }
}

TEST(NumberTextTest, NaNAndInfinitiesAreWrittenAsTextAndReadBack) {
    // JSON has no number form for these three, so they are written in quotes and the reader must
    // accept the text for a float member.
    const std::pair<float, const char*> cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), R"("NaN")"},
        {std::numeric_limits<float>::infinity(), R"("Infinity")"},
        {-std::numeric_limits<float>::infinity(), R"("-Infinity")"},
    };
    for (const auto& [value, text] : cases) {
        Numbers n;
        n.ratio = value;
        const std::string json = KpJson::Encode(n);
        EXPECT_NE(json.find(std::string("\"ratio\":") + text), std::string::npos) << json;
        auto back = KpJson::Decode<Numbers>(json);
        ASSERT_TRUE(back);
        // NaN is not equal even to itself, so it needs its own test.
        if (std::isnan(value)) EXPECT_TRUE(std::isnan(back->ratio));
        else EXPECT_EQ(back->ratio, value);
    }
}

TEST(NumberTextTest, CultureParsingTrimsWhiteSpaceAndRejectsGroupedIntegers) {
    struct IntCase {
        const char* text;
        std::optional<int64_t> value;
    };
    // White space is trimmed at the ends only, with tabs, line breaks, \v and \f included. A space
    // or comma between digits, a trailing letter or a value too large for 64 bits gives no value.
    const IntCase ints[] = {
        {"12", 12},          {" 12 ", 12},       {"\t12\n", 12}, {"\r\n-7\v\f", -7}, {"+3", 3},
        {"1,000", {}},       {"1 000", {}},      {"", {}},       {" \n", {}},        {"12a", {}},
        {"99999999999999999999", {}},
    };
    for (const IntCase& c : ints) EXPECT_EQ(Culture::ParseInteger(c.text), c.value) << '"' << c.text << '"';

    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // Unlike integers, floats may have group commas: "1,000.5" is 1000.5. The maximum itself is
    // accepted, but one more in its last digit is refused and not turned into infinity.
    const FloatCase floats[] = {
        {"1.5", 1.5f},
        {"\t-2.25\n", -2.25f},
        {"1,000.5", 1000.5f},
        {"3.4028235E+38", std::numeric_limits<float>::max()},
        {"3.4028236E+38", {}},
        {"-3.4028236E+38", {}},
        {"1e39", {}},
        {"x", {}},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(Culture::ParseFloat(c.text), c.value) << '"' << c.text << '"';
    // 0.25 is exact in binary, so it can be compared directly.
    EXPECT_EQ(Culture::ParseNumber("\n0.25\t"), 0.25);
}

}  // namespace
