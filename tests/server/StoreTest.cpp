// The storage contract, run against each engine.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "ServerTestSupport.h"
#include "SqlStore.h"

namespace {
class StoreTest : public EngineTest {
protected:
    Store& s() { return **store; }
};

PlayerRecord Player(const std::string& id) {
    return {id, "Name " + id, "hash-" + id};
}

TEST_P(StoreTest, PlayersAreUniquePerDevice) {
    EXPECT_TRUE(s().CreatePlayer("dev-1", Player("p1")));
    EXPECT_FALSE(s().CreatePlayer("dev-1", Player("p2")));  // the first create of a device wins
    EXPECT_EQ(s().FindPlayerByDevice("dev-1")->id, "p1");
    EXPECT_EQ(s().FindPlayer("p1")->secretHash, "hash-p1");
    EXPECT_FALSE(s().FindPlayer("p2"));
    EXPECT_FALSE(s().FindPlayerByDevice("dev-2"));
}

TEST_P(StoreTest, AchievementsAndScoresOnlyGrow) {
    EXPECT_EQ(s().ReportAchievement("p1", "a", 40, 1), 40);
    EXPECT_EQ(s().ReportAchievement("p1", "a", 10, 2), 40);
    EXPECT_EQ(s().ReportAchievement("p1", "a", 100, 3), 100);
    EXPECT_EQ(s().ListAchievements("p1"), (std::vector<std::pair<std::string, int>>{{"a", 100}}));

    const int64_t big = 9'000'000'000'000'000'000LL;  // 64-bit scores survive both engines
    ASSERT_TRUE(s().CreatePlayer("d1", Player("p1")));
    ASSERT_TRUE(s().CreatePlayer("d2", Player("p2")));
    EXPECT_EQ(s().SubmitScore("lb", "p1", 500, 10), 500);
    EXPECT_EQ(s().SubmitScore("lb", "p1", 300, 11), 500);
    EXPECT_EQ(s().SubmitScore("lb", "p2", big, 12), big);
    auto top = s().TopScores("lb", 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].playerId, "p2");
    EXPECT_EQ(top[0].score, big);
    EXPECT_EQ(top[1].score, 500);
    EXPECT_EQ(top[1].displayName, "Name p1");
    EXPECT_TRUE(s().TopScores("other", 10).empty());
}

TEST_P(StoreTest, SaveCommitKeepsTheLongerPlayTime) {
    SaveMeta meta;
    std::string bytes("\0\x01\xff binary", 10);
    EXPECT_EQ(s().CommitSave("p1", "slot", bytes, 1000, 5, 4, meta), CommitOutcome::Written);
    EXPECT_EQ(meta.size, 10);
    EXPECT_EQ(s().CommitSave("p1", "slot", "older", 900, 6, 4, meta), CommitOutcome::KeptLonger);
    EXPECT_EQ(meta.playTimeMs, 1000);
    EXPECT_EQ(s().OpenSave("p1", "slot")->data, bytes);
    EXPECT_EQ(s().CommitSave("p1", "slot", "same time wins", 1000, 7, 4, meta), CommitOutcome::Written);
    EXPECT_EQ(s().OpenSave("p1", "slot")->data, "same time wins");
    EXPECT_FALSE(s().OpenSave("p2", "slot"));  // slots belong to one player

    EXPECT_EQ(s().CommitSave("p1", "b", "x", 1, 8, 2, meta), CommitOutcome::Written);
    EXPECT_EQ(s().CommitSave("p1", "c", "x", 1, 9, 2, meta), CommitOutcome::SlotLimit);
    EXPECT_EQ(s().ListSaves("p1").size(), 2u);
    EXPECT_TRUE(s().DeleteSave("p1", "b"));
    EXPECT_FALSE(s().DeleteSave("p1", "b"));
    EXPECT_EQ(s().ListSaves("p1").size(), 1u);
}

TEST_P(StoreTest, RankOrdersByScoreThenEarlierDate) {
    s().SetRank({"late", "Late", 100, 2000, 1});
    s().SetRank({"early", "Early", 100, 1000, 2});
    s().SetRank({"top", "Top", 300, 5000, 3});
    s().SetRank({"low", "Low", 5, 1, 0});
    s().SetRank({"low", "Low again", 7, 3, 4});  // overwrite, not a second row
    auto top = s().TopRanks(3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].playerId, "top");
    EXPECT_EQ(top[1].playerId, "early");
    EXPECT_EQ(top[2].playerId, "late");
    auto low = s().GetRank("low");
    EXPECT_EQ(low->nick, "Low again");
    EXPECT_EQ(low->score, 7);
    EXPECT_EQ(s().TopRanks(100).size(), 4u);
}

