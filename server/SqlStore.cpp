/*
 * Keeps players, devices, saves, scores, ranks, documents, events and run submissions in SQL
 * tables, through statements shared by both engines. Building a store migrates the schema before
 * any other method can run. Lookups go through Read, one statement each; changes run inside one
 * engine transaction, so a throw undoes the whole step. PostgreSQL may run that transaction's
 * lambda again after a conflict, so whatever a lambda hands out must be set afresh on each run.
 * Results are read by column position, which ties each SELECT list to the helper that turns its
 * rows into records.
 */
#include "SqlStore.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "Crypto.h"

namespace {
// Schema steps, applied in order; a database at version n runs steps n+1 … on open. Never edit a
// released step: add one. "{blob}" is the engine's byte column type, "{serial}" its auto-numbered key.
const std::vector<std::string> kMigrations = {
    R"(CREATE TABLE players (
         id TEXT PRIMARY KEY, device_id TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,
         secret_hash TEXT NOT NULL, created_ms BIGINT NOT NULL);
       CREATE TABLE achievements (
         player_id TEXT NOT NULL, achievement_id TEXT NOT NULL, percent INTEGER NOT NULL,
         updated_ms BIGINT NOT NULL, PRIMARY KEY (player_id, achievement_id));
       CREATE TABLE scores (
         board TEXT NOT NULL, player_id TEXT NOT NULL, score BIGINT NOT NULL, updated_ms BIGINT NOT NULL,
         PRIMARY KEY (board, player_id));
       CREATE INDEX scores_top ON scores (board, score DESC, updated_ms ASC);
       CREATE TABLE saves (
         player_id TEXT NOT NULL, name TEXT NOT NULL, data {blob} NOT NULL, play_time_ms BIGINT NOT NULL,
         modified_ms BIGINT NOT NULL, PRIMARY KEY (player_id, name));
       CREATE TABLE rank_docs (
         player_id TEXT PRIMARY KEY, nick TEXT NOT NULL, score INTEGER NOT NULL, date_ms BIGINT NOT NULL,
         icon INTEGER NOT NULL);
       CREATE INDEX rank_top ON rank_docs (score DESC, date_ms ASC);
       CREATE TABLE documents (
         collection TEXT NOT NULL, id TEXT NOT NULL, fields TEXT NOT NULL, updated_ms BIGINT NOT NULL,
         PRIMARY KEY (collection, id));)",
    R"(CREATE TABLE events (
         player_id TEXT NOT NULL, id TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL,
         at_ms BIGINT NOT NULL, received_ms BIGINT NOT NULL, PRIMARY KEY (player_id, id));
       CREATE INDEX events_at ON events (at_ms);)",
    // Events are counted by the day they arrived; tokens carry a generation that a secret reset
    // or a deletion moves past.
    R"(CREATE INDEX events_received ON events (received_ms);
       ALTER TABLE players ADD COLUMN token_generation BIGINT NOT NULL DEFAULT 0;)",
    // The readiness check's write.
    R"(CREATE TABLE probes (id TEXT PRIMARY KEY, at_ms BIGINT NOT NULL);)",
    // Several devices per player: each existing player keeps its one device and secret, and its
    // token generation; the players table is rebuilt without the device columns (SQLite cannot
    // drop a UNIQUE column).
    R"(CREATE TABLE devices (
         device_id TEXT PRIMARY KEY, player_id TEXT NOT NULL, secret_hash TEXT NOT NULL,
         added_ms BIGINT NOT NULL);
       INSERT INTO devices (device_id, player_id, secret_hash, added_ms)
         SELECT device_id, id, secret_hash, created_ms FROM players;
       CREATE INDEX devices_player ON devices (player_id);
       CREATE TABLE players_v5 (
         id TEXT PRIMARY KEY, display_name TEXT NOT NULL, created_ms BIGINT NOT NULL,
         token_generation BIGINT NOT NULL DEFAULT 0);
       INSERT INTO players_v5 (id, display_name, created_ms, token_generation)
         SELECT id, display_name, created_ms, token_generation FROM players;
       DROP TABLE players;
       ALTER TABLE players_v5 RENAME TO players;
       CREATE TABLE link_codes (
         player_id TEXT PRIMARY KEY, code_hash TEXT NOT NULL UNIQUE, expires_ms BIGINT NOT NULL);
       CREATE INDEX link_codes_expiry ON link_codes (expires_ms);)",
    // Run submissions; a best now remembers the verified run behind it (none for older rows).
    R"(CREATE TABLE submissions (
         id {serial}, board TEXT NOT NULL, player_id TEXT NOT NULL, state TEXT NOT NULL,
         claimed_score BIGINT NOT NULL, score BIGINT NOT NULL DEFAULT 0, character_idx INTEGER NOT NULL,
         content_version TEXT NOT NULL, digest TEXT NOT NULL UNIQUE, code TEXT NOT NULL DEFAULT '',
         reason TEXT NOT NULL DEFAULT '', replay {blob} NOT NULL, received_ms BIGINT NOT NULL,
         finished_ms BIGINT NOT NULL DEFAULT 0, cpu_ms BIGINT NOT NULL DEFAULT 0,
         lease_until_ms BIGINT NOT NULL DEFAULT 0);
       CREATE INDEX submissions_queue ON submissions (state, id);
       CREATE INDEX submissions_received ON submissions (received_ms);
       ALTER TABLE scores ADD COLUMN submission_id BIGINT;
       ALTER TABLE rank_docs ADD COLUMN submission_id BIGINT;)",
};

