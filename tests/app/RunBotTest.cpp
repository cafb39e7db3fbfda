// The bot plays real runs of the game binary; a recorded session replays to the same report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/GameBinary.h"
#include "app/InputRecording.h"

TEST(RunBotTest, BotClimbsTheFirstStagesAndARecordedRunReplaysExactly) {
    // The replay runs in a directory of its own, so nothing the first session saved can help it
    // reach the same report.
    TempDir a, b;
    const auto recorded = a.path / "r.json", replay = a.path / "replay.txt", again = b.path / "r.json";
    ASSERT_EQ(RunSkyhop("--bot --frames 7200 --seed 1 --report '" + recorded.string() + "' --record-input '" +
                      replay.string() + "'",
                  a.path),
              0);
    const auto run = ReadReport(recorded)["run"];
    ASSERT_TRUE(run.is_object());
    EXPECT_GE(run["highestRow"].get<int>(), 100);
    EXPECT_GE(run["runsStarted"].get<int>(), 1);
    EXPECT_GT(run["score"].get<int>(), 0);
    for (const char* key : {"state", "score", "highScore", "coins", "stage", "landings", "highestRow", "runsStarted",
                            "runsFinished", "deaths", "combo", "maxCombo", "feverPoints", "feverPhases", "pickups",
                            "cameraY", "cameraSpeed", "hudScore", "revives", "lastResult",
                            "seconds", "deathCause", "deathKind", "deathRow", "deathBand"})
        EXPECT_TRUE(run.contains(key)) << key;
    // The list above has 25 names, so the size check also rejects a key it doesn't know. A new
    // field in the run object needs both its name and this number changed.
    EXPECT_EQ(run.size(), 25u);

    // No seed, frame count or bot is given here: the session has to come out of the replay file
    // alone.
    ASSERT_EQ(RunSkyhop("--replay '" + replay.string() + "' --report '" + again.string() + "'", b.path), 0);
    // This compares whole reports, not just the run object, so a value that differs between two
    // processes, such as a path or a clock time, would break it.
    EXPECT_EQ(ReadReport(again), ReadReport(recorded));
}

TEST(RunBotTest, FiveMinutesOfPlayReachStageThreeWithCoinsAndAFeverPhase) {
    TempDir dir;
    const auto report = dir.path / "r.json";
    // A seed whose first run outlasts the five minutes on the shipped tables.
    ASSERT_EQ(RunSkyhop("--bot --frames 18000 --seed 3 --report '" + report.string() + "'", dir.path), 0);
    const auto run = ReadReport(report)["run"];
    ASSERT_TRUE(run.is_object());
    EXPECT_GE(run["stage"].get<int>(), 3);
    EXPECT_GE(run["feverPhases"].get<int>(), 1);
    EXPECT_GT(run["coins"].get<int>(), 0);
    EXPECT_GT(run["cameraY"].get<float>(), 0.0f);
    EXPECT_GT(run["cameraSpeed"].get<float>(), 0.1f);  // later stages climb faster
    // The record's run coins are exactly the coins the pickups handed out in this run.
    const auto& pickups = run["pickups"];
    EXPECT_EQ(run["coins"].get<int>(), pickups.value("COIN", 0) + pickups.value("FEVERCOIN", 0));
    // A combo can't outgrow the landings, and the current combo can't exceed the best one.
    EXPECT_LE(run["maxCombo"].get<int>(), run["landings"].get<int>());
    EXPECT_LE(run["combo"].get<int>(), run["maxCombo"].get<int>());
}

// After the first-run tutorial (tapped through in an earlier session) a press at an empty side
// jumps into the void. That is a Void death even when it ends the run at once, and a run lasts
// until its death, not until the revive offer has timed out.
TEST(RunBotTest, AJumpIntoTheVoidIsNamedSoAndTheRunEndsAtTheDeath) {
    const std::string start = "--press 360,980@125 ";
    // The row is the one the fatal jump starts from; within is the upper limit for the run's
    // length in seconds.
    const struct {
        const char* name;
        std::string presses;
        int row;
        double within;
    } cases[] = {
        {"from the start plate: no score, no offer", "--press 120,1024@200 ", 0, 1.0},
        {"from row 1: the offer stands open first", "--press 360,1024@200 --press 120,1024@260 ", 1, 2.5},
    };
    for (const auto& c : cases) {
        // Each case starts on empty data, so the launch below meets the tutorial first. The second
        // launch shares the directory and finds it done; without that, its presses would go to the
        // tutorial.
        TempDir dir;
        ASSERT_EQ(RunSkyhop(start + "--press 360,1024@200 --press 600,1024@260 --frames 400", dir.path), 0);
        const auto report = dir.path / "r.json";
        ASSERT_EQ(RunSkyhop(start + c.presses + "--frames 1500 --report '" + report.string() + "'", dir.path), 0);
        const auto run = ReadReport(report)["run"];
        ASSERT_TRUE(run.is_object()) << c.name;
        // No press answers the revive offer, so in the second case it must run out within the 1500
        // frames to get here.
        EXPECT_EQ(run["state"], "GameOver") << c.name;
        EXPECT_EQ(run["deathCause"], "Void") << c.name;
        EXPECT_EQ(run["deathRow"], c.row) << c.name;
        EXPECT_GT(run["seconds"].get<double>(), 0.0) << c.name;
        // The second case jumps into the void at frame 260 instead of 200, one second later at 60
        // frames a second, hence its higher limit. Time spent waiting on the open offer would push
        // the run past it.
        EXPECT_LT(run["seconds"].get<double>(), c.within) << c.name;
    }
}

TEST(RunBotTest, TheBotAnswersTheRatePromptAtTheSixthGameOverAndPlaysOn) {
    TempDir dir;
    const auto report = dir.path / "r.json";
    ASSERT_EQ(RunSkyhop("--bot --bot-skill 0.3 --bot-revive no --runs 7 --frames 60000 --seed 2 --report '" +
                            report.string() + "'",
                        dir.path),
              0);
    EXPECT_EQ(ReadReport(report)["run"]["runsFinished"], 7) << "the prompt in front of the sixth death scene was answered";
}

TEST(InputRecordingTest, TextRoundTripsAndBadFilesAreRefused) {
    InputRecording r;
    r.seed = 7;
    r.contentVersion = "0.1.0";
    r.frames = 99;
    r.events = {{InputRecording::Event::Kind::Press, 3, {360.5f, 1024.25f}},
                {InputRecording::Event::Kind::Release, 4, {360.5f, 1024.25f}},
                {InputRecording::Event::Kind::Key, 9, {}, KeyCode::Left, true}};
    std::string error;
    const auto back = InputRecording::FromText(r.ToText(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, 7u);
    EXPECT_EQ(back->frames, 99);
    ASSERT_EQ(back->events.size(), 3u);
    EXPECT_EQ(back->events[0].position.x, 360.5f);
    EXPECT_EQ(back->events[2].key, KeyCode::Left);
    EXPECT_TRUE(back->events[2].down);

    for (const char* bad : {"", "skyhop-replay 2\nend\n", "skyhop-replay 1\np x 1 2\nend\n",
                            "skyhop-replay 1\nk 5 Nope 1\nend\n", "skyhop-replay 1\nseed 1\n", "hello\n",
                            // frame counts that overflow, or that no session could have reached
                            "skyhop-replay 1\nframes 99999999999999999999\nend\n",
                            "skyhop-replay 1\nframes 3000000000\nend\n", "skyhop-replay 1\np 4000000000 1 2\nend\n"}) {
        error.clear();
        EXPECT_FALSE(InputRecording::FromText(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}
