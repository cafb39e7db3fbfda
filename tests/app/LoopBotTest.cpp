// The bot plays the whole loop in the game binary: runs, revive offers, the results with their
// interstitials and chests, play again; then a second start on the same data finds what was banked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "app/GameBinary.h"

namespace {
#ifdef SKYHOP_SANITIZED
constexpr int kRuns = 3;
#else
constexpr int kRuns = 8;  // interstitials at the 4th and 7th game over, ad chests at the 4th and 8th
#endif

// The game overs the shipped pacing shows an interstitial at, up to `n`.
nlohmann::json ScheduledInterstitials(int n) {
    nlohmann::json out = nlohmann::json::array();
    for (int k = 1; k <= n; ++k)
        if ((k <= 9 && k % 3 == 1 && k > 1) || (k >= 10 && k <= 19 && (k - 9) % 2 == 1) || k >= 20) out.push_back(k);
    return out;
}
}  // namespace

TEST(LoopBotTest, TheBotPlaysTheLoopToItsLastResultsAndARestartFindsWhatWasBanked) {
    TempDir dir;
    const auto first = dir.path / "first.json", second = dir.path / "second.json";
    ASSERT_EQ(RunSkyhop("--bot --bot-skill 0.5 --runs " + std::to_string(kRuns) +
                            " --seed 1 --frames 400000 --report '" + first.string() + "'",
                        dir.path),
              0);
    const auto a = ReadReport(first);
    ASSERT_TRUE(a.is_object());
    EXPECT_LT(a["frames"].get<int>(), 400000) << "ended by --runs, not by the frame cap";
    EXPECT_EQ(a["run"]["runsFinished"], kRuns);
    EXPECT_EQ(a["screenStack"], nlohmann::json({"UI_Main", "UI_GameOver"})) << "it ends on the last results";
    EXPECT_EQ(a["ads"]["interstitialAtGameOver"], ScheduledInterstitials(kRuns));
    EXPECT_EQ(a["ads"]["interstitial"], ScheduledInterstitials(kRuns).size());

    const auto totals = a["runTotals"];
    EXPECT_LE(totals["maxOffersPerRun"].get<int>(), 1);
    EXPECT_EQ(a["run"]["revives"]["ad"], totals["offers"]) << "the bot watches the ad at every offer";
    EXPECT_GE(totals["offers"].get<int>(), 1);
    EXPECT_GE(totals["resultsChests"].get<int>(), 1);
    // The record's totals are the sum of the runs (the last results have not been left yet).
    const auto record = totals["record"];
    EXPECT_EQ(record["playCount"], kRuns);
    EXPECT_EQ(record["UserDieCount"], kRuns);
    EXPECT_EQ(record["totalScore"].get<int>(), totals["scoreSum"].get<int>() + a["run"]["lastResult"]["score"].get<int>());
    EXPECT_EQ(totals["banked"], kRuns - 1);

    ASSERT_EQ(RunSkyhop("--frames 60 --seed 2 --report '" + second.string() + "'", dir.path), 0);
    const auto b = ReadReport(second);
    ASSERT_TRUE(b.is_object());
    for (const char* key : {"coin", "owned", "selected", "boostItems", "boostLevels"})
        EXPECT_EQ(b["meta"][key], a["meta"][key]) << key;
    EXPECT_EQ(b["runTotals"]["record"]["totalScore"], record["totalScore"]);
    EXPECT_EQ(b["runTotals"]["record"]["UserDieCount"], kRuns);
}
