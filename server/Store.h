#pragma once
// The server's storage: players, achievements, leaderboards, saved games and documents. One small
// interface so the same routes and tests run on SQLite and PostgreSQL. Every method either
// completes its write durably or throws StoreError (nothing half-written).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The storage did not answer in time (a held lock, a slow statement, no free connection): nothing
// was written, and trying again in a moment is likely to work.
struct StoreBusy : StoreError {
    using StoreError::StoreError;
};

struct PlayerRecord {
    std::string id;
    std::string displayName;
    std::string secretHash;  // SHA-256 of the device secret, hex (of the device it was found by)
    int64_t tokenGeneration = 0;  // tokens of an older generation no longer sign the player in
};

// One device of a player: its id as the game sent it and when it joined the player.
struct DeviceRow {
    std::string deviceId;
    int64_t addedMs = 0;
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

// One analytics event as a player's game sent it; the id is the game's, unique per player.
struct EventRow {
    std::string id;
    std::string playerId;
    std::string name;
    std::string paramsJson;
    int64_t atMs = 0;        // when the game made it
    int64_t receivedMs = 0;  // when the server took it
};

// Events of one name on one UTC day (days since the Unix epoch).
struct EventCount {
    int64_t day = 0;
    std::string name;
    int64_t count = 0;
};

enum class CommitOutcome { Written, KeptLonger, SlotLimit };
enum class RemoveDeviceOutcome { Removed, NotFound, LastDevice };

// A run replay a player uploaded, from its arrival to its verdict. Only a verified one counts.
struct SubmissionRow {
    int64_t id = 0;
    std::string board;
    std::string playerId;
    std::string state;  // "pending", "verifying", "verified" or "refused"
    int64_t claimedScore = 0;
    int64_t score = 0;  // the re-simulated score, once verified
    int32_t character = 0;
    std::string contentVersion;
    std::string digest;  // of what decides the run: a second upload of the same run is refused
    std::string code;    // why it was refused
    std::string reason;
    std::string replay;  // the uploaded bytes
    int64_t receivedMs = 0;
    int64_t finishedMs = 0;
    int64_t cpuMs = 0;  // CPU time the verification took
};

// What a verification found; `score` counts only when `verified`.
struct SubmissionVerdict {
    bool verified = false;
    int64_t score = 0;
    int32_t character = 0;
    std::string code, reason;
    int64_t cpuMs = 0;
    static SubmissionVerdict Refused(const char* code, std::string reason) {
        SubmissionVerdict v;
        v.code = code;
        v.reason = std::move(reason);
        return v;
    }
};

// Submissions of one state (and refusal code) on one UTC day.
struct SubmissionCount {
    int64_t day = 0;
    std::string state;
    std::string code;
    int64_t count = 0;
};

class Store {
public:
    virtual ~Store() = default;
    virtual std::string EngineName() const = 0;
    virtual int SchemaVersion() = 0;
    // Why the storage cannot take writes now (a full disk, a failed probe write), or nullopt.
    virtual std::optional<std::string> NotReady(int64_t nowMs) = 0;
    // How many write transactions this store has committed, counted before any of them is
    // answered: a read answer kept under the count it was read at is current while the count
    // stands. nullopt where others write to the same database (instances on one PostgreSQL).
    virtual std::optional<uint64_t> CommitCount() const { return std::nullopt; }

