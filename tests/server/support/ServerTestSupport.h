#pragma once
// Shared pieces of the server suites: a store on either engine in a scratch place, a scripted
// clock, a store that fails on demand, and request helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Api.h"
#include "SqlDb.h"
#include "Store.h"

class SqlEngine;

// The PostgreSQL URL of the scratch cluster, or empty when none is configured.
std::string TestPostgresUrl();

// A fresh store: SQLite in a new temporary folder, or a new PostgreSQL database created on the
// scratch cluster (dropped again when the store is destroyed).
class TestStore {
public:
    // "sqlite" or "postgresql"; the SQLite file goes under `base` (/dev/shm skips disk flushes).
    explicit TestStore(const std::string& engine, const std::string& base = "/tmp", const SqlTimeouts& timeouts = {},
                       int schemaUpTo = 0);
    ~TestStore();
    Store& operator*() { return *store_; }
    Store* operator->() { return store_.get(); }
    const std::string& dir() const { return dir_; }
    const std::string& url() const { return url_; }  // the PostgreSQL database, empty on SQLite; OpenStore(url(), dir()) opens it again
    // Closes the store and opens the same database again, migrating it to the newest schema.
    void Reopen();
    SqlEngine& Engine();

private:
    std::string dir_, database_, url_;
    SqlTimeouts timeouts_;
    std::unique_ptr<Store> store_;
};

// Throws StoreError from every call while `failing` is set; counts writes that completed.
class FaultyStore : public Store {
    Store& inner_;
    template <class F>
    auto Call(F f) {
        if (busy) throw StoreBusy("injected timeout");
        if (failing) throw StoreError("injected storage fault");
        return f();
    }
    template <class F>
    auto Write(F f) {
        auto r = Call(f);
        ++writes;
        return r;
    }

public:
    explicit FaultyStore(Store& inner) : inner_(inner) {}
    std::atomic<bool> failing{false}, busy{false};
    std::atomic<long> writes{0};

    std::string EngineName() const override { return inner_.EngineName(); }
    std::optional<std::string> NotReady(int64_t now) override {
        if (failing || busy) return "injected storage fault";
        return inner_.NotReady(now);
    }
    int SchemaVersion() override {
        return Call([&] { return inner_.SchemaVersion(); });
    }
    std::optional<PlayerRecord> FindPlayerByDevice(const std::string& d) override {
        return Call([&] { return inner_.FindPlayerByDevice(d); });
    }
    std::optional<PlayerRecord> FindPlayer(const std::string& p) override {
        return Call([&] { return inner_.FindPlayer(p); });
    }
    bool CreatePlayer(const std::string& d, const PlayerRecord& p) override {
        bool created = Call([&] { return inner_.CreatePlayer(d, p); });
        writes += created;
        return created;
    }
    std::optional<int64_t> TokenGeneration(const std::string& p) override {
        return Call([&] { return inner_.TokenGeneration(p); });
    }
    std::optional<int64_t> ReplaceSecret(const std::string& p, const std::string& d, const std::string& h) override {
        return Write([&] { return inner_.ReplaceSecret(p, d, h); });
    }
    std::optional<int64_t> RevokeTokens(const std::string& p) override {
        return Write([&] { return inner_.RevokeTokens(p); });
    }
    bool DeletePlayer(const std::string& p) override {
        return Write([&] { return inner_.DeletePlayer(p); });
    }
    std::optional<std::string> DeviceOwner(const std::string& d) override {
        return Call([&] { return inner_.DeviceOwner(d); });
    }
    std::vector<DeviceRow> ListDevices(const std::string& p) override {
        return Call([&] { return inner_.ListDevices(p); });
    }
    RemoveDeviceOutcome RemoveDevice(const std::string& p, const std::string& d) override {
        RemoveDeviceOutcome outcome = Call([&] { return inner_.RemoveDevice(p, d); });
        writes += outcome == RemoveDeviceOutcome::Removed;
        return outcome;
    }
    void SetLinkCode(const std::string& p, const std::string& h, int64_t expires, int64_t now) override {
        Write([&] {
            inner_.SetLinkCode(p, h, expires, now);
            return 0;
        });
    }
    std::optional<PlayerRecord> LinkDevice(const std::string& h, int64_t now, const std::string& d,
                                           const std::string& s) override {
        auto linked = Call([&] { return inner_.LinkDevice(h, now, d, s); });
        writes += linked.has_value();
        return linked;
    }
    int ReportAchievement(const std::string& p, const std::string& a, int pc, int64_t now) override {
        return Write([&] { return inner_.ReportAchievement(p, a, pc, now); });
    }
    std::vector<std::pair<std::string, int>> ListAchievements(const std::string& p) override {
        return Call([&] { return inner_.ListAchievements(p); });
    }
    int64_t SubmitScore(const std::string& b, const std::string& p, int64_t s, int64_t now) override {
        return Write([&] { return inner_.SubmitScore(b, p, s, now); });
    }
    std::vector<ScoreRow> TopScores(const std::string& b, int l) override {
        return Call([&] { return inner_.TopScores(b, l); });
    }
    std::optional<SaveSlot> OpenSave(const std::string& p, const std::string& n) override {
        return Call([&] { return inner_.OpenSave(p, n); });
    }
    CommitOutcome CommitSave(const std::string& p, const std::string& n, const std::string& d, int64_t t,
                             int64_t now, int m, SaveMeta& s) override {
        CommitOutcome outcome = Call([&] { return inner_.CommitSave(p, n, d, t, now, m, s); });
        if (outcome == CommitOutcome::Written) ++writes;  // a refused commit changes nothing
        return outcome;
    }
    bool DeleteSave(const std::string& p, const std::string& n) override {
        bool deleted = Call([&] { return inner_.DeleteSave(p, n); });
        writes += deleted;
        return deleted;
    }
    std::vector<SaveMeta> ListSaves(const std::string& p) override {
        return Call([&] { return inner_.ListSaves(p); });
    }
    void SetRank(const RankRow& r) override {
        Write([&] {
            inner_.SetRank(r);
            return 0;
        });
    }
    std::optional<RankRow> GetRank(const std::string& p) override {
        return Call([&] { return inner_.GetRank(p); });
    }
    std::vector<RankRow> TopRanks(int l) override {
        return Call([&] { return inner_.TopRanks(l); });
    }
    void SetDocument(const std::string& c, const std::string& i, const std::string& f, int64_t now) override {
        Write([&] {
            inner_.SetDocument(c, i, f, now);
            return 0;
        });
    }
    std::optional<std::string> GetDocument(const std::string& c, const std::string& i) override {
        return Call([&] { return inner_.GetDocument(c, i); });
    }
    RankRow SetRankKeepingScore(const RankRow& r) override {
        return Write([&] { return inner_.SetRankKeepingScore(r); });
    }
    int64_t AddSubmission(const SubmissionRow& r) override {
        const int64_t id = Call([&] { return inner_.AddSubmission(r); });
        writes += id > 0;  // a duplicate adds nothing
        return id;
    }
    std::optional<SubmissionRow> GetSubmission(int64_t id) override {
        return Call([&] { return inner_.GetSubmission(id); });
    }
    int64_t QueuedSubmissions() override {
        return Call([&] { return inner_.QueuedSubmissions(); });
    }
    std::optional<SubmissionRow> ClaimSubmission(int64_t now, int64_t lease) override {
        return Write([&] { return inner_.ClaimSubmission(now, lease); });
    }
    bool FinishSubmission(int64_t id, const SubmissionVerdict& v, int64_t now) override {
        return Write([&] { return inner_.FinishSubmission(id, v, now); });
    }
    std::optional<SubmissionRow> BestSubmission(const std::string& b, const std::string& p) override {
        return Call([&] { return inner_.BestSubmission(b, p); });
    }
    std::vector<SubmissionCount> CountSubmissions(int64_t since) override {
        return Call([&] { return inner_.CountSubmissions(since); });
    }
    std::vector<SubmissionRow> RefusedSubmissions(int64_t since, int l) override {
        return Call([&] { return inner_.RefusedSubmissions(since, l); });
    }
    int AddEvents(const std::vector<EventRow>& e) override { return Write([&] { return inner_.AddEvents(e); }); }
    std::vector<EventCount> CountEvents(int64_t since) override {
        return Call([&] { return inner_.CountEvents(since); });
    }

};

