// Run submissions: only a verified run's outcome reaches the leaderboard and the ranking; forged
// uploads are refused and kept for the operator; the queue is shared by servers on one database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "ChildVerifier.h"
#include "ServerTestSupport.h"
#include "SimulationVerifier.h"
#include "SqlStore.h"
#include "VerificationQueue.h"
#include "core/KpCipher.h"

using nlohmann::json;

namespace {
constexpr const char* kBoard = "skyhop_lb_best";
const std::string kRuns = std::string("/v1/leaderboards/") + kBoard + "/runs";

class RunSubmissions : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        api = std::make_unique<TestApi>(**store, TestApiOptions(verifier));
        queue = std::make_unique<VerificationQueue>(**store, verifier, VerificationSettings{},
                                                    [c = api->clock] { return c->load(); });
    }
    ApiResponse Upload(const TestApi::SignedIn& who, const std::string& replay, uint32_t salt) {
        return api->Call("POST", kRuns, RunBody(replay, salt), who.token);
    }
    json Status(const TestApi::SignedIn& who, int64_t id) {
        return json::parse(api->Call("GET", "/v1/runs/" + std::to_string(id), "", who.token).body);
    }
    void Drain() {
        while (queue->VerifyOne()) {
        }
    }
    TestVerifier verifier;
    std::unique_ptr<TestApi> api;
    std::unique_ptr<VerificationQueue> queue;
};

TEST_P(RunSubmissions, OnlyTheReSimulatedOutcomeCounts) {
    auto a = api->SignIn("device-runs-a");
    // The owner's ranking document predates any verified run; its Score is not the owner's to raise.
    ASSERT_EQ(api->Call("PUT", "/v1/documents/RANK/" + a.playerId, RankBody("Ace", 999999, "2026-12-01T10:00:00Z", 3),
                        a.token)
                  .status,
              200);
    EXPECT_EQ((*store)->GetRank(a.playerId)->score, 0);

    ApiResponse up = Upload(a, TestReplay(a.playerId, 7, 1200, 1200), 7);
    ASSERT_EQ(up.status, 202) << up.body;
    const int64_t id = json::parse(up.body)["submission"];
    EXPECT_EQ(json::parse(up.body)["state"], "pending");
    EXPECT_EQ(Status(a, id)["state"], "pending");
    EXPECT_EQ((*store)->TopScores(kBoard, 10).size(), 0u) << "nothing counts before verification";
    Drain();
    json done = Status(a, id);
    EXPECT_EQ(done["state"], "verified");
    EXPECT_EQ(done["score"], 1200);
    EXPECT_EQ((*store)->TopScores(kBoard, 10).at(0).score, 1200);
    auto rank = (*store)->GetRank(a.playerId);
    EXPECT_EQ(rank->score, 1200);
    EXPECT_EQ(rank->nick, "Ace") << "the owner's name stays";
    EXPECT_EQ(rank->icon, 2) << "the run's character";

    // An edited claim is refused with its own code, and the best stays.
    up = Upload(a, TestReplay(a.playerId, 8, 5000, 1500), 8);
    ASSERT_EQ(up.status, 202);
    const int64_t forged = json::parse(up.body)["submission"];
    Drain();
    json refused = Status(a, forged);
    EXPECT_EQ(refused["state"], "refused");
    EXPECT_EQ(refused["error"]["code"], "claim_mismatch");
    EXPECT_EQ((*store)->GetRank(a.playerId)->score, 1200);

    // Tables the server does not have: refused, not guessed at.
    up = Upload(a, TestReplay(a.playerId, 9, 3000, 3000, "0.9.9"), 9);
    Drain();
    EXPECT_EQ(Status(a, json::parse(up.body)["submission"])["error"]["code"], "unknown_content");

    // A lower verified run keeps the best; a higher one raises both.
    Upload(a, TestReplay(a.playerId, 10, 800, 800), 10);
    Upload(a, TestReplay(a.playerId, 11, 2500, 2500), 11);
    Drain();
    EXPECT_EQ((*store)->TopScores(kBoard, 10).at(0).score, 2500);
    EXPECT_EQ((*store)->GetRank(a.playerId)->score, 2500);

    // The owner still writes Nick, Icon and Date, never the Score; the operator may repair it.
    ApiResponse put = api->Call("PUT", "/v1/documents/RANK/" + a.playerId, RankBody("Ace2", 1, "2026-12-02T10:00:00Z", 4),
                                a.token);
    EXPECT_EQ(json::parse(put.body)["fields"]["Score"]["integer"], 2500);
    EXPECT_EQ((*store)->GetRank(a.playerId)->nick, "Ace2");
    api->Call("PUT", "/v1/documents/RANK/" + a.playerId, RankBody("Ace2", 77), TestApi::kAdminToken);
    EXPECT_EQ((*store)->GetRank(a.playerId)->score, 77);

    // The verified best's replay is served by its leaderboard row.
    ApiResponse replay = api->Call("GET", std::string("/v1/leaderboards/") + kBoard + "/replays/" + a.playerId);
    ASSERT_EQ(replay.status, 200) << replay.body;
    json r = json::parse(replay.body);
    EXPECT_EQ(r["score"], 2500);
    EXPECT_EQ(json::parse(*KpCipher::Base64Decode(r["replay"].get<std::string>()))["claim"], 2500);

    // The operator sees every verdict per day, the refusals with their reasons.
    const auto counts = (*store)->CountSubmissions(0);
    std::map<std::string, int64_t> byState;
    for (const SubmissionCount& c : counts) byState[c.state + "/" + c.code] += c.count;
    EXPECT_EQ(byState, (std::map<std::string, int64_t>{
                           {"verified/", 3}, {"refused/claim_mismatch", 1}, {"refused/unknown_content", 1}}));
    const auto why = (*store)->RefusedSubmissions(0, 10);
    ASSERT_EQ(why.size(), 2u);
    EXPECT_EQ(why[1].reason, "score: claimed 5000, re-simulated 1500");
}

