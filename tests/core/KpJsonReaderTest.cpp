// The reader and writer rules every table record relies on.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/DateTime.h"
#include "core/KpJson.h"

namespace {

// Blue is 5 although it stands third, so reading a number as a position in the list would show up:
// 5 must give Blue.
enum class Shade { Red = 0, Green = 1, Blue = 5 };
KP_ENUM(Shade, Red, Green, Blue)

struct Inner {
    int32_t count = 7;
    std::string label = "none";
};
KP_RECORD(Inner, count, label)

struct Sample {
    // Number, ratio, text and the inner record start at values other than zero or empty, so a
    // member that was skipped can be told from one that was overwritten with nothing.
    int32_t number = 1;
    float ratio = 0.5f;
    bool flag = false;
    std::string text = "default";
    Shade shade = Shade::Red;
    Inner inner;
    std::vector<Inner> list;
};
KP_RECORD(Sample, number, ratio, flag, text, shade, inner, list)

TEST(KpJsonReaderTest, KeysMatchWithoutCaseAndUnknownKeysAreIgnored) {
    auto s = KpJson::Decode<Sample>(R"({"NUMBER": 3, "Ratio": 2.25, "flag": true, "TeXt": "hi",
                                        "shade": "Blue", "inner": {"COUNT": 9}, "extra": [1, 2, {"x": 1}]})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->number, 3);
    EXPECT_FLOAT_EQ(s->ratio, 2.25f);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->text, "hi");
    EXPECT_EQ(s->shade, Shade::Blue);
    EXPECT_EQ(s->inner.count, 9);
    EXPECT_EQ(s->inner.label, "none");  // missing keys keep their defaults
}

// The two keys differ only in case, so either could fill the member number; the one spelled as
// declared supplies the 5.
TEST(KpJsonReaderTest, AnExactKeyWinsOverACaseVariant) {
    auto s = KpJson::Decode<Sample>(R"({"Number": 4, "number": 5})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->number, 5);
}

TEST(KpJsonReaderTest, AMemberOfTheWrongTypeIsSkippedAndTheRestStillReads) {
    struct Case {
        const char* text;
        int32_t number;
        const char* label;
    };
    // Each case decodes into a fresh Sample, so a 1 or "default" in the expected columns means
    // that the member was skipped. A fraction is not cut to fit: 2.5 leaves number at 1 instead of
    // giving 2. Conversion between text and numbers does work both ways, so "12" becomes 12 and 3
    // becomes "3".
    const Case cases[] = {
        {R"({"number": "not a number", "text": "kept"})", 1, "kept"},
        {R"({"number": 2.5, "text": "kept"})", 1, "kept"},
        {R"({"number": {"a": 1}, "text": "kept"})", 1, "kept"},
        {R"({"number": 99999999999, "text": "kept"})", 1, "kept"},  // does not fit 32 bits
        {R"({"number": 8, "text": ["x"]})", 8, "default"},
        {R"({"number": "12", "text": 3})", 12, "3"},  // numbers read from text and back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = KpJson::Decode<Sample>(c.text);
        // One unusable member must not fail the whole record, or a single bad cell would cost all
        // the others.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->number, c.number);
        EXPECT_EQ(s->text, c.label);
    }
}

TEST(KpJsonReaderTest, EnumerationsReadAsNumbersOrNames) {
    // Names match without case, as keys do, and digits inside a string count as the number, so "1"
    // gives Green. Red in the last case is the default of the member.
    const std::pair<const char*, Shade> cases[] = {
        {R"({"shade": 5})", Shade::Blue},       {R"({"shade": "Green"})", Shade::Green},
        {R"({"shade": "blue"})", Shade::Blue},  {R"({"shade": "1"})", Shade::Green},
        {R"({"shade": "Purple"})", Shade::Red},  // unknown name: the member keeps its value
    };
    // The result is dereferenced unchecked, which relies on an unknown name spoiling only its
    // member and not the record.
    for (const auto& [text, shade] : cases) EXPECT_EQ(KpJson::Decode<Sample>(text)->shade, shade) << text;
}

// The result is empty here, not a Sample full of defaults, so a caller can tell unusable text from
// an object that merely lacks keys. Well-formed JSON such as 42 or null fails too, because the top
// level has to be an object.
TEST(KpJsonReaderTest, NotAnObjectIsAFailure) {
    for (const char* text : {"", "[1,2]", "{broken", "42", "null"}) EXPECT_FALSE(KpJson::Decode<Sample>(text)) << text;
}

TEST(KpJsonReaderTest, WritingKeepsTheDeclaredOrderCompactly) {
    Sample s;
    s.list.push_back({});
    // Keys come in the order given to KP_RECORD and without spaces, and the enumeration is written
    // as its number, not its name. Changing the order in the macro changes this text.
    EXPECT_EQ(KpJson::Encode(s),
              R"({"number":1,"ratio":0.5,"flag":false,"text":"default","shade":0,"inner":{"count":7,"label":"none"},)"
              R"("list":[{"count":7,"label":"none"}]})");
    auto back = KpJson::Decode<Sample>(KpJson::Encode(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->list.size(), 1u);
}

// Dates are written digit by digit; they must read as printf would have written them, fraction
// trimmed, for every kind of moment including the ends of the range and before it.
TEST(KpJsonReaderTest, DatesAreWrittenAsIsoText) {
    // Builds the expected text the slow way from the accessors of the date, as a reference for the
    // digit-by-digit writer.
    auto printed = [](const DateTime& v) {
        char buf[48];
        std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:%02d:%02d", v.Year(), v.Month(), v.Day(), v.Hour(),
                      v.Minute(), v.Second());
        std::string out(buf);
        if (const int64_t frac = v.FractionTicks(); frac != 0) {
            // The fraction counts ten-millionths of a second, hence seven padded digits: 1'230'000
            // prints as 1230000 and is trimmed to 123. The check for zero above guarantees that a
            // digit remains when the trailing zeros go.
            std::snprintf(buf, sizeof(buf), "%07lld", static_cast<long long>(frac));
            std::string digits(buf);
            while (digits.back() == '0') digits.pop_back();
            out += "." + digits;
        }
        return out + "Z";
    };
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime::FromParts(2026, 12, 1, 10, 0, 0, 0, DateTime::Kind::Utc), "2026-12-01T10:00:00Z"},
        {DateTime::FromParts(2027, 1, 3, 9, 5, 7, 1'230'000, DateTime::Kind::Utc), "2027-01-03T09:05:07.123Z"},
        {DateTime::FromParts(1, 1, 1, 0, 0, 0, 1, DateTime::Kind::Utc), "0001-01-01T00:00:00.0000001Z"},
        {DateTime{DateTime::kMaxTicks, DateTime::Kind::Utc}, "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(kp::FormatIsoDate(c.value), c.text);
    // These include moments just before the first year and past the year 9999. Both sides take
    // their date parts from DateTime, so this compares the formatting and not the calendar
    // arithmetic.
    for (int64_t ticks : {int64_t{0}, int64_t{-1}, int64_t{-DateTime::kTicksPerDay * 400 - 12345},
                          DateTime::kMaxTicks + DateTime::kTicksPerDay * 800, int64_t{638'000'000'000'000'000}})
        EXPECT_EQ(kp::FormatIsoDate({ticks, DateTime::Kind::Utc}), printed({ticks, DateTime::Kind::Utc})) << ticks;
}

}  // namespace
