/*
 * Checks how ParseGameOptions turns command line arguments into options, or into an empty result
 * with a message. One test covers a full set of valid flags, the others malformed values and the
 * limits of the frame count.
 */
#include <gtest/gtest.h>

#include "app/GameOptions.h"

namespace {

TEST(GameOptionsTest, ParsesTheHeadlessRunnerFlags) {
    std::string error;
    auto o = ParseGameOptions({"--headless", "--frames", "180", "--seed", "7", "--report", "r.json", "--press",
                               "360,640@12", "--key", "Escape@30", "--drag", "600,500:120,500@40", "--size", "1080x2340"},
                              error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 180);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->report, "r.json");
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 2340);
    // The three inputs share one script, each with the frame after its "@". Here the order of the
    // flags is also the order of the frames: 12, 30, 40.
    ASSERT_EQ(o->script.size(), 3u);
    EXPECT_EQ(o->script[0].position, (Vec2{360, 640}));
    EXPECT_EQ(o->script[0].frame, 12);
    EXPECT_EQ(o->script[1].key, KeyCode::Escape);
    EXPECT_EQ(o->script[2].kind, ScriptedInput::Kind::Drag);
    EXPECT_EQ(o->script[2].position, (Vec2{600, 500}));
    EXPECT_EQ(o->script[2].to, (Vec2{120, 500}));
    EXPECT_EQ(o->script[2].frame, 40);
}

TEST(GameOptionsTest, RejectsBadValuesWithAMessage) {
    // In turn: no value, a negative count, a size without a height, a press without a frame, an
    // unknown key, an unknown flag, and drags lacking an end point, a full end point or a frame.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-3"}, {"--size", "720"}, {"--press", "1,2"}, {"--key", "Nope@3"}, {"--wat"},
        {"--drag", "1,2@3"}, {"--drag", "1,2:3@4"}, {"--drag", "1,2:3,4"}};
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ParseGameOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(GameOptionsTest, FrameCountsOutsideOneToTheLargestIntAreUsageErrors) {
    // 2147483648 is one above the largest 32-bit int, and 4294967295 would turn into -1 if it were
    // simply narrowed.
    const std::vector<std::string> bad = {"4294967295", "2147483648", "0", "-5", "12x", "", "1.5"};
    for (const auto& n : bad) {
        std::string error;
        EXPECT_FALSE(ParseGameOptions({"--frames", n}, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    // Leading zeros do not mean octal: "010" is 10, not 8.
    const std::vector<std::pair<std::string, int>> good = {{"1", 1}, {"2147483647", 2147483647}, {"010", 10}};
    for (const auto& [n, frames] : good) {
        std::string error;
        auto o = ParseGameOptions({"--frames", n}, error);
        ASSERT_TRUE(o) << n << ": " << error;
        EXPECT_EQ(o->frames, frames) << n;
    }
}

}  // namespace
