// The storage contract, run against each engine.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"
#include "SqlDb.h"
#include "SqlStore.h"

namespace {
class StoreTest : public EngineTest {
protected:
    // The first star reaches the TestStore, the second the Store inside it.
    Store& s() { return **store; }
};

// Name and secret hash derive from the id, so a result shows whose record it is: "p1" gives "Name
// p1" and "hash-p1".
PlayerRecord Player(const std::string& id) {
    return {id, "Name " + id, "hash-" + id};
}

TEST_P(StoreTest, PlayersAreUniquePerDevice) {
    EXPECT_TRUE(s().CreatePlayer("dev-1", Player("p1")));
    EXPECT_FALSE(s().CreatePlayer("dev-1", Player("p2")));  // the first create of a device wins
    EXPECT_EQ(s().FindPlayerByDevice("dev-1")->id, "p1");
    EXPECT_EQ(s().FindPlayerByDevice("dev-1")->secretHash, "hash-p1");
    EXPECT_EQ(s().FindPlayer("p1")->displayName, "Name p1");
    // The refused create leaves no player behind either, although only the device was taken, not
    // the id p2.
    EXPECT_FALSE(s().FindPlayer("p2"));
    EXPECT_FALSE(s().FindPlayerByDevice("dev-2"));
}

TEST_P(StoreTest, AchievementsAndScoresOnlyGrow) {
    EXPECT_EQ(s().ReportAchievement("p1", "a", 40, 1), 40);
    // The return value is the kept best, not the reported one: 10 after 40 gives 40.
    EXPECT_EQ(s().ReportAchievement("p1", "a", 10, 2), 40);
    EXPECT_EQ(s().ReportAchievement("p1", "a", 100, 3), 100);
    EXPECT_EQ(s().ListAchievements("p1"), (std::vector<std::pair<std::string, int>>{{"a", 100}}));

    // Just under the int64_t maximum of about 9.22e18, so a column or conversion of 32 bits would
    // show.
    const int64_t big = 9'000'000'000'000'000'000LL;  // 64-bit scores survive both engines
    // The leaderboard rows below carry display names, which come from these player records.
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
    // The explicit length keeps the leading zero byte; without it the string would end there and
    // be empty. The ten bytes are three binary ones, a space and "binary".
    std::string bytes("\0\x01\xff binary", 10);
    // The numbers are play time, modification time and the slot limit for this call; meta is
    // filled in by the store.
    EXPECT_EQ(s().CommitSave("p1", "slot", bytes, 1000, 5, 4, meta), CommitOutcome::Written);
    EXPECT_EQ(meta.size, 10);
    EXPECT_EQ(s().CommitSave("p1", "slot", "older", 900, 6, 4, meta), CommitOutcome::KeptLonger);
    // After KeptLonger meta describes the stored save, 1000 ms, and not the refused upload of 900
    // ms.
    EXPECT_EQ(meta.playTimeMs, 1000);
    EXPECT_EQ(s().OpenSave("p1", "slot")->data, bytes);
    // On equal play time the newer upload replaces the stored one; only a strictly shorter one is
    // turned away.
    EXPECT_EQ(s().CommitSave("p1", "slot", "same time wins", 1000, 7, 4, meta), CommitOutcome::Written);
    EXPECT_EQ(s().OpenSave("p1", "slot")->data, "same time wins");
    EXPECT_FALSE(s().OpenSave("p2", "slot"));  // slots belong to one player

    EXPECT_EQ(s().CommitSave("p1", "b", "x", 1, 8, 2, meta), CommitOutcome::Written);
    // With a limit of 2, "slot" and "b" fill it, and "c" would be a third. Writing again to an
    // existing slot takes no further place.
    EXPECT_EQ(s().CommitSave("p1", "c", "x", 1, 9, 2, meta), CommitOutcome::SlotLimit);
    EXPECT_EQ(s().ListSaves("p1").size(), 2u);
    EXPECT_TRUE(s().DeleteSave("p1", "b"));
    EXPECT_FALSE(s().DeleteSave("p1", "b"));
    EXPECT_EQ(s().ListSaves("p1").size(), 1u);
}

TEST_P(StoreTest, RankOrdersByScoreThenEarlierDate) {
    // The values are player, nick, score, date in ms and icon. "late" goes in before "early" with
    // the same 100 points, so only the date can put them in the expected order.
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
    // Five writes, four rows: the second "low" replaced the first.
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
            // t * 100 + i never repeats across threads (p0 to p24, p100 to p124 and so on), so the
            // count of 100 below shows a single lost write.
            for (int i = 0; i < 25; ++i) s().SetRank({"p" + std::to_string(t * 100 + i), "n", i, i, 0});
        });
    for (auto& w : writers) w.join();
    EXPECT_EQ(s().TopRanks(100).size(), 100u);
}

