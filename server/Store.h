#pragma once
// The server's storage: players, achievements, leaderboards, saved games and documents. One small
// interface so the same routes and tests run on SQLite and PostgreSQL. Every method either
// completes its write durably or throws StoreError (nothing half-written).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    std::string id;
    std::string displayName;
    std::string secretHash;  // SHA-256 of the device secret, hex
};

struct ScoreRow {
    std::string playerId;
    std::string displayName;
    int64_t score = 0;
    int64_t updatedMs = 0;  // ms since the Unix epoch
};

struct SaveMeta {
    std::string name;
    int64_t playTimeMs = 0;
    int64_t modifiedMs = 0;
    int64_t size = 0;  // bytes
};

struct SaveSlot {
    SaveMeta meta;
    std::string data;  // raw bytes
};

// The ranking document of one player; Date in ms since the Unix epoch.
struct RankRow {
    std::string playerId;
    std::string nick;
    int32_t score = 0;
    int64_t dateMs = 0;
    int32_t icon = 0;
};

enum class CommitOutcome { Written, KeptLonger, SlotLimit };

class Store {
public:
    virtual ~Store() = default;
    virtual std::string EngineName() const = 0;
    virtual int SchemaVersion() = 0;

    // Players: created once per device; the device id is unique.
    virtual std::optional<PlayerRecord> FindPlayerByDevice(const std::string& deviceId) = 0;
    virtual std::optional<PlayerRecord> FindPlayer(const std::string& playerId) = 0;
    // False when the device already has a player (a concurrent first sign-in won).
    virtual bool CreatePlayer(const std::string& deviceId, const PlayerRecord& player) = 0;

    // Achievements: progress only grows; answers the stored percent.
    virtual int ReportAchievement(const std::string& playerId, const std::string& achievementId, int percent,
                                  int64_t nowMs) = 0;
    virtual std::vector<std::pair<std::string, int>> ListAchievements(const std::string& playerId) = 0;

    // Leaderboards keep each player's best; answers the stored best.
    virtual int64_t SubmitScore(const std::string& board, const std::string& playerId, int64_t score,
                                int64_t nowMs) = 0;
    virtual std::vector<ScoreRow> TopScores(const std::string& board, int limit) = 0;

    // Saved games. A commit replaces the slot unless the stored version has a longer play time.
    virtual std::optional<SaveSlot> OpenSave(const std::string& playerId, const std::string& name) = 0;
    virtual CommitOutcome CommitSave(const std::string& playerId, const std::string& name,
                                     const std::string& data, int64_t playTimeMs, int64_t nowMs, int maxSlots,
                                     SaveMeta& stored) = 0;
    virtual bool DeleteSave(const std::string& playerId, const std::string& name) = 0;
    virtual std::vector<SaveMeta> ListSaves(const std::string& playerId) = 0;

    // Ranking documents ("RANK"): ordered by score descending, then date ascending.
    virtual void SetRank(const RankRow& row) = 0;
    virtual std::optional<RankRow> GetRank(const std::string& playerId) = 0;
    virtual std::vector<RankRow> TopRanks(int limit) = 0;

    // Other documents as their JSON field text ("Version").
    virtual void SetDocument(const std::string& collection, const std::string& id,
                             const std::string& fieldsJson, int64_t nowMs) = 0;
    virtual std::optional<std::string> GetDocument(const std::string& collection, const std::string& id) = 0;
};
