// Run replays: the file round-trips and refuses what it cannot stand for; a finished run's
// replay verifies headless, a tampered one names the figure that differs, and the display's
// rate, its stalls and drawing between the ticks do not change a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameBinary.h"
#include "app/RunReplay.h"

namespace {
RunReplay Sample() {
    RunReplay r;
    r.game = r.content = "0.1.0";
    r.tables = 0x8c1f0e2d93a4b5c6ull;
    r.seed = 2863311530u;
    r.profile = {3, 2, {{1, 0}, {2, 3}}, false, 1};
    r.events = {{0, 'u', RunReplay::Kind::Start, 0},
                {75, 'u', RunReplay::Kind::Press, 2},
                {900, 'r', RunReplay::Kind::Revive, 1},
                {950, 's', RunReplay::Kind::Pause, 1}};
    r.outcome = {120, 5, 40, 2, "HittheThorn", 5400};
    return r;
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `skyhop --verify-replay FILE`: the exit status and what it wrote.
std::pair<int, std::string> Verify(const std::filesystem::path& file, const std::filesystem::path& dir) {
    const auto out = dir / "verify.txt";
    const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --verify-replay '" + file.string() + "' > '" +
                            out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out)};
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}
}  // namespace

TEST(RunReplayTest, TextRoundTripsAndBadFilesAreRefused) {
    const RunReplay r = Sample();
    std::string error;
    const auto back = RunReplay::FromText(r.ToText(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);

    const std::string good = r.ToText();
    const struct {
        std::string text;
        const char* why;
    } bad[] = {
        {"", "empty"},
        {Replace(good, "skyhop-run 2", "skyhop-run 1"), "the old format"},
        {Replace(good, "ticks 5400", "ticks 99999999999999999999"), "a tick count that overflows"},
        {Replace(good, "ticks 5400", "ticks 2000000000"), "more ticks than any run"},
        {Replace(good, "e 75 u press 2", "e 9999 u press 2"), "a decision after the end"},
        {Replace(good, "e 75 u press 2", "e 950 u press 2"), "decisions out of order"},
        {Replace(good, "e 75 u press 2", "e 75 u jump 2"), "an unknown decision"},
        {Replace(good, "e 75 u press 2", "e 75 x press 2"), "an unknown pass"},
        {Replace(good, "e 0 u start 0\n", ""), "no start"},
        {Replace(good, "coins 5", "coins -5"), "a negative figure"},
        {Replace(good, "seed 2863311530", "seed 4294967296"), "a seed out of range"},
        {Replace(good, "tables 8c1f0e2d93a4b5c6", "tables xyz"), "a bad fingerprint"},
        {Replace(good, "end\n", ""), "no end"},
    };
    for (const auto& c : bad) {
        error.clear();
        EXPECT_FALSE(RunReplay::FromText(c.text, error)) << c.why;
        EXPECT_NE(error.find("run replay line"), std::string::npos) << c.why << ": " << error;
    }
    RunReplay::Outcome other = r.outcome;
    EXPECT_EQ(RunReplay::FirstDifference(r.outcome, other), "");
    other.coins = 6;
    other.ticks = 1;
    EXPECT_EQ(RunReplay::FirstDifference(r.outcome, other), "coins: claimed 5, replayed 6");
}

// Two runs of the loop: each finished run keeps its replay; the replays verify, and a claim
// that was changed, or tables that were, are refused with the reason.
TEST(RunReplayTest, FinishedRunsKeepReplaysThatVerifyAndATamperedOneIsNamed) {
    TempDir dir;
    ASSERT_EQ(RunSkyhop("--bot --bot-skill 0.4 --runs 2 --frames 40000 --seed 6", dir.path), 0);
    const auto replays = dir.path / "replays";
    for (const char* name : {"last-1.txt", "last-2.txt", "best.txt"}) {
        ASSERT_TRUE(std::filesystem::exists(replays / name)) << name;
        const auto [code, out] = Verify(replays / name, dir.path);
        EXPECT_EQ(code, 0) << name << ": " << out;
    }
    EXPECT_FALSE(std::filesystem::exists(replays / "last-3.txt"));

    std::string error;
    const auto replay = RunReplay::FromText(Slurp(replays / "last-1.txt"), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_GT(replay->outcome.ticks, 0);
    RunReplay claim = *replay;
    claim.outcome.score += 10;
    std::ofstream(dir.path / "claim.txt") << claim.ToText();
    auto [code, out] = Verify(dir.path / "claim.txt", dir.path);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("score: claimed " + std::to_string(claim.outcome.score)), std::string::npos) << out;

    RunReplay other = *replay;
    other.tables ^= 1;
    std::ofstream(dir.path / "other.txt") << other.ToText();
    std::tie(code, out) = Verify(dir.path / "other.txt", dir.path);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("other tables"), std::string::npos) << out;

    // Every press one tick later: the same hands, too late by a tick, end the run elsewhen.
    RunReplay late = *replay;
    for (RunReplay::Event& e : late.events)
        if (e.kind == RunReplay::Kind::Press) ++e.tick;
    std::ofstream(dir.path / "late.txt") << late.ToText();
    std::tie(code, out) = Verify(dir.path / "late.txt", dir.path);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("claimed"), std::string::npos) << out;

    std::ofstream(dir.path / "broken.txt") << "skyhop-run 2\nticks 99999999999999999999\nend\n";
    std::tie(code, out) = Verify(dir.path / "broken.txt", dir.path);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("bad tick count"), std::string::npos) << out;
}