// The slot limit is decided inside the commit's transaction: sixteen first commits at once to
// sixteen new slots of one player leave exactly the limit.
TEST_P(StoreTest, SlotLimitHoldsUnderConcurrentCommits) {
    // Each round takes a new player with no slots, and repeating it gives the race more chances to
    // show.
    for (int round = 0; round < 3; ++round) {
        const std::string id = "p-race-" + std::to_string(round);
        ASSERT_TRUE(s().CreatePlayer("dev-race-" + std::to_string(round), Player(id)));
        std::atomic<int> written{0}, refused{0}, ready{0};
        std::vector<std::thread> commits;
        for (int t = 0; t < 16; ++t)
            commits.emplace_back([&, t] {
                // Threads spin until the sixteenth has started, so the commits begin as close
                // together as possible; otherwise early threads could finish before late ones
                // exist.
                ++ready;
                while (ready < 16) std::this_thread::yield();
                SaveMeta meta;
                switch (s().CommitSave(id, "slot" + std::to_string(t), "data", 1, 1, 4, meta)) {
                    case CommitOutcome::Written: ++written; break;
                    case CommitOutcome::SlotLimit: ++refused; break;
                    // Not expected, as each thread has a slot of its own. It is counted nowhere,
                    // so if it did occur the totals of 4 and 12 could not both hold.
                    case CommitOutcome::KeptLonger: break;
                }
            });
        for (auto& c : commits) c.join();
        EXPECT_EQ(written, 4) << "round " << round;
        EXPECT_EQ(refused, 12) << "round " << round;
        EXPECT_EQ(s().ListSaves(id).size(), 4u) << "round " << round;
    }
}

TEST_P(StoreTest, DevicesMoveBetweenPlayersAndAPlayerKeepsOne) {
    ASSERT_TRUE(s().CreatePlayer("dev-a", Player("pa")));
    ASSERT_TRUE(s().CreatePlayer("dev-b", Player("pb")));
    EXPECT_EQ(s().DeviceOwner("dev-a"), "pa");
    EXPECT_EQ(s().DeviceOwner("dev-x"), std::nullopt);

    // A code is used once; an unknown hash and an expired code link nothing.
    s().SetLinkCode("pa", "code-1", 1000, 0);
    EXPECT_FALSE(s().LinkDevice("code-2", 10, "dev-b", "ignored"));
    // The arguments are the code's hash, the current time, the device and a secret hash. The last
    // matters only for a device that is new to the store, and dev-b already has one.
    auto linked = s().LinkDevice("code-1", 10, "dev-b", "ignored");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->id, "pa");
    // dev-c is still free, so only the spent code can be the reason for the refusal.
    EXPECT_FALSE(s().LinkDevice("code-1", 11, "dev-c", "hash-c"));
    EXPECT_EQ(s().DeviceOwner("dev-b"), "pa");
    EXPECT_EQ(s().FindPlayerByDevice("dev-b")->secretHash, "hash-pb") << "a moved device keeps its secret";
    s().SetLinkCode("pa", "code-3", 1000, 20);
    // The expiry is exclusive: a code that runs until 1000 no longer works at exactly 1000.
    EXPECT_FALSE(s().LinkDevice("code-3", 1000, "dev-c", "hash-c")) << "expired";
    // At 500 the code would still have been in time, so this fails only because the attempt before
    // it consumed the code.
    EXPECT_FALSE(s().LinkDevice("code-3", 500, "dev-c", "hash-c")) << "used up when found expired";
    // A new code replaces the player's earlier one; a new device joins with its own secret.
    s().SetLinkCode("pa", "code-4", 2000, 30);
    s().SetLinkCode("pa", "code-5", 2000, 31);
    EXPECT_FALSE(s().LinkDevice("code-4", 40, "dev-c", "hash-c"));
    ASSERT_TRUE(s().LinkDevice("code-5", 40, "dev-c", "hash-c"));
    EXPECT_EQ(s().FindPlayerByDevice("dev-c")->secretHash, "hash-c");

    auto devices = s().ListDevices("pa");
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].deviceId, "dev-a");
    // The list follows the order of linking: dev-a from the create, then dev-b, then dev-c.
    EXPECT_EQ(devices[2].deviceId, "dev-c");
    EXPECT_TRUE(s().ListDevices("pb").empty()) << "the device left its first player";

    // Removal checks the owner: dev-a exists but belongs to pa, and pb gets the same outcome as
    // for an unknown device.
    EXPECT_EQ(s().RemoveDevice("pb", "dev-a"), RemoveDeviceOutcome::NotFound) << "not theirs";
    EXPECT_EQ(s().RemoveDevice("pa", "dev-b"), RemoveDeviceOutcome::Removed);
    EXPECT_EQ(s().RemoveDevice("pa", "dev-b"), RemoveDeviceOutcome::NotFound);
    EXPECT_EQ(s().RemoveDevice("pa", "dev-c"), RemoveDeviceOutcome::Removed);
    // With dev-b and dev-c gone, dev-a is the only way left into this player, so it is kept.
    EXPECT_EQ(s().RemoveDevice("pa", "dev-a"), RemoveDeviceOutcome::LastDevice);
    EXPECT_EQ(s().DeviceOwner("dev-b"), std::nullopt);
    // A removed device starts over as a player of its own.
    EXPECT_TRUE(s().CreatePlayer("dev-b", Player("pb2")));
}