// An Api over a store with a scripted clock (ms since the epoch) and rate limits off unless asked.
struct TestApi {
    TestApi(Store& store, ApiOptions options = {});
    ApiResponse Call(const std::string& method, const std::string& path, const std::string& body = "",
                     const std::string& token = "", const std::string& query = "");
    // Signs a new device in and answers {token, player id, device secret}.
    struct SignedIn {
        std::string token, playerId, secret;
    };
    SignedIn SignIn(const std::string& deviceId);

    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(1'798'000'000'000LL);
    std::unique_ptr<Api> api;
    std::string remoteAddr = "127.0.0.1";
    static constexpr const char* kAdminToken = "operator-token-for-tests-only";
};

ApiOptions TestApiOptions();
class RunVerifier;
// The same, with runs read by `verifier` (so players' scores come only from verified runs).
ApiOptions TestApiOptions(const RunVerifier& verifier);

// A stand-in for the game's simulation, for the server's own tests: a "replay" is a JSON object
// {"content", "seed", "claim", "actual", "character", "spin"?, "tag"?}; it verifies when the content is
// "1.0.0" and the claim equals "actual" (what the re-simulation would compute); "spin" burns CPU
// until the budget stops it.
class TestVerifier : public RunVerifier {
public:
    std::optional<ReplayFacts> Inspect(const std::string& replay, std::string& error) const override;
    SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) override;
};
// A replay for TestVerifier of a run seeded for `playerId` with `salt`.
std::string TestReplay(const std::string& playerId, uint32_t salt, int64_t claim, int64_t actual,
                       const std::string& content = "1.0.0", int character = 2);
// The upload body of a replay.
std::string RunBody(const std::string& replay, uint32_t salt);
std::string RankBody(const std::string& nick, int64_t score, const std::string& date = "2026-12-01T10:00:00Z",
                     int64_t icon = 1);

// A test run once per engine ("sqlite", "postgresql"); the PostgreSQL run is skipped, saying why,
// when no scratch cluster is configured.
class EngineTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql" && TestPostgresUrl().empty())
            GTEST_SKIP() << "PostgreSQL cases need SKYHOP_TEST_PG_URL (a scratch cluster; CI starts one)";
        store = std::make_unique<TestStore>(GetParam());
    }
    std::unique_ptr<TestStore> store;
};