TEST_P(RunSubmissions, AnotherPlayersRunIsRefused) {
    auto a = api->SignIn("device-runs-owner"), b = api->SignIn("device-runs-thief");
    const std::string runOfA = TestReplay(a.playerId, 42, 900, 900);
    // Uploaded by another player, with the owner's salt: the seed was not drawn for them.
    ApiResponse r = Upload(b, runOfA, 42);
    ASSERT_EQ(r.status, 422) << r.body;
    EXPECT_EQ(json::parse(r.body)["error"]["code"], "foreign_replay");
    EXPECT_EQ(Upload(b, runOfA, 42).status, 409) << "the same upload twice";
    EXPECT_EQ(Upload(b, runOfA, 43).status, 409) << "the same run with another salt";
    EXPECT_EQ((*store)->QueuedSubmissions(), 0);
    // The thief's refusal does not block the owner's own upload of their run.
    r = Upload(a, runOfA, 42);
    ASSERT_EQ(r.status, 202) << r.body;
    Drain();
    EXPECT_EQ((*store)->GetRank(a.playerId)->score, 900);
    EXPECT_EQ((*store)->GetRank(b.playerId), std::nullopt);
    EXPECT_EQ(Upload(a, runOfA, 42).status, 409) << "a verified run counts once";
    const int64_t ownId = json::parse(r.body)["submission"];
    EXPECT_EQ(api->Call("GET", "/v1/runs/" + std::to_string(ownId), "", b.token).status, 403);
    EXPECT_EQ(api->Call("GET", "/v1/runs/" + std::to_string(ownId), "", TestApi::kAdminToken).status, 200);
}