    // Players and their devices: a device belongs to one player at a time, a player may have
    // several. The player found by a device carries that device's secret hash; FindPlayer none.
    virtual std::optional<PlayerRecord> FindPlayerByDevice(const std::string& deviceId) = 0;
    virtual std::optional<PlayerRecord> FindPlayer(const std::string& playerId) = 0;
    // Creates the player with this as its first device. False when the device already has a
    // player (a concurrent first sign-in won).
    virtual bool CreatePlayer(const std::string& deviceId, const PlayerRecord& player) = 0;
    // The player's token generation; nullopt when there is no such player (deleted).
    virtual std::optional<int64_t> TokenGeneration(const std::string& playerId) = 0;
    // A new secret (its hash) for one of the player's devices and the player's next generation,
    // in one write; answers that generation, nullopt when the device is not the player's.
    virtual std::optional<int64_t> ReplaceSecret(const std::string& playerId, const std::string& deviceId,
                                                 const std::string& secretHash) = 0;
    // The next generation alone: every token of the player stops working.
    virtual std::optional<int64_t> RevokeTokens(const std::string& playerId) = 0;
    // The player and everything of theirs (devices and link codes too); false when there was no such player.
    virtual bool DeletePlayer(const std::string& playerId) = 0;
    // The player a device belongs to now (checked on every authenticated request).
    virtual std::optional<std::string> DeviceOwner(const std::string& deviceId) = 0;
    virtual std::vector<DeviceRow> ListDevices(const std::string& playerId) = 0;
    // A player keeps at least one device, so their progress can still be reached.
    virtual RemoveDeviceOutcome RemoveDevice(const std::string& playerId, const std::string& deviceId) = 0;

    // Link codes, kept as keyed hashes: one live code per player (a new one replaces it).
    virtual void SetLinkCode(const std::string& playerId, const std::string& codeHash, int64_t expiresMs,
                             int64_t nowMs) = 0;
    // Uses up the code and makes the device (created with `secretHash` when new, else moved
    // with its own secret) a device of the code's player, in one transaction. nullopt when no
    // live code has that hash; a code found expired is used up all the same.
    virtual std::optional<PlayerRecord> LinkDevice(const std::string& codeHash, int64_t nowMs,
                                                   const std::string& deviceId, const std::string& secretHash) = 0;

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
    // Writes Nick, Date and Icon; the Score stays what verification (or the operator) set, 0 for
    // a new document. Answers the document as stored.
    virtual RankRow SetRankKeepingScore(const RankRow& row) = 0;
    virtual std::optional<RankRow> GetRank(const std::string& playerId) = 0;
    virtual std::vector<RankRow> TopRanks(int limit) = 0;

    // Other documents as their JSON field text ("Version").
    virtual void SetDocument(const std::string& collection, const std::string& id,
                             const std::string& fieldsJson, int64_t nowMs) = 0;
    virtual std::optional<std::string> GetDocument(const std::string& collection, const std::string& id) = 0;

    // Run submissions. Adding answers the new id, or 0 when a submission with that digest exists.
    virtual int64_t AddSubmission(const SubmissionRow& row) = 0;
    virtual std::optional<SubmissionRow> GetSubmission(int64_t id) = 0;
    // Submissions waiting for (or in) verification.
    virtual int64_t QueuedSubmissions() = 0;
    // Takes the oldest pending submission (or one whose verifier's lease ran out) for verification
    // until `leaseUntilMs`; several servers on one database never take the same one.
    virtual std::optional<SubmissionRow> ClaimSubmission(int64_t nowMs, int64_t leaseUntilMs) = 0;
    // Records the verdict; a verified score raises the player's leaderboard best and RANK Score
    // (creating the RANK document under the player's display name when there is none). False
    // when the submission was no longer being verified (another verifier finished it).
    virtual bool FinishSubmission(int64_t id, const SubmissionVerdict& verdict, int64_t nowMs) = 0;
    // The verified submission behind a player's leaderboard best (nullopt: none, or an older
    // best that was never verified).
    virtual std::optional<SubmissionRow> BestSubmission(const std::string& board, const std::string& playerId) = 0;
    // Counts per day, state and refusal code of submissions received at or after `sinceMs`.
    virtual std::vector<SubmissionCount> CountSubmissions(int64_t sinceMs) = 0;
    // The refused ones since then (replay bytes left out), newest first.
    virtual std::vector<SubmissionRow> RefusedSubmissions(int64_t sinceMs, int limit) = 0;

    // Analytics events: an id the player already sent is kept once. Answers how many were new.
    virtual int AddEvents(const std::vector<EventRow>& events) = 0;
    // Counts per day and name of the events received at or after `sinceMs`, oldest day first (the
    // game's own `at` is kept but not trusted: a client could date its events into any day).
    virtual std::vector<EventCount> CountEvents(int64_t sinceMs) = 0;
};