// A secret reset replaces the one device's secret and moves the player's generation; deleting
// the player takes their devices and link code with them.
TEST_P(StoreTest, SecretResetIsPerDeviceAndDeletionTakesTheDevices) {
    ASSERT_TRUE(s().CreatePlayer("dev-a", Player("pa")));
    s().SetLinkCode("pa", "code-1", 1000, 0);
    ASSERT_TRUE(s().LinkDevice("code-1", 10, "dev-b", "hash-b"));
    EXPECT_EQ(s().TokenGeneration("pa"), 0);
    // Returns the player's new generation, here 0 + 1.
    EXPECT_EQ(s().ReplaceSecret("pa", "dev-b", "hash-b2"), 1);
    EXPECT_EQ(s().FindPlayerByDevice("dev-b")->secretHash, "hash-b2");
    EXPECT_EQ(s().FindPlayerByDevice("dev-a")->secretHash, "hash-pa") << "the other device keeps its secret";
    // The generation belongs to the player, so it reads 1 through dev-a too, whose own secret did
    // not change.
    EXPECT_EQ(s().FindPlayerByDevice("dev-a")->tokenGeneration, 1);
    EXPECT_EQ(s().ReplaceSecret("pa", "dev-x", "h"), std::nullopt) << "not the player's device";
    EXPECT_EQ(s().TokenGeneration("pa"), 1) << "and nothing moved";

    // code-1 is spent, so a fresh code is set to be outstanding at the deletion. At 30 it would
    // still be in time, which leaves the deletion as the reason it fails below.
    s().SetLinkCode("pa", "code-2", 1000, 20);
    EXPECT_TRUE(s().DeletePlayer("pa"));
    EXPECT_EQ(s().DeviceOwner("dev-a"), std::nullopt);
    EXPECT_EQ(s().DeviceOwner("dev-b"), std::nullopt);
    EXPECT_EQ(s().TokenGeneration("pa"), std::nullopt);
    EXPECT_FALSE(s().LinkDevice("code-2", 30, "dev-c", "hash-c")) << "the code went with the player";
    EXPECT_TRUE(s().CreatePlayer("dev-a", Player("pa2"))) << "the device is free again";
}