TEST_P(RunSubmissions, UploadsAreCheckedAndLimited) {
    auto a = api->SignIn("device-runs-limits");
    struct Case {
        std::string body;
        int status;
        const char* code;
    };
    const std::string big(Api::kMaxReplayBytes + 1, 'x');
    const Case cases[] = {
        {"not json", 400, "bad_json"},
        {R"({"replay":"e30="})", 400, "bad_replay"},
        {R"({"replay":"%%%","salt":1})", 400, "bad_replay"},
        {RunBody("{}", 1), 400, "bad_replay"},
        {R"({"replay":"e30=","salt":-1})", 400, "bad_replay"},
        {RunBody(big, 1), 413, "replay_too_large"},
    };
    for (const Case& c : cases) {
        ApiResponse r = api->Call("POST", kRuns, c.body, a.token);
        EXPECT_EQ(r.status, c.status) << c.body.substr(0, 60);
        EXPECT_EQ(json::parse(r.body)["error"]["code"], c.code) << c.body.substr(0, 60);
    }
    EXPECT_EQ(api->Call("POST", "/v1/leaderboards/nope/runs", RunBody("{}", 1), a.token).status, 404);
    // The old score route is closed to players; the operator repairs through it.
    ApiResponse old = api->Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores", R"({"score":5})", a.token);
    EXPECT_EQ(old.status, 403);
    EXPECT_EQ(json::parse(old.body)["error"]["code"], "replay_required");
    EXPECT_EQ(api->Call("POST", std::string("/v1/leaderboards/") + kBoard + "/scores",
                        json{{"score", 5}, {"player_id", a.playerId}}.dump(), TestApi::kAdminToken)
                  .status,
              200);

    // Per-player upload rate, and a full queue answers busy instead of growing.
    ApiOptions options = TestApiOptions(verifier);
    options.runsPerSecond = 0.1;
    options.runsBurst = 2;
    options.maxQueuedRuns = 3;
    TestApi limited(**store, options);
    auto p = limited.SignIn("device-runs-rate"), q = limited.SignIn("device-runs-rate2");
    EXPECT_EQ(limited.Call("POST", kRuns, RunBody(TestReplay(p.playerId, 1, 10, 10), 1), p.token).status, 202);
    EXPECT_EQ(limited.Call("POST", kRuns, RunBody(TestReplay(p.playerId, 2, 10, 10), 2), p.token).status, 202);
    ApiResponse slow = limited.Call("POST", kRuns, RunBody(TestReplay(p.playerId, 3, 10, 10), 3), p.token);
    EXPECT_EQ(slow.status, 429);
    EXPECT_EQ(limited.Call("POST", kRuns, RunBody(TestReplay(q.playerId, 4, 10, 10), 4), q.token).status, 202);
    ApiResponse busy = limited.Call("POST", kRuns, RunBody(TestReplay(q.playerId, 5, 10, 10), 5), q.token);
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(json::parse(busy.body)["error"]["code"], "verification_busy");
}

// Two servers on one database, each with verifier threads: every run is verified exactly once.
TEST_P(RunSubmissions, ServersShareOneQueue) {
    auto second = OpenStore(store->url(), store->dir(), 4);
    std::atomic<int> verifications{0};
    struct CountingVerifier : TestVerifier {
        std::atomic<int>* count;
        SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) override {
            ++*count;
            return TestVerifier::Verify(replay, budget);
        }
    } counting;
    counting.count = &verifications;
    std::vector<TestApi::SignedIn> players;
    for (int i = 0; i < 8; ++i) players.push_back(api->SignIn("device-share-" + std::to_string(i)));
    constexpr int kRunsEach = 5;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < kRunsEach; ++k)
            ASSERT_EQ(Upload(players[i], TestReplay(players[i].playerId, k, 100 * (k + 1), 100 * (k + 1)), k).status,
                      202);
    VerificationSettings settings;
    settings.workers = 3;
    settings.pollMs = 5;
    auto now = [c = api->clock] { return c->load(); };
    VerificationQueue one(**store, counting, settings, now), two(*second, counting, settings, now);
    one.Start();
    two.Start();
    for (int spins = 0; spins < 2000 && (*store)->QueuedSubmissions() > 0; ++spins)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    one.Stop();
    two.Stop();
    EXPECT_EQ((*store)->QueuedSubmissions(), 0);
    EXPECT_EQ(verifications.load(), 8 * kRunsEach);
    for (const auto& p : players) EXPECT_EQ((*store)->GetRank(p.playerId)->score, 100 * kRunsEach);
}

// A verifier that stopped mid-run gives the run back once its lease runs out.
TEST_P(RunSubmissions, AnAbandonedVerificationIsTakenAgain) {
    auto a = api->SignIn("device-runs-lease");
    ASSERT_EQ(Upload(a, TestReplay(a.playerId, 1, 50, 50), 1).status, 202);
    const int64_t now = *api->clock;
    ASSERT_TRUE((*store)->ClaimSubmission(now, now + 1000));  // then the verifier died
    EXPECT_FALSE((*store)->ClaimSubmission(now + 10, now + 1010)) << "still leased";
    *api->clock += 2000;
    EXPECT_TRUE(queue->VerifyOne());
    EXPECT_EQ((*store)->GetRank(a.playerId)->score, 50);
}