// One fixed row is inserted the first time and updated from then on, so repeated checks do not
// grow the table. As for names here and below: a PostgreSQL connection prepares each name once and
// then reuses it, so two different texts under one name would both run as whichever came first.
const SqlStatement kProbe{
    "probe",
    "INSERT INTO probes (id, at_ms) VALUES ('ready', $1) ON CONFLICT (id) DO UPDATE SET at_ms = excluded.at_ms"};
// COALESCE turns the NULL of an empty table into 0, from which Migrate starts at the first step.
const SqlStatement kVersion{"version", "SELECT COALESCE(MAX(version), 0) FROM schema_version"};
const SqlStatement kSetVersion{"set_version", "INSERT INTO schema_version (version) VALUES ($1)"};
// The columns stand in the order PlayerOf reads them. The inner join finds nothing for a device
// whose player row is gone.
const SqlStatement kPlayerByDevice{"player_by_device",
                                   "SELECT p.id, p.display_name, d.secret_hash, p.token_generation FROM devices d "
                                   "JOIN players p ON p.id = d.player_id WHERE d.device_id = $1"};
// The empty third column stands where the device's secret hash would be, which keeps the token
// generation at the position PlayerOf expects. A record found by id therefore carries no secret
// hash.
const SqlStatement kPlayerById{"player_by_id",
                               "SELECT id, display_name, '', token_generation FROM players WHERE id = $1"};
const SqlStatement kTokenGeneration{"token_generation", "SELECT token_generation FROM players WHERE id = $1"};
// Both the device and its owner must match, so a device that belongs to another player is left
// alone and the change count is 0.
const SqlStatement kReplaceDeviceSecret{
    "replace_device_secret", "UPDATE devices SET secret_hash = $3 WHERE device_id = $2 AND player_id = $1"};
// Raising the number and reading it back in one statement gives two simultaneous revocations two
// different generations.
const SqlStatement kRevokeTokens{
    "revoke_tokens", "UPDATE players SET token_generation = token_generation + 1 WHERE id = $1 RETURNING token_generation"};
// Everything a player owns, then the player.
const SqlStatement kDeletePlayer[] = {
    {"delete_player_saves", "DELETE FROM saves WHERE player_id = $1"},
    {"delete_player_achievements", "DELETE FROM achievements WHERE player_id = $1"},
    {"delete_player_scores", "DELETE FROM scores WHERE player_id = $1"},
    {"delete_player_rank", "DELETE FROM rank_docs WHERE player_id = $1"},
    {"delete_player_events", "DELETE FROM events WHERE player_id = $1"},
    {"delete_player_devices", "DELETE FROM devices WHERE player_id = $1"},
    {"delete_player_link_code", "DELETE FROM link_codes WHERE player_id = $1"},
    {"delete_player", "DELETE FROM players WHERE id = $1"},
};
// A device that is already registered changes no row, and CreatePlayer takes that count as its
// answer.
const SqlStatement kAddDevice{
    "add_device",
    "INSERT INTO devices (device_id, player_id, secret_hash, added_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (device_id) DO NOTHING"};
const SqlStatement kCreatePlayer{"create_player",
                                 "INSERT INTO players (id, display_name, created_ms) VALUES ($1, $2, $3)"};
const SqlStatement kDeviceOwner{"device_owner", "SELECT player_id FROM devices WHERE device_id = $1"};
const SqlStatement kListDevices{
    "list_devices", "SELECT device_id, added_ms FROM devices WHERE player_id = $1 ORDER BY added_ms, device_id"};
const SqlStatement kCountDevices{"count_devices", "SELECT COUNT(*) FROM devices WHERE player_id = $1"};
const SqlStatement kRemoveDevice{"remove_device", "DELETE FROM devices WHERE device_id = $1 AND player_id = $2"};
// A code whose expiry equals the current time is already dead, the same limit LinkDevice applies.
const SqlStatement kDropExpiredCodes{"drop_expired_codes", "DELETE FROM link_codes WHERE expires_ms <= $1"};
// The player id is the key, so a player has at most one code and a new one makes the previous one
// useless.
const SqlStatement kSetLinkCode{
    "set_link_code",
    "INSERT INTO link_codes (player_id, code_hash, expires_ms) VALUES ($1, $2, $3) "
    "ON CONFLICT (player_id) DO UPDATE SET code_hash = excluded.code_hash, expires_ms = excluded.expires_ms"};
// Reading the code also deletes it, so two devices offering the same code at the same moment
// cannot both receive the row.
const SqlStatement kTakeLinkCode{
    "take_link_code", "DELETE FROM link_codes WHERE code_hash = $1 RETURNING player_id, expires_ms, code_hash"};
const SqlStatement kMoveDevice{
    "move_device",
    "INSERT INTO devices (device_id, player_id, secret_hash, added_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (device_id) DO UPDATE SET player_id = excluded.player_id, added_ms = excluded.added_ms"};
// Progress only rises: with 60 stored, a report of 40 fails the WHERE and leaves both the percent
// and its time untouched.
const SqlStatement kReportAchievement{
    "report_achievement",
    "INSERT INTO achievements (player_id, achievement_id, percent, updated_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (player_id, achievement_id) DO UPDATE SET percent = excluded.percent, "
    "updated_ms = excluded.updated_ms WHERE excluded.percent > achievements.percent"};
const SqlStatement kAchievement{
    "achievement", "SELECT percent FROM achievements WHERE player_id = $1 AND achievement_id = $2"};
const SqlStatement kListAchievements{
    "list_achievements",
    "SELECT achievement_id, percent FROM achievements WHERE player_id = $1 ORDER BY achievement_id"};
// An equal score does not replace the old one, so the earlier time stays and with it the player's
// place among ties. A better score entered this way has no submission behind it, so the link to an
// earlier one is cleared.
const SqlStatement kSubmitScore{
    "submit_score",
    "INSERT INTO scores (board, player_id, score, updated_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, updated_ms = excluded.updated_ms, "
    "submission_id = NULL WHERE excluded.score > scores.score"};