// The same hands at 30, 60, 90 and 144 Hz, and with random stalls: the same run, tick for tick.
// (They revive with coins: an ad's answer comes on the real clock, which a replay records.)
TEST(RunReplayTest, TheDisplayRateAndStallsDoNotChangeARun) {
    std::string first;
    for (const char* display : {"--display-hz 60", "--display-hz 30", "--display-hz 90", "--display-hz 144",
                                "--display-hz 60 --stalls 7"}) {
        TempDir dir;
        ASSERT_EQ(RunSkyhop(std::string("--bot --bot-skill 0.5 --bot-revive coin --runs 1 --frames 30000 --seed 9 ") + display, dir.path), 0)
            << display;
        const std::string replay = Slurp(dir.path / "replays" / "last-1.txt");
        ASSERT_FALSE(replay.empty()) << display;
        if (first.empty()) first = replay;
        EXPECT_EQ(replay, first) << display;
    }
}

// Drawn at 144 Hz, the frames between two ticks draw positions between them; the run stays the
// one a 60 Hz display plays.
TEST(RunReplayTest, DrawingBetweenTheTicksAt144HzLeavesTheRunAsItWas) {
    std::string replays[2];
    const std::string displays[] = {"--display-hz 60", "--offscreen --size 90x160 --display-hz 144"};
    for (int i = 0; i < 2; ++i) {
        TempDir dir;
        ASSERT_EQ(RunSkyhop("--bot --bot-skill 0 --bot-revive no --runs 1 --frames 20000 --seed 4 " + displays[i], dir.path), 0)
            << displays[i];
        replays[i] = Slurp(dir.path / "replays" / "last-1.txt");
        ASSERT_FALSE(replays[i].empty()) << displays[i];
        EXPECT_EQ(Slurp(dir.path / "log.txt").find("frames between ticks draw between them") != std::string::npos, i == 1);
    }
    EXPECT_EQ(replays[1], replays[0]);
}

// A run played in a window on the real clock (and the dummy sound device) verifies headless.
TEST(RunReplayTest, ARunRecordedInAWindowVerifiesHeadless) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir dir;
    const std::string cmd = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 720x1280x24' " +
                            std::string(SKYHOP_BINARY_DIR) + "/skyhop --size 180x320 --bot --bot-skill 0 --bot-revive no --runs 1 " +
                            "--frames 20000 --seed 4 --data-dir '" + dir.path.string() + "' > '" +
                            (dir.path / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir.path / "log.txt");
    const auto replay = dir.path / "replays" / "last-1.txt";
    ASSERT_TRUE(std::filesystem::exists(replay)) << Slurp(dir.path / "log.txt");
    const auto [code, out] = Verify(replay, dir.path);
    EXPECT_EQ(code, 0) << out;
}