// Databases of the one-device-per-player schema, before and after token generations: their
// players sign in as before, with their generation, and their saves stay.
TEST_P(StoreTest, MigratingKeepsEarlierPlayersAndTheirSaves) {
    for (int version : {2, 4}) {
        SCOPED_TRACE("from schema " + std::to_string(version));
        // The last argument creates the database at the old schema version. The rows are then
        // written as that version lays them out, and Reopen migrates them.
        TestStore old(GetParam(), "/tmp", {}, version);
        old.Engine().Transaction(true, [&](SqlConnection& c) {
            c.Exec("INSERT INTO players (id, device_id, display_name, secret_hash, created_ms) "
                   "VALUES ('p-old', 'dev-old-0001', 'Old', 'hash-old', 0)");
            c.Exec("INSERT INTO saves (player_id, name, data, play_time_ms, modified_ms) "
                   "VALUES ('p-old', 'game_save_name', 'abc', 5, 6)");
            // Schema 2 has no token_generation column yet, so its player is expected to start at
            // 0.
            if (version >= 4) c.Exec("UPDATE players SET token_generation = 7 WHERE id = 'p-old'");
        });
        old.Reopen();
        EXPECT_EQ(old->SchemaVersion(), 6);
        auto player = old->FindPlayerByDevice("dev-old-0001");
        ASSERT_TRUE(player);
        EXPECT_EQ(player->id, "p-old");
        EXPECT_EQ(player->displayName, "Old");
        EXPECT_EQ(player->secretHash, "hash-old");
        EXPECT_EQ(player->tokenGeneration, version >= 4 ? 7 : 0);
        EXPECT_EQ(old->DeviceOwner("dev-old-0001"), "p-old");
        EXPECT_EQ(old->ListDevices("p-old").size(), 1u);
        EXPECT_EQ(old->OpenSave("p-old", "game_save_name")->data, "abc");
        // Revoking adds one to the carried number, 7 to 8 or 0 to 1, so the migrated value is the
        // one in use and not just a copy for display.
        EXPECT_EQ(old->RevokeTokens("p-old"), version >= 4 ? 8 : 1);
    }
}

// A database from before run verification: its bests and RANK scores stay, with no run behind
// them, until a higher verified run takes their place.
TEST_P(StoreTest, MigratingKeepsOlderScoresUntilAVerifiedRunBeatsThem) {
    // In schema 5 the players table is filled without device and secret, unlike in the older
    // schemas above.
    TestStore old(GetParam(), "/tmp", {}, 5);
    old.Engine().Transaction(true, [&](SqlConnection& c) {
        c.Exec("INSERT INTO players (id, display_name, created_ms) VALUES ('old', 'Oldtimer', 0)");
        c.Exec("INSERT INTO scores (board, player_id, score, updated_ms) VALUES ('lb', 'old', 4000, 5)");
        c.Exec("INSERT INTO rank_docs (player_id, nick, score, date_ms, icon) VALUES ('old', 'Oldie', 4000, 5, 3)");
    });
    old.Reopen();
    EXPECT_EQ(old->SchemaVersion(), 6);
    EXPECT_EQ(old->TopScores("lb", 10).at(0).score, 4000) << "an older best stays on the board";
    EXPECT_EQ(old->GetRank("old")->score, 4000);
    EXPECT_FALSE(old->BestSubmission("lb", "old")) << "with no verified run behind it";
    // A lower verified run leaves the older best; a higher one takes its place, replay and all.
    for (int64_t score : {3000, 5000}) {
        SubmissionRow row{};
        row.board = "lb", row.playerId = "old", row.state = "pending", row.claimedScore = score;
        // Each run gets a digest of its own, "d3000" and "d5000", so the second is not a repeat of
        // the first.
        row.digest = "d" + std::to_string(score), row.replay = "r", row.contentVersion = "1";
        ASSERT_GT(old->AddSubmission(row), 0);
        // Claimed at 10 with a lease until 1000; the finish at 20 falls within it.
        auto claimed = old->ClaimSubmission(10, 1000);
        ASSERT_TRUE(claimed);
        SubmissionVerdict verdict;
        verdict.verified = true, verdict.score = score, verdict.character = 1;
        EXPECT_TRUE(old->FinishSubmission(claimed->id, verdict, 20));
    }
    EXPECT_EQ(old->TopScores("lb", 10).at(0).score, 5000);
    EXPECT_EQ(old->BestSubmission("lb", "old")->claimedScore, 5000);
    // The verified run raises the score of the ranking row but leaves the owner's nick.
    EXPECT_EQ(old->GetRank("old")->nick, "Oldie");
    EXPECT_EQ(old->GetRank("old")->score, 5000);
}