const SqlStatement kBestScore{"best_score", "SELECT score FROM scores WHERE board = $1 AND player_id = $2"};
// Among equal scores the one reached first is listed first. The join supplies the player's current
// name and leaves out scores whose player no longer exists.
const SqlStatement kTopScores{"top_scores",
                              "SELECT s.player_id, p.display_name, s.score, s.updated_ms FROM scores s JOIN "
                              "players p ON p.id = s.player_id "
                              "WHERE s.board = $1 ORDER BY s.score DESC, s.updated_ms ASC LIMIT $2"};
// The first four columns match kSaveMeta, so SaveMetaOf reads either result; the bytes themselves
// come fifth.
const SqlStatement kOpenSave{"open_save",
                             "SELECT name, play_time_ms, modified_ms, length(data), data FROM saves WHERE "
                             "player_id = $1 AND name = $2"};
const SqlStatement kSaveMeta{
    "save_meta",
    "SELECT name, play_time_ms, modified_ms, length(data) FROM saves WHERE player_id = $1 AND name = $2"};
// The save with the longer play time wins: with 5000 ms stored, a commit of 4000 changes no row,
// while one of 5000 or more overwrites it.
const SqlStatement kCommitSave{
    "commit_save",
    "INSERT INTO saves (player_id, name, data, play_time_ms, modified_ms) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (player_id, name) DO UPDATE SET data = excluded.data, play_time_ms = excluded.play_time_ms, "
    "modified_ms = excluded.modified_ms WHERE excluded.play_time_ms >= saves.play_time_ms"};
const SqlStatement kDeleteSave{"delete_save", "DELETE FROM saves WHERE player_id = $1 AND name = $2"};
const SqlStatement kListSaves{
    "list_saves",
    "SELECT name, play_time_ms, modified_ms, length(data) FROM saves WHERE player_id = $1 ORDER BY name"};
const SqlStatement kCountSaves{"count_saves", "SELECT COUNT(*) FROM saves WHERE player_id = $1"};
// Taken before a new slot is counted, so two first commits of one player wait for each other
// instead of both counting three slots and both writing a fifth.
const char* kLockPlayerSql = "SELECT id FROM players WHERE id = $1{for_update}";
// Replaces the score whatever it was, even with a lower one, unlike kVerifiedRank below.
const SqlStatement kSetRank{
    "set_rank",
    "INSERT INTO rank_docs (player_id, nick, score, date_ms, icon) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (player_id) DO UPDATE SET nick = excluded.nick, score = excluded.score, "
    "date_ms = excluded.date_ms, icon = excluded.icon"};
// A new row starts at score 0 and an existing one keeps its score, since the update does not name
// that column. RETURNING hands back the row as it now stands, in the order RankOf reads.
const SqlStatement kSetRankKeepingScore{
    "set_rank_keeping_score",
    "INSERT INTO rank_docs (player_id, nick, score, date_ms, icon) VALUES ($1, $2, 0, $3, $4) "
    "ON CONFLICT (player_id) DO UPDATE SET nick = excluded.nick, date_ms = excluded.date_ms, icon = excluded.icon "
    "RETURNING player_id, nick, score, date_ms, icon"};
const SqlStatement kGetRank{
    "get_rank", "SELECT player_id, nick, score, date_ms, icon FROM rank_docs WHERE player_id = $1"};
const SqlStatement kTopRanks{
    "top_ranks",
    "SELECT player_id, nick, score, date_ms, icon FROM rank_docs ORDER BY score DESC, date_ms ASC LIMIT $1"};
const SqlStatement kSetDocument{
    "set_document",
    "INSERT INTO documents (collection, id, fields, updated_ms) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (collection, id) DO UPDATE SET fields = excluded.fields, updated_ms = excluded.updated_ms"};
const SqlStatement kGetDocument{"get_document",
                                "SELECT fields FROM documents WHERE collection = $1 AND id = $2"};
// SubmissionOf reads these fourteen columns by position, and statements that need the replay add
// it as the fifteenth. A column added or moved here must be changed there too, and in
// kBestSubmission, which spells the list out with a table prefix.
#define SUBMISSION_COLUMNS                                                                                \
    "id, board, player_id, state, claimed_score, score, character_idx, content_version, digest, code, reason, " \
    "received_ms, finished_ms, cpu_ms"
// The digest is unique across the whole table, whoever sent the run and to whichever board. A
// repeat inserts nothing and returns no row.
const SqlStatement kAddSubmission{
    "add_submission",
    "INSERT INTO submissions (board, player_id, state, claimed_score, character_idx, content_version, digest, "
    "code, reason, replay, received_ms, finished_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
    "ON CONFLICT (digest) DO NOTHING RETURNING id"};
const SqlStatement kGetSubmission{"get_submission",
                                  "SELECT " SUBMISSION_COLUMNS ", replay FROM submissions WHERE id = $1"};
// Submissions being verified count as queued as well, since a verifier that stops sends them back
// to be claimed again.
const SqlStatement kQueuedSubmissions{
    "queued_submissions", "SELECT COUNT(*) FROM submissions WHERE state IN ('pending', 'verifying')"};
// The oldest waiting submission, or one whose verifier stopped before its verdict. On PostgreSQL
// a row another server is taking is skipped rather than waited for, so servers share the queue.
#define CLAIM_SQL(LOCK)                                                                                    \
    "UPDATE submissions SET state = 'verifying', lease_until_ms = $1 WHERE id = (SELECT id FROM submissions " \
    "WHERE state = 'pending' OR (state = 'verifying' AND lease_until_ms < $2) ORDER BY id LIMIT 1" LOCK       \
    ") RETURNING " SUBMISSION_COLUMNS ", replay"