TEST_P(StoreTest, DocumentsOverwrite) {
    EXPECT_FALSE(s().GetDocument("Version", "Version"));
    s().SetDocument("Version", "Version", R"({"a":1})", 1);
    s().SetDocument("Version", "Version", R"({"a":2})", 2);
    EXPECT_EQ(*s().GetDocument("Version", "Version"), R"({"a":2})");
}

TEST_P(StoreTest, ConcurrentWritersAllLand) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) s().SetRank({"p" + std::to_string(t * 100 + i), "n", i, i, 0});
        });
    for (auto& w : writers) w.join();
    EXPECT_EQ(s().TopRanks(100).size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(StoreSchema, ReopeningKeepsDataAndVersion) {
    char pattern[] = "/tmp/skyhop-schema-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        auto store = OpenStore("", dir, 2);
        EXPECT_EQ(store->SchemaVersion(), 3);
        store->SetRank({"p", "n", 1, 1, 0});
    }
    auto again = OpenStore("", dir, 2);
    EXPECT_EQ(again->SchemaVersion(), 3);
    EXPECT_TRUE(again->GetRank("p"));
    std::filesystem::remove_all(dir);
}
}  // namespace

namespace {
// A database as the previous release left it (schema 2; the tables the step after it changes).
const char* kSchema2 = R"(
    CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1), (2);
    CREATE TABLE players (id TEXT PRIMARY KEY, device_id TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,
                          secret_hash TEXT NOT NULL, created_ms BIGINT NOT NULL);
    CREATE TABLE scores (board TEXT NOT NULL, player_id TEXT NOT NULL, score BIGINT NOT NULL,
                         updated_ms BIGINT NOT NULL, PRIMARY KEY (board, player_id));
    CREATE TABLE rank_docs (player_id TEXT PRIMARY KEY, nick TEXT NOT NULL, score INTEGER NOT NULL,
                            date_ms BIGINT NOT NULL, icon INTEGER NOT NULL);
    INSERT INTO players VALUES ('old', 'device-old', 'Oldtimer', 'h', 0);
    INSERT INTO scores VALUES ('lb', 'old', 4000, 5);
    INSERT INTO rank_docs VALUES ('old', 'Oldie', 4000, 5, 3);)";
}  // namespace

TEST(StoreSchema, AnOlderDatabaseMigratesKeepingItsScores) {
    char pattern[] = "/tmp/skyhop-schema-XXXXXX";
    std::string dir = mkdtemp(pattern);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/skyhop.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kSchema2, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    auto store = OpenStore("", dir, 2);
    EXPECT_EQ(store->SchemaVersion(), 3);
    EXPECT_EQ(store->TopScores("lb", 10).at(0).score, 4000) << "an older best stays on the board";
    EXPECT_EQ(store->GetRank("old")->score, 4000);
    EXPECT_FALSE(store->BestSubmission("lb", "old")) << "with no verified run behind it";
    // A lower verified run leaves the older best; a higher one takes its place, replay and all.
    for (int64_t score : {3000, 5000}) {
        SubmissionRow row{};
        row.board = "lb", row.playerId = "old", row.state = "pending", row.claimedScore = score;
        row.digest = "d" + std::to_string(score), row.replay = "r", row.contentVersion = "1";
        ASSERT_GT(store->AddSubmission(row), 0);
        auto claimed = store->ClaimSubmission(10, 1000);
        ASSERT_TRUE(claimed);
        SubmissionVerdict verdict;
        verdict.verified = true, verdict.score = score, verdict.character = 1;
        EXPECT_TRUE(store->FinishSubmission(claimed->id, verdict, 20));
    }
    EXPECT_EQ(store->TopScores("lb", 10).at(0).score, 5000);
    EXPECT_EQ(store->BestSubmission("lb", "old")->claimedScore, 5000);
    EXPECT_EQ(store->GetRank("old")->nick, "Oldie");
    EXPECT_EQ(store->GetRank("old")->score, 5000);
    std::filesystem::remove_all(dir);
}