// Each TEST_P above runs once per engine, with the engine's name as suffix, and GetParam returns
// that same name.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// PostgreSQL only: what a held lock or a lost serialisation check does to a request.
class PostgresContention : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestPostgresUrl().empty())
            GTEST_SKIP() << "PostgreSQL cases need SKYHOP_TEST_PG_URL (a scratch cluster; CI starts one)";
        // Timeouts are set explicitly because the held-lock test relies on a store that stops
        // waiting by itself.
        store = std::make_unique<TestStore>("postgresql", "/tmp", SqlTimeouts{2000, 300, 1000});
        side = PQconnectdb(store->url().c_str());
        // PQconnectdb returns an object even when the connection failed, so the status has to be
        // asked for. TearDown frees it in either case.
        ASSERT_EQ(PQstatus(side), CONNECTION_OK) << PQerrorMessage(side);
    }
    // Runs after a skipped SetUp as well; side is still null then, and PQfinish ignores a null
    // connection.
    void TearDown() override { PQfinish(side); }
    // SQL on a connection of the test's own, beside the store's pool.
    std::string Sql(const std::string& sql) {
        PGresult* r = PQexec(side, sql.c_str());
        // Gives the first field of the first row, or an empty string for a command without rows.
        // The text is copied because PQclear frees the memory PQgetvalue points into.
        std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void; it
        // also lets PQclear run.
        EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
            << sql << ": " << PQerrorMessage(side);
        PQclear(r);
        return out;
    }
    template <class F>
    static std::string Outcome(F f) {
        // Turns the result into a word, so a failed comparison prints the store's own message.
        // Other exception types pass through and, from the async calls below, come out of get().
        try {
            f();
            return "done";
        } catch (const StoreBusy&) {
            return "busy";
        } catch (const StoreError& e) {
            return std::string("failed: ") + e.what();
        }
    }
    std::unique_ptr<TestStore> store;
    PGconn* side = nullptr;
};

TEST_F(PostgresContention, AHeldLockIsAnsweredBusyInsteadOfWaitedOut) {
    // The lock lasts as long as its transaction, so it is held until the ROLLBACK below.
    Sql("BEGIN");
    // This mode conflicts with plain reads too, which is why the reader is expected to be busy as
    // well as the writer.
    Sql("LOCK TABLE rank_docs IN ACCESS EXCLUSIVE MODE");
    // launch::async puts both calls on threads of their own, so they meet the lock together while
    // this thread stays free to release it.
    auto write = std::async(std::launch::async, [&] { return Outcome([&] { (*store)->SetRank({"p", "n", 1, 1, 0}); }); });
    auto read = std::async(std::launch::async, [&] { return Outcome([&] { (*store)->TopRanks(10); }); });
    // Without timeouts both would wait as long as the lock is held: it is let go after a long
    // while, so such a build fails here instead of hanging.
    write.wait_for(std::chrono::seconds(30));
    read.wait_for(std::chrono::seconds(30));
    // The lock goes before get(), which would otherwise block for as long as a call is stuck on
    // it.
    Sql("ROLLBACK");
    EXPECT_EQ(write.get(), "busy");
    EXPECT_EQ(read.get(), "busy");
    // The same write now succeeds, so the calls that timed out left the store usable.
    EXPECT_EQ(Outcome([&] { (*store)->SetRank({"p", "n", 1, 1, 0}); }), "done");
}