// The two variants can share a name because a connection belongs to one engine. SQLite needs no
// row lock here, as its writers already take turns.
const SqlStatement kClaimSqlite{"claim_submission", CLAIM_SQL("")};
const SqlStatement kClaimPostgres{"claim_submission", CLAIM_SQL(" FOR UPDATE SKIP LOCKED")};
// The state test lets one verdict through: once a row is verified or refused, a later verdict for
// it changes nothing.
const SqlStatement kFinishSubmission{
    "finish_submission",
    "UPDATE submissions SET state = $2, score = $3, code = $4, reason = $5, finished_ms = $6, cpu_ms = $7, "
    "character_idx = $8 WHERE id = $1 AND state = 'verifying'"};
// Works like kSubmitScore, but records which submission earned the score. A verified run that only
// equals the stored best replaces neither the score nor the link.
const SqlStatement kVerifiedScore{
    "verified_score",
    "INSERT INTO scores (board, player_id, score, updated_ms, submission_id) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score, updated_ms = excluded.updated_ms, "
    "submission_id = excluded.submission_id WHERE excluded.score > scores.score"};
// Taking the name from players means that a player deleted in the meantime gets no ranking row. An
// existing row keeps its nick and changes only for a higher score. The WHERE on the SELECT also
// keeps SQLite from reading ON CONFLICT as a join condition.
const SqlStatement kVerifiedRank{
    "verified_rank",
    "INSERT INTO rank_docs (player_id, nick, score, date_ms, icon, submission_id) "
    "SELECT id, display_name, $2, $3, $4, $5 FROM players WHERE id = $1 "
    "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score, date_ms = excluded.date_ms, "
    "icon = excluded.icon, submission_id = excluded.submission_id WHERE excluded.score > rank_docs.score"};
// A best without a submission id, from kSubmitScore or from before submissions existed, matches
// nothing in the join.
const SqlStatement kBestSubmission{
    "best_submission",
    "SELECT s.id, s.board, s.player_id, s.state, s.claimed_score, s.score, s.character_idx, s.content_version, "
    "s.digest, s.code, s.reason, s.received_ms, s.finished_ms, s.cpu_ms, s.replay FROM scores b JOIN submissions s "
    "ON s.id = b.submission_id WHERE b.board = $1 AND b.player_id = $2 AND s.state = 'verified'"};
// Integer division groups by whole days: a received_ms of 200000000 falls on day 2. When the
// starting time lies inside a day, that first day is counted only in part.
const SqlStatement kCountSubmissions{
    "count_submissions",
    "SELECT received_ms / 86400000 AS day, state, code, COUNT(*) FROM submissions WHERE received_ms >= $1 "
    "GROUP BY received_ms / 86400000, state, code ORDER BY day, state, code"};
// Leaves the replay bytes out, so a long list stays small; the rows come back with an empty
// replay.
const SqlStatement kRefusedSubmissions{
    "refused_submissions",
    "SELECT " SUBMISSION_COLUMNS " FROM submissions WHERE state = 'refused' AND received_ms >= $1 "
    "ORDER BY received_ms DESC, id DESC LIMIT $2"};
// RETURNING yields a row only for an event that was really inserted, which is how AddEvents tells
// new ones from repeats.
const SqlStatement kAddEvent{
    "add_event",
    "INSERT INTO events (player_id, id, name, params, at_ms, received_ms) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (player_id, id) DO NOTHING RETURNING id"};
// Days are cut by arrival time and not by the time the event claims, with the same division as
// kCountSubmissions.
const SqlStatement kCountEvents{
    "count_events",
    "SELECT received_ms / 86400000 AS day, name, COUNT(*) FROM events WHERE received_ms >= $1 "
    "GROUP BY received_ms / 86400000, name ORDER BY day, name"};

PlayerRecord PlayerOf(const SqlRow& r) {
    return {r.Text(0), r.Text(1), r.Text(2), r.Int(3)};
}
SaveMeta SaveMetaOf(const SqlRow& r) {
    return {r.Text(0), r.Int(1), r.Int(2), r.Int(3)};
}
// Score and icon are INTEGER columns, 32 bits wide on PostgreSQL, hence the narrowing.
RankRow RankOf(const SqlRow& r) {
    return {r.Text(0), r.Text(1), static_cast<int32_t>(r.Int(2)), r.Int(3), static_cast<int32_t>(r.Int(4))};
}

// The positions follow SUBMISSION_COLUMNS; a change to one without the other would put values in
// the wrong fields.
SubmissionRow SubmissionOf(const SqlRow& r) {
    SubmissionRow s;
    s.id = r.Int(0);
    s.board = r.Text(1);
    s.playerId = r.Text(2);
    s.state = r.Text(3);
    s.claimedScore = r.Int(4);
    s.score = r.Int(5);
    s.character = static_cast<int32_t>(r.Int(6));
    s.contentVersion = r.Text(7);
    s.digest = r.Text(8);
    s.code = r.Text(9);
    s.reason = r.Text(10);
    s.receivedMs = r.Int(11);
    s.finishedMs = r.Int(12);
    s.cpuMs = r.Int(13);
    // Present only when the statement asked for the replay as an extra last column.
    if (r.cells.size() > 14) s.replay = r.Text(14);
    return s;
}

// The search goes on after the inserted text, so a replacement that contains the placeholder is
// not expanded again. The placeholder must not be empty, since an empty one would match at every
// position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