INSTANTIATE_TEST_SUITE_P(Engines, RunSubmissions, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Each replay in a child process: one forked from a host that booted once, or (when no host
// starts) one started afresh. Either way the CPU budget holds, and what a hostile replay does
// (spin, crash, break its process's state) ends with its child: the next honest replay verifies.
TEST(ChildVerifierTest, AHostileReplayIsRefusedAndTheNextOneStillVerifies) {
    TestVerifier inner;
    ChildVerifier hosted({SKYHOP_TEST_VERIFIER_CHILD, "verify-host"}, {}, inner);
    ChildVerifier fallback({SKYHOP_TEST_VERIFIER_CHILD, "verify-host", "--fail-prepare"}, {SKYHOP_TEST_VERIFIER_CHILD},
                           inner);
    ChildVerifier none({SKYHOP_TEST_VERIFIER_CHILD, "verify-host", "--fail-prepare"}, {}, inner);
    VerifyBudget budget;
    budget.cpuSeconds = 0.2;
    const std::string good = TestReplay("p1", 1, 10, 10);
    const auto with = [&](const char* key, json value) {
        json j = json::parse(good);
        j[key] = std::move(value);
        return j.dump();
    };
    struct Case {
        std::string replay;
        std::string code;
    };
    const Case cases[] = {
        {with("spin", true), "budget_exceeded"},
        {with("crash", true), "verifier_failed"},
        {with("poison", true), ""},                           // verified, its process left broken
        {with("tag", std::string(300 * 1024, 'p')), ""},      // more than a pipe holds
        {with("claim", 11), "claim_mismatch"},
    };
    for (ChildVerifier* verifier : {&hosted, &fallback}) {
        const char* which = verifier == &hosted ? "hosted" : "fallback";
        for (const Case& c : cases) {
            SubmissionVerdict v = verifier->Verify(c.replay, budget);
            EXPECT_EQ(v.code, c.code) << which << ": " << v.reason;
            if (c.code == "budget_exceeded") {
                EXPECT_GE(v.cpuMs, 500) << which;
            }
            v = verifier->Verify(good, budget);
            EXPECT_TRUE(v.verified) << which << ", after '" << c.code << "': " << v.code << " " << v.reason;
            EXPECT_EQ(v.score, 10);
        }
    }
    const SubmissionVerdict v = none.Verify(good, budget);
    EXPECT_EQ(v.code, "verifier_failed") << v.reason;
}

// The game's own simulation behind a host of the server program: a recorded bot run verifies,
// and again after a forged copy and one over the tick budget were refused from the same booted lobby.
TEST(ChildVerifierTest, ARealRunVerifiesFromTheBootedLobbyBeforeAndAfterRefusals) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop-host-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string bot = std::string(SKYHOP_GAME_BINARY) +
                            " --headless --no-audio --bot --bot-skill 0.5 --bot-revive no --runs 1 --frames 30000 --seed 9"
                            " --data-dir '" + dir.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(bot.c_str()), 0);
    std::ifstream in(dir / "replays" / "last-1.txt");
    const std::string honest((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove_all(dir);
    const auto reader = MakeSimulationVerifier(SKYHOP_CONTENT_DIR);
    ASSERT_TRUE(reader);
    std::string error;
    const auto facts = reader->Inspect(honest, error);
    ASSERT_TRUE(facts) << error;
    ChildVerifier host({SKYHOP_SERVER_BINARY, "verify-host", "--content", SKYHOP_CONTENT_DIR, "--log-level", "warn"}, {},
                       *reader);
    const std::string claim = "outcome score " + std::to_string(facts->claim.score) + " ";
    std::string raised = honest;
    ASSERT_NE(raised.find(claim), std::string::npos) << honest;
    raised.replace(raised.find(claim), claim.size(), "outcome score " + std::to_string(facts->claim.score + 100) + " ");
    VerifyBudget budget;
    budget.cpuSeconds = 60;  // the sanitizer build simulates several times slower
    VerifyBudget tooFew = budget;
    tooFew.maxTicks = facts->claim.ticks - 1;
    const struct {
        std::string replay;
        VerifyBudget budget;
        std::string code;
    } cases[] = {{honest, budget, ""}, {raised, budget, "claim_mismatch"}, {honest, tooFew, "budget_exceeded"}};
    for (const auto& c : cases) {
        SubmissionVerdict v = host.Verify(c.replay, c.budget);
        EXPECT_EQ(v.code, c.code) << v.reason;
        v = host.Verify(honest, budget);
        EXPECT_TRUE(v.verified) << "after '" << c.code << "': " << v.code << " " << v.reason;
        EXPECT_EQ(v.score, facts->claim.score);
    }
}
}  // namespace