TEST_F(PostgresContention, ALostSerialisationCheckIsRetriedABoundedNumberOfTimes) {
    // Every write to rank_docs loses while the sequence (which no rollback resets) is below `n`.
    auto loseFirst = [&](int n) {
        // nextval keeps its step even when the failed transaction rolls back, so the sequence
        // counts attempts across retries. With n = 2 attempts 1 and 2 raise the error, and the
        // third draws 3 and passes.
        Sql("CREATE OR REPLACE FUNCTION lose() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF nextval('losses') <= " + std::to_string(n) +
            " THEN RAISE EXCEPTION 'lost' USING ERRCODE = 'serialization_failure'; END IF; RETURN NEW; END $$");
    };
    Sql("CREATE SEQUENCE losses");
    loseFirst(2);
    Sql("CREATE TRIGGER lose BEFORE INSERT OR UPDATE ON rank_docs FOR EACH ROW EXECUTE FUNCTION lose()");
    EXPECT_EQ(Outcome([&] { (*store)->SetRank({"p", "n", 7, 1, 0}); }), "done");
    ASSERT_TRUE((*store)->GetRank("p"));
    EXPECT_EQ((*store)->GetRank("p")->score, 7);
    // Three draws, one per attempt: two lost and one landed, and the caller saw none of it.
    EXPECT_EQ(Sql("SELECT last_value FROM losses"), "3");

    // Starts the count again at 1, so that last_value below is the number of attempts for the
    // second write alone.
    Sql("ALTER SEQUENCE losses RESTART");
    // Far more losses than the store will retry, so only its own bound can end the attempts.
    loseFirst(1000);
    EXPECT_EQ(Outcome([&] { (*store)->SetRank({"p", "n", 9, 1, 0}); }), "busy");
    // Four attempts, each of them lost, and then the caller is told busy. The row keeps the 7 from
    // the first write.
    EXPECT_EQ(Sql("SELECT last_value FROM losses"), "4") << "a bounded number of attempts";
    EXPECT_EQ((*store)->GetRank("p")->score, 7);
}

TEST(StoreSchema, ReopeningKeepsDataAndVersion) {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/skyhop-schema-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        auto store = OpenStore("", dir, 2);
        EXPECT_EQ(store->SchemaVersion(), 6);
        store->SetRank({"p", "n", 1, 1, 0});
    }
    // The inner scope has closed the first store by now, so the row and the version are read back
    // from disk.
    auto again = OpenStore("", dir, 2);
    EXPECT_EQ(again->SchemaVersion(), 6);
    EXPECT_TRUE(again->GetRank("p"));
    std::filesystem::remove_all(dir);
}

// Readers that never stop leave the log no moment to start again from its beginning on its own.
TEST(StoreSchema, TheSqliteLogStaysBoundedWhileReadsNeverStop) {
    char pattern[] = "/tmp/skyhop-log-XXXXXX";
    std::string dir = mkdtemp(pattern);
    {
        auto store = OpenStore("", dir, 4);
        // Shared by the readers as their stop flag; atomic because they poll it while this thread
        // sets it.
        std::atomic<bool> done{false};
        std::vector<std::thread> readers;
        for (int r = 0; r < 3; ++r)
            readers.emplace_back([&] {
                while (!done) store->TopRanks(100);
            });
        // Twice the log's bound through it, in 64 KiB saves from 8 writers.
        constexpr int kRounds = static_cast<int>(2 * kSqliteLogBytesBeforeRestart / (8 * 64 * 1024));
        // A round writes 8 times 64 KiB, or 512 KiB. If the bound were 64 MiB, kRounds would be
        // 256 and the total 128 MiB.
        std::vector<std::thread> writers;
        for (int w = 0; w < 8; ++w)
            writers.emplace_back([&, w] {
                // Four slots under a limit of 4 never meet the limit, and the play time i rises
                // with each commit, so each one really replaces its slot's data and reaches the
                // log.
                SaveMeta meta;
                for (int i = 0; i < kRounds; ++i)
                    store->CommitSave("p" + std::to_string(w), "slot" + std::to_string(i % 4),
                                      std::string(64 * 1024, static_cast<char>('a' + i % 26)), i, i, 4, meta);
            });
        for (auto& t : writers) t.join();
        // Set only after the writers are joined, so the reads overlap the whole write load.
        done = true;
        for (auto& t : readers) t.join();
        // A quarter above the bound is allowed. The size is taken while the store is still open,
        // because SQLite normally deletes the log when the last connection closes.
        EXPECT_LE(std::filesystem::file_size(dir + "/skyhop.db-wal"), uintmax_t{kSqliteLogBytesBeforeRestart} * 5 / 4);
    }
    std::filesystem::remove_all(dir);
}
}  // namespace