// The lock statement's initialiser calls engine_, so engine_ has to be declared ahead of
// lockPlayerSql_ in the class: members are initialised in declaration order.
SqlStore::SqlStore(std::unique_ptr<SqlEngine> engine, int schemaUpTo)
    : engine_(std::move(engine)),
      lockPlayerSql_(ReplaceAll(kLockPlayerSql, "{for_update}", engine_->Dialect("for_update"))) {
    // Zero or less means every known step; a positive number stops the schema at that version.
    Migrate(schemaUpTo > 0 ? schemaUpTo : static_cast<int>(kMigrations.size()));
}

// The steps share one transaction with their version rows, so a step that fails undoes those
// before it and the next start begins from the same version. On a retry the version is read again.
void SqlStore::Migrate(int upTo) {
    engine_->Transaction(true, [&](SqlConnection& c) {
        // Several instances may start at once on one PostgreSQL: the first to lock migrates.
        c.Exec(engine_->Dialect("migration_lock"));
        // Must come before the version query, which cannot be prepared while the table does not
        // exist.
        c.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // Read after the lock is taken, so an instance that waited sees the steps the first one
        // applied and skips them.
        int64_t have = c.Run(kVersion, {}).at(0).Int(0);
        // The version is also the index of the next step: at version 4 the loop starts with
        // kMigrations[4], which leads to version 5. A database newer than the list runs nothing.
        for (size_t step = static_cast<size_t>(have); step < kMigrations.size() && step < static_cast<size_t>(upTo); ++step) {
            // A step holds several statements separated by semicolons, so it goes through Exec and
            // not through a prepared statement.
            c.Exec(ReplaceAll(ReplaceAll(kMigrations[step], "{blob}", engine_->Dialect("blob")), "{serial}",
                              engine_->Dialect("serial")));
            // Each step adds its own row, and the highest one is the current version.
            c.Run(kSetVersion, {static_cast<int64_t>(step + 1)});
            spdlog::info("storage: schema migrated to version {}", step + 1);
        }
    });
}

// Meant for a single statement: PostgreSQL runs these without BEGIN, so two statements here would
// not share one view of the data. Assigning the rows, not appending them, keeps a retry from
// doubling the result.
std::vector<SqlRow> SqlStore::Read(const SqlStatement& st, const std::vector<SqlValue>& params) {
    std::vector<SqlRow> rows;
    engine_->Transaction(false, [&](SqlConnection& c) { rows = c.Run(st, params); });
    return rows;
}

// Asks the engine first, because it can notice a full disk without writing, and only then tries a
// real write. Nullopt means ready.
std::optional<std::string> SqlStore::NotReady(int64_t nowMs) {
    if (auto reason = engine_->NotReady()) return reason;
    try {
        engine_->Transaction(true, [&](SqlConnection& c) { c.Run(kProbe, {nowMs}); });
    } catch (const StoreError& e) {
        // The engine's own message goes to the log, while the caller gets a general sentence
        // without database details.
        spdlog::warn("storage: the readiness write failed: {}", e.what());
        return "the storage does not take writes";
    }
    return std::nullopt;
}

int SqlStore::SchemaVersion() {
    return static_cast<int>(Read(kVersion, {}).at(0).Int(0));
}

std::optional<PlayerRecord> SqlStore::FindPlayerByDevice(const std::string& deviceId) {
    auto rows = Read(kPlayerByDevice, {deviceId});
    if (rows.empty()) return std::nullopt;
    return PlayerOf(rows[0]);
}

std::optional<PlayerRecord> SqlStore::FindPlayer(const std::string& playerId) {
    auto rows = Read(kPlayerById, {playerId});
    if (rows.empty()) return std::nullopt;
    return PlayerOf(rows[0]);
}

// Registers the device first and lets that insert decide. If the device is already known, no
// player row is written and the result is false, so two first sign-ins from one device create one
// player.
bool SqlStore::CreatePlayer(const std::string& deviceId, const PlayerRecord& player) {
    bool created = false;
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kAddDevice, {deviceId, player.id, player.secretHash, int64_t{0}});
        created = c.Changes() == 1;
        if (created) c.Run(kCreatePlayer, {player.id, player.displayName, int64_t{0}});
    });
    return created;
}

// Nullopt means the player does not exist, which differs from generation 0, the value a new player
// starts with.
std::optional<int64_t> SqlStore::TokenGeneration(const std::string& playerId) {
    auto rows = Read(kTokenGeneration, {playerId});
    if (rows.empty()) return std::nullopt;
    return rows[0].Int(0);
}

// Stores the new secret and moves the player's token generation on in the same transaction, so
// neither change can be kept without the other. The generation belongs to the player, so tokens of
// the player's other devices fall behind as well.
std::optional<int64_t> SqlStore::ReplaceSecret(const std::string& playerId, const std::string& deviceId,
                                              const std::string& secretHash) {
    std::optional<int64_t> generation;
    engine_->Transaction(true, [&](SqlConnection& c) {
        generation.reset();  // a retried transaction starts over
        c.Run(kReplaceDeviceSecret, {playerId, deviceId, secretHash});
        // Unknown device or another player's: leave before the revocation, so the tokens stay
        // valid and the caller gets nullopt.
        if (c.Changes() != 1) return;
        auto rows = c.Run(kRevokeTokens, {playerId});
        if (!rows.empty()) generation = rows[0].Int(0);
    });
    return generation;
}

// Returns the generation that new tokens must carry, or nullopt when there is no such player.
std::optional<int64_t> SqlStore::RevokeTokens(const std::string& playerId) {
    std::optional<int64_t> generation;
    engine_->Transaction(true, [&](SqlConnection& c) {
        auto rows = c.Run(kRevokeTokens, {playerId});
        generation = rows.empty() ? std::nullopt : std::optional<int64_t>(rows[0].Int(0));
    });
    return generation;
}

