/*
 * Puts the whole Store interface on top of a single SqlEngine. Callers get a Store from OpenStore,
 * which chooses the engine from the URL, so game logic can work without knowing which database
 * answers. EngineName and CommitCount go straight to the engine, while Read is the private route
 * for a statement with its parameters. Times are passed in by the caller as milliseconds, so a
 * test can choose its own clock.
 */
#pragma once
// The storage interface written once in SQL that both engines run; creates and migrates the
// schema (a version table, steps applied in order) when opened.
#include <memory>

#include "SqlDb.h"
#include "Store.h"

class SqlStore : public Store {
public:
    // `schemaUpTo` stops the migration at that version (tests of the steps); 0 runs them all.
    explicit SqlStore(std::unique_ptr<SqlEngine> engine, int schemaUpTo = 0);

    std::string EngineName() const override { return engine_->Name(); }
    int SchemaVersion() override;
    std::optional<std::string> NotReady(int64_t nowMs) override;
    // The engine's optional is returned unchanged, so an empty result and a count of zero stay
    // distinct.
    std::optional<uint64_t> CommitCount() const override { return engine_->CommitCount(); }

    std::optional<PlayerRecord> FindPlayerByDevice(const std::string& deviceId) override;
    std::optional<PlayerRecord> FindPlayer(const std::string& playerId) override;
    bool CreatePlayer(const std::string& deviceId, const PlayerRecord& player) override;
    std::optional<int64_t> TokenGeneration(const std::string& playerId) override;
    // The ids and the hash are all std::string, so swapped arguments still compile. The order also
    // differs between methods: CreatePlayer takes the device id first, LinkDevice takes it third.
    std::optional<int64_t> ReplaceSecret(const std::string& playerId, const std::string& deviceId,
                                         const std::string& secretHash) override;
    std::optional<int64_t> RevokeTokens(const std::string& playerId) override;
    bool DeletePlayer(const std::string& playerId) override;
    std::optional<std::string> DeviceOwner(const std::string& deviceId) override;
    std::vector<DeviceRow> ListDevices(const std::string& playerId) override;
    RemoveDeviceOutcome RemoveDevice(const std::string& playerId, const std::string& deviceId) override;
    // Takes a hash, as LinkDevice does, so both callers must hash a code the same way for it to
    // match.
    void SetLinkCode(const std::string& playerId, const std::string& codeHash, int64_t expiresMs,
                     int64_t nowMs) override;
    std::optional<PlayerRecord> LinkDevice(const std::string& codeHash, int64_t nowMs, const std::string& deviceId,
                                           const std::string& secretHash) override;

    int ReportAchievement(const std::string& playerId, const std::string& achievementId, int percent,
                          int64_t nowMs) override;
    std::vector<std::pair<std::string, int>> ListAchievements(const std::string& playerId) override;

    int64_t SubmitScore(const std::string& board, const std::string& playerId, int64_t score,
                        int64_t nowMs) override;
    std::vector<ScoreRow> TopScores(const std::string& board, int limit) override;

    std::optional<SaveSlot> OpenSave(const std::string& playerId, const std::string& name) override;
    // Results come back two ways: the outcome is returned and `stored` is an output the caller
    // must supply.
    CommitOutcome CommitSave(const std::string& playerId, const std::string& name, const std::string& data,
                             int64_t playTimeMs, int64_t nowMs, int maxSlots, SaveMeta& stored) override;
    bool DeleteSave(const std::string& playerId, const std::string& name) override;
    std::vector<SaveMeta> ListSaves(const std::string& playerId) override;

    void SetRank(const RankRow& row) override;
    RankRow SetRankKeepingScore(const RankRow& row) override;
    std::optional<RankRow> GetRank(const std::string& playerId) override;
    std::vector<RankRow> TopRanks(int limit) override;

    void SetDocument(const std::string& collection, const std::string& id, const std::string& fieldsJson,
                     int64_t nowMs) override;
    std::optional<std::string> GetDocument(const std::string& collection, const std::string& id) override;

    int64_t AddSubmission(const SubmissionRow& row) override;
    std::optional<SubmissionRow> GetSubmission(int64_t id) override;
    int64_t QueuedSubmissions() override;
    // The lease end is a point in time, not a duration: at nowMs 1000000, a 30 second lease is
    // passed as 1030000.
    std::optional<SubmissionRow> ClaimSubmission(int64_t nowMs, int64_t leaseUntilMs) override;
    bool FinishSubmission(int64_t id, const SubmissionVerdict& verdict, int64_t nowMs) override;
    std::optional<SubmissionRow> BestSubmission(const std::string& board, const std::string& playerId) override;
    std::vector<SubmissionCount> CountSubmissions(int64_t sinceMs) override;
    std::vector<SubmissionRow> RefusedSubmissions(int64_t sinceMs, int limit) override;

    int AddEvents(const std::vector<EventRow>& events) override;
    std::vector<EventCount> CountEvents(int64_t sinceMs) override;

    // Not part of Store, so it needs a SqlStore. The reference is valid only while this store
    // lives.
    SqlEngine& Engine() { return *engine_; }

private:
    void Migrate(int upTo);
    // Returns the rows by value, so the whole result is held in memory at once.
    std::vector<SqlRow> Read(const SqlStatement& st, const std::vector<SqlValue>& params);

    // Declared before lockPlayerSql_, so it is initialised first and destroyed last.
    std::unique_ptr<SqlEngine> engine_;
    std::string lockPlayerSql_;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else (or empty) is the SQLite
// file `dataDir`/skyhop.db. Throws StoreError when the database cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& dbUrl, const std::string& dataDir, int poolSize,
                                 const SqlTimeouts& timeouts = {}, int schemaUpTo = 0);