// Runs the deletions as one transaction marked as freeing space, so it may still succeed on a full
// disk. The players row has to stay last in kDeletePlayer, because Changes reports on the latest
// statement and that count is the result.
bool SqlStore::DeletePlayer(const std::string& playerId) {
    bool deleted = false;
    engine_->FreeingTransaction([&](SqlConnection& c) {
        for (const SqlStatement& st : kDeletePlayer) c.Run(st, {playerId});
        deleted = c.Changes() > 0;  // the last statement: the player's own row
    });
    return deleted;
}

std::optional<std::string> SqlStore::DeviceOwner(const std::string& deviceId) {
    auto rows = Read(kDeviceOwner, {deviceId});
    if (rows.empty()) return std::nullopt;
    return rows[0].Text(0);
}

std::vector<DeviceRow> SqlStore::ListDevices(const std::string& playerId) {
    std::vector<DeviceRow> out;
    for (const SqlRow& r : Read(kListDevices, {playerId})) out.push_back({r.Text(0), r.Int(1)});
    return out;
}

// Checks ownership before counting, so an unknown device and one of another player get the same
// NotFound. A player with one device gets LastDevice and nothing is deleted. Each branch sets the
// outcome, so a retry cannot keep an old one.
RemoveDeviceOutcome SqlStore::RemoveDevice(const std::string& playerId, const std::string& deviceId) {
    RemoveDeviceOutcome outcome = RemoveDeviceOutcome::Removed;
    engine_->Transaction(true, [&](SqlConnection& c) {
        auto owner = c.Run(kDeviceOwner, {deviceId});
        if (owner.empty() || owner[0].Text(0) != playerId) {
            outcome = RemoveDeviceOutcome::NotFound;
        } else if (c.Run(kCountDevices, {playerId}).at(0).Int(0) <= 1) {
            outcome = RemoveDeviceOutcome::LastDevice;
        } else {
            c.Run(kRemoveDevice, {deviceId, playerId});
            outcome = RemoveDeviceOutcome::Removed;
        }
    });
    return outcome;
}

// Clears the expired codes of all players on the way, which keeps the table small without a
// separate cleanup. A code hash already held by another player breaks the UNIQUE rule and surfaces
// as a StoreError.
void SqlStore::SetLinkCode(const std::string& playerId, const std::string& codeHash, int64_t expiresMs,
                           int64_t nowMs) {
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kDropExpiredCodes, {nowMs});
        c.Run(kSetLinkCode, {playerId, codeHash, expiresMs});
    });
}

// Exchanges a link code for membership: takes the code, finds its player and attaches the device,
// all in one transaction. Nullopt covers an unknown code, an expired one and a missing player
// alike.
std::optional<PlayerRecord> SqlStore::LinkDevice(const std::string& codeHash, int64_t nowMs,
                                                 const std::string& deviceId, const std::string& secretHash) {
    std::optional<PlayerRecord> linked;
    engine_->Transaction(true, [&](SqlConnection& c) {
        linked.reset();  // a retried transaction starts over
        // Found by its keyed hash, so the lookup's timing says nothing about the code itself;
        // the hash is still compared in constant time before it counts.
        auto code = c.Run(kTakeLinkCode, {codeHash});
        // Leaving here still commits, because only a throw rolls back. An expired code is
        // therefore used up by the attempt.
        if (code.empty() || !crypto::SameBytes(code[0].Text(2), codeHash) || code[0].Int(1) <= nowMs) return;
        const std::string playerId = code[0].Text(0);
        auto player = c.Run(kPlayerById, {playerId});
        // The code's player may have been deleted since; the device is then not attached to
        // anyone.
        if (player.empty()) return;
        c.Run(kMoveDevice, {deviceId, playerId, secretHash, nowMs});
        linked = PlayerOf(player[0]);
    });
    return linked;
}

// Returns what is stored after the report, which can exceed the percent passed in: a report of 40
// over a stored 60 returns 60. The second query finds a row in either case, as the first one
// inserted it or left it there.
int SqlStore::ReportAchievement(const std::string& playerId, const std::string& achievementId, int percent,
                                int64_t nowMs) {
    int stored = 0;
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kReportAchievement, {playerId, achievementId, int64_t{percent}, nowMs});
        stored = static_cast<int>(c.Run(kAchievement, {playerId, achievementId}).at(0).Int(0));
    });
    return stored;
}

std::vector<std::pair<std::string, int>> SqlStore::ListAchievements(const std::string& playerId) {
    std::vector<std::pair<std::string, int>> out;
    for (const SqlRow& r : Read(kListAchievements, {playerId}))
        out.emplace_back(r.Text(0), static_cast<int>(r.Int(1)));
    return out;
}

// Returns the player's best after the submission, not the score just sent: sending 500 against a
// best of 900 returns 900. Both statements share the transaction, so the answer matches what this
// submission left behind.
int64_t SqlStore::SubmitScore(const std::string& board, const std::string& playerId, int64_t score,
                              int64_t nowMs) {
    int64_t best = 0;
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kSubmitScore, {board, playerId, score, nowMs});
        best = c.Run(kBestScore, {board, playerId}).at(0).Int(0);
    });
    return best;
}

std::vector<ScoreRow> SqlStore::TopScores(const std::string& board, int limit) {
    std::vector<ScoreRow> out;
    // Bound values have no plain int alternative, so the limit is widened to int64_t.
    for (const SqlRow& r : Read(kTopScores, {board, int64_t{limit}}))
        out.push_back({r.Text(0), r.Text(1), r.Int(2), r.Int(3)});
    return out;
}

std::optional<SaveSlot> SqlStore::OpenSave(const std::string& playerId, const std::string& name) {
    auto rows = Read(kOpenSave, {playerId, name});
    if (rows.empty()) return std::nullopt;
    return SaveSlot{SaveMetaOf(rows[0]), rows[0].Text(4)};
}

// Locks the player, checks the slot limit, writes if the play time allows, then reads back the
// slot. On Written and KeptLonger `stored` describes the save now in the table, so a refused
// device learns what beat it; on SlotLimit it is not touched.
CommitOutcome SqlStore::CommitSave(const std::string& playerId, const std::string& name,
                                   const std::string& data, int64_t playTimeMs, int64_t nowMs, int maxSlots,
                                   SaveMeta& stored) {
    CommitOutcome outcome = CommitOutcome::Written;
    // Points into the member string, which outlives each call. Its text is fixed when the store is
    // built, so the prepared statement of this name stays valid for it.
    const SqlStatement lockPlayer{"lock_player", lockPlayerSql_.c_str()};
    engine_->Transaction(true, [&](SqlConnection& c) {
        outcome = CommitOutcome::Written;  // a retried transaction decides again
        // Has to precede the count below: with the row locked, a second commit for the same player
        // waits on PostgreSQL until the first has finished and then counts its slot too.
        c.Run(lockPlayer, {playerId});
        // The limit applies to new names only. With maxSlots 4 and four saves, a fifth name is
        // refused, while a commit to one of the four goes on.
        if (c.Run(kSaveMeta, {playerId, name}).empty() &&
            c.Run(kCountSaves, {playerId}).at(0).Int(0) >= maxSlots) {
            outcome = CommitOutcome::SlotLimit;
            return;
        }
        // One statement decides and writes, so two devices committing at once cannot both win.
        c.Run(kCommitSave, {playerId, name, SqlBlob{data}, playTimeMs, nowMs});
        // Must be read before the next Run, which replaces the count. No changed row means that
        // the stored save has the longer play time.
        if (c.Changes() == 0) outcome = CommitOutcome::KeptLonger;
        // Either the new save or the one that was kept is there by now, so the first row exists.
        stored = SaveMetaOf(c.Run(kSaveMeta, {playerId, name}).at(0));
    });
    return outcome;
}

// Uses the freeing transaction, so a player can still make room when the disk is full. Returns
// false when there was no such save.
bool SqlStore::DeleteSave(const std::string& playerId, const std::string& name) {
    bool deleted = false;
    engine_->FreeingTransaction([&](SqlConnection& c) {
        c.Run(kDeleteSave, {playerId, name});
        deleted = c.Changes() > 0;
    });
    return deleted;
}

std::vector<SaveMeta> SqlStore::ListSaves(const std::string& playerId) {
    std::vector<SaveMeta> out;
    for (const SqlRow& r : Read(kListSaves, {playerId})) out.push_back(SaveMetaOf(r));
    return out;
}

void SqlStore::SetRank(const RankRow& row) {
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kSetRank, {row.playerId, row.nick, int64_t{row.score}, row.dateMs, int64_t{row.icon}});
    });
}

// Updates nick, date and icon and returns the stored row, so the caller sees the score that was
// kept. The score in the argument is ignored.
RankRow SqlStore::SetRankKeepingScore(const RankRow& row) {
    RankRow stored;
    engine_->Transaction(true, [&](SqlConnection& c) {
        auto rows = c.Run(kSetRankKeepingScore, {row.playerId, row.nick, row.dateMs, int64_t{row.icon}});
        // The upsert has no condition, so it returns a row whether it inserted or updated; an
        // empty result is treated as a storage failure and rolls back.
        if (rows.empty()) throw StoreError("set_rank_keeping_score returned no row");
        stored = RankOf(rows[0]);
    });
    return stored;
}

std::optional<RankRow> SqlStore::GetRank(const std::string& playerId) {
    auto rows = Read(kGetRank, {playerId});
    if (rows.empty()) return std::nullopt;
    return RankOf(rows[0]);
}

std::vector<RankRow> SqlStore::TopRanks(int limit) {
    std::vector<RankRow> out;
    for (const SqlRow& r : Read(kTopRanks, {int64_t{limit}})) out.push_back(RankOf(r));
    return out;
}

// The fields replace the previous ones as a whole; nothing is merged with what was stored.
void SqlStore::SetDocument(const std::string& collection, const std::string& id,
                           const std::string& fieldsJson, int64_t nowMs) {
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kSetDocument, {collection, id, fieldsJson, nowMs});
    });
}

std::optional<std::string> SqlStore::GetDocument(const std::string& collection, const std::string& id) {
    auto rows = Read(kGetDocument, {collection, id});
    if (rows.empty()) return std::nullopt;
    return rows[0].Text(0);
}

// The URL's prefix picks the engine. Anything that is not PostgreSQL is taken as a SQLite path,
// and an empty URL means skyhop.db inside dataDir. The store migrates while it is built, so a
// schema failure is thrown from here.
std::unique_ptr<Store> OpenStore(const std::string& dbUrl, const std::string& dataDir, int poolSize,
                                 const SqlTimeouts& timeouts, int schemaUpTo) {
    if (dbUrl.rfind("postgresql://", 0) == 0 || dbUrl.rfind("postgres://", 0) == 0)
        return std::make_unique<SqlStore>(OpenPostgresEngine(dbUrl, poolSize, timeouts), schemaUpTo);
    std::string path = dbUrl.empty() ? dataDir + "/skyhop.db" : dbUrl;
    if (path.rfind("sqlite://", 0) == 0) path = path.substr(9);
    return std::make_unique<SqlStore>(OpenSqliteEngine(path, poolSize, timeouts), schemaUpTo);
}

// Returns how many events were new. A client can send a batch again without harm: events already
// stored under the same player and id are skipped and not counted. The batch is one transaction,
// so a failure stores none of it.
int SqlStore::AddEvents(const std::vector<EventRow>& events) {
    int added = 0;
    engine_->Transaction(true, [&](SqlConnection& c) {
        added = 0;  // a retried transaction counts again from the start
        for (const EventRow& e : events)
            if (!c.Run(kAddEvent, {e.playerId, e.id, e.name, e.paramsJson, e.atMs, e.receivedMs}).empty()) ++added;
    });
    return added;
}

// Each entry is a day number, an event name and a count; days without events are absent and not
// reported as 0.
std::vector<EventCount> SqlStore::CountEvents(int64_t sinceMs) {
    std::vector<EventCount> out;
    for (const SqlRow& r : Read(kCountEvents, {sinceMs})) out.push_back({r.Int(0), r.Text(1), r.Int(2)});
    return out;
}

// Returns the new row's id, or 0 when the digest is already stored. State, code, reason and finish
// time come from the caller, so a submission can also be stored as already refused.
int64_t SqlStore::AddSubmission(const SubmissionRow& s) {
    int64_t id = 0;
    engine_->Transaction(true, [&](SqlConnection& c) {
        auto rows = c.Run(kAddSubmission, {s.board, s.playerId, s.state, s.claimedScore, int64_t{s.character},
                                           s.contentVersion, s.digest, s.code, s.reason, SqlBlob{s.replay},
                                           s.receivedMs, s.finishedMs});
        id = rows.empty() ? 0 : rows[0].Int(0);
    });
    return id;
}

std::optional<SubmissionRow> SqlStore::GetSubmission(int64_t id) {
    auto rows = Read(kGetSubmission, {id});
    if (rows.empty()) return std::nullopt;
    return SubmissionOf(rows[0]);
}

// COUNT returns one row even for an empty table, so the first row exists.
int64_t SqlStore::QueuedSubmissions() {
    return Read(kQueuedSubmissions, {}).at(0).Int(0);
}

// Hands the oldest waiting submission to one verifier and marks it as taken until leaseUntilMs. If
// no verdict arrives, it can be claimed again once that time has passed: a lease until 61000 is
// still respected at 61000 and open at 61001. Nullopt means there is nothing to do.
std::optional<SubmissionRow> SqlStore::ClaimSubmission(int64_t nowMs, int64_t leaseUntilMs) {
    std::optional<SubmissionRow> claimed;
    const SqlStatement& claim = engine_->Name() == "postgresql" ? kClaimPostgres : kClaimSqlite;
    engine_->Transaction(true, [&](SqlConnection& c) {
        claimed.reset();
        // The new lease is bound first and the current time second; swapped, running leases would
        // look expired.
        auto rows = c.Run(claim, {leaseUntilMs, nowMs});
        if (!rows.empty()) claimed = SubmissionOf(rows[0]);
    });
    return claimed;
}

// Stores the verdict and, for a verified run, the best score and the ranking in the same
// transaction, so a run is not marked verified without its score being considered. Returns false
// when the submission is gone or already has a verdict.
bool SqlStore::FinishSubmission(int64_t id, const SubmissionVerdict& v, int64_t nowMs) {
    bool finished = false;
    engine_->Transaction(true, [&](SqlConnection& c) {
        c.Run(kFinishSubmission, {id, std::string(v.verified ? "verified" : "refused"), v.score, v.code, v.reason,
                                  nowMs, v.cpuMs, int64_t{v.character}});
        // If a lease ran out and two verifiers worked on the same submission, the first to finish
        // changes the row. The second sees 0 here and leaves the scores alone.
        finished = c.Changes() == 1;
        if (!finished || !v.verified) return;
        // The verdict names neither board nor player, so both are taken from the stored row.
        auto rows = c.Run(kGetSubmission, {id});
        const SubmissionRow s = SubmissionOf(rows.at(0));
        // Takes effect only above the player's current best on that board; a lower verified run
        // keeps its submission row and nothing more.
        c.Run(kVerifiedScore, {s.board, s.playerId, v.score, nowMs, id});
        // The ranking document holds a 32-bit score.
        const int64_t rankScore = std::min<int64_t>(v.score, INT32_MAX);
        // Gets the capped score: 3000000000 goes in as 2147483647, while the board above keeps the
        // full value.
        c.Run(kVerifiedRank, {s.playerId, rankScore, nowMs, int64_t{v.character}, id});
    });
    return finished;
}

// Returns the submission, replay included, behind the player's current best. Nullopt when there is
// no best or when no verified run stands behind it.
std::optional<SubmissionRow> SqlStore::BestSubmission(const std::string& board, const std::string& playerId) {
    auto rows = Read(kBestSubmission, {board, playerId});
    if (rows.empty()) return std::nullopt;
    return SubmissionOf(rows[0]);
}

// One entry for each day, state and refusal code that occurs; combinations without submissions are
// absent.
std::vector<SubmissionCount> SqlStore::CountSubmissions(int64_t sinceMs) {
    std::vector<SubmissionCount> out;
    for (const SqlRow& r : Read(kCountSubmissions, {sinceMs}))
        out.push_back({r.Int(0), r.Text(1), r.Text(2), r.Int(3)});
    return out;
}

// Newest first, at most `limit` rows, without replay bytes; GetSubmission fetches the replay of a
// single one.
std::vector<SubmissionRow> SqlStore::RefusedSubmissions(int64_t sinceMs, int limit) {
    std::vector<SubmissionRow> out;
    for (const SqlRow& r : Read(kRefusedSubmissions, {sinceMs, int64_t{limit}})) out.push_back(SubmissionOf(r));
    return out;
}
