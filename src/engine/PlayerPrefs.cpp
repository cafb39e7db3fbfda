#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/Log.h"

namespace {
namespace fs = std::filesystem;

// These numbers are stored in the database; changing them would make existing rows read as another
// type.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

constexpr int kBusyWaitMs = 2000;  // reads (a WAL store lets them pass a writer) and the last write at close

// One stored value as SQLite holds it (a recovered row may hold any type).
struct Value {
    Kind kind = Kind::Int;
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // text or blob
};

struct Db {
    sqlite3* handle = nullptr;
    std::string path;
    bool readOnly = false;
    // Changes the store did not take yet, newest per key (nullopt: deleted), applied after a
    // pending delete-all.
    std::map<std::string, std::optional<Value>> pending;
    bool pendingClear = false;
    // Changes made while writes are held: read first, never stored.
    bool holding = false;
    std::map<std::string, std::optional<Value>> held;
    bool heldClear = false;
    bool waitLogged = false;
    double nextRetry = 0.0;
    std::optional<PlayerPrefs::Recovery> recovery;
    // Closes a store that is still open when the program exits.
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

Db& TheDb() {
    static Db db;
    return db;
}

// Moves on with every change a read could see.
uint64_t g_generation = 1;

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A prepared statement that finalizes itself.
class Stmt {
public:
    Stmt(sqlite3* h, const char* sql) {
        if (h && sqlite3_prepare_v2(h, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            rc_ = sqlite3_errcode(h);
            stmt_ = nullptr;
        }
    }
    explicit Stmt(const char* sql) : Stmt(TheDb().handle, sql) {
        if (TheDb().handle && !stmt_) LOG_ERROR("settings: prepare failed: {}", sqlite3_errmsg(TheDb().handle));
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }
    int rc() const { return rc_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Told after every change that reached the store (the browser copies the store to lasting storage).
std::function<void()>& WriteListener() {
    static std::function<void()> listener;
    return listener;
}

void Written() {
    if (WriteListener()) WriteListener()();
}

void BindText(sqlite3_stmt* s, int at, const std::string& text) {
    sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindValue(sqlite3_stmt* s, int at, const Value& v) {
    switch (v.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(s, at, v.integer); break;
        case SQLITE_FLOAT: sqlite3_bind_double(s, at, v.real); break;
        case SQLITE_TEXT: BindText(s, at, v.bytes); break;
        case SQLITE_BLOB: sqlite3_bind_blob(s, at, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_null(s, at); break;
    }
}

Value ColumnValue(sqlite3_stmt* s, int at, Kind kind) {
    Value v;
    v.kind = kind;
    v.type = sqlite3_column_type(s, at);
    if (v.type == SQLITE_INTEGER) v.integer = sqlite3_column_int64(s, at);
    if (v.type == SQLITE_FLOAT) v.real = sqlite3_column_double(s, at);
    if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
        const void* p = v.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, at)) : sqlite3_column_blob(s, at);
        v.bytes.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(s, at)));
    }
    return v;
}

bool Upsert(sqlite3* h, const std::string& key, const Value& v) {
    Stmt s(h, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!s) return false;
    BindText(s.get(), 1, key);
    sqlite3_bind_int(s.get(), 2, static_cast<int>(v.kind));
    BindValue(s.get(), 3, v);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

bool Erase(sqlite3* h, const std::string& key) {
    Stmt s(h, "DELETE FROM prefs WHERE key = ?1");
    if (!s) return false;
    BindText(s.get(), 1, key);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

// Hands every waiting change to the store in one transaction. Without `mayWait` a lock held by
// another program answers at once and the changes keep waiting.
bool Flush(bool mayWait) {
    Db& db = TheDb();
    if (db.pending.empty() && !db.pendingClear) return true;
    if (!db.handle || db.readOnly) return false;
    sqlite3_busy_timeout(db.handle, mayWait ? kBusyWaitMs : 0);
    bool ok = sqlite3_exec(db.handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && db.pendingClear) ok = sqlite3_exec(db.handle, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = db.pending.begin(); ok && it != db.pending.end(); ++it)
        ok = it->second ? Upsert(db.handle, it->first, *it->second) : Erase(db.handle, it->first);
    if (ok) ok = sqlite3_exec(db.handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::string error = ok ? "" : sqlite3_errmsg(db.handle);
    if (!sqlite3_get_autocommit(db.handle)) sqlite3_exec(db.handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db.handle, kBusyWaitMs);
    const size_t count = db.pending.size() + (db.pendingClear ? 1 : 0);
    if (ok) {
        if (db.waitLogged) LOG_INFO("settings: the {} changes that waited are stored", count);
        db.pending.clear();
        db.pendingClear = false;
        db.waitLogged = false;
        Written();
        return true;
    }
    if (!db.waitLogged)
        LOG_WARN("settings: '{}' did not take a write ({}); {} changes wait in memory and are retried every {} s",
                 db.path, error, count, PlayerPrefs::kRetrySeconds);
    db.waitLogged = true;
    return false;
}

template <typename Fill>
void Write(const std::string& key, Kind kind, Fill&& fill) {
    Db& db = TheDb();
    if (!db.handle) {
        LOG_ERROR("settings: write of '{}' with no open store", key);
        return;
    }
    if (db.readOnly) return;  // said once when opened
    Value v;
    v.kind = kind;
    fill(v);
    ++g_generation;
    if (db.holding) {
        db.held[key] = std::move(v);
        return;
    }
    db.pending[key] = std::move(v);
    Flush(false);
}

// The change still waiting for `key`: a value, or nullopt inside for a deletion; nothing when
// the store itself answers.
std::optional<std::optional<Value>> Waiting(const std::string& key) {
    const Db& db = TheDb();
    if (auto it = db.held.find(key); it != db.held.end()) return it->second;
    if (db.heldClear) return std::optional<Value>{};
    if (auto it = db.pending.find(key); it != db.pending.end()) return it->second;
    if (db.pendingClear) return std::optional<Value>{};
    return std::nullopt;
}

// The value of `key` when it holds one of `kind`, the waiting change first.
std::optional<Value> ReadAs(const std::string& key, Kind kind) {
    if (auto waiting = Waiting(key)) {
        if (*waiting && (*waiting)->kind == kind) return *waiting;
        return std::nullopt;
    }
    if (!TheDb().handle) return std::nullopt;
    Stmt s("SELECT kind, value FROM prefs WHERE key = ?1");
    if (!s) return std::nullopt;
    BindText(s.get(), 1, key);
    if (sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_int(s.get(), 0) != static_cast<int>(kind))
        return std::nullopt;
    return ColumnValue(s.get(), 1, kind);
}

// Why the store at `path` is damaged; empty when it reads (or is no store yet, or cannot be
// opened for another reason, which Open handles as before).
std::string DamageOf(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    sqlite3* h = nullptr;
    std::string why;
    if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Stmt check(h, "PRAGMA quick_check");
        int rc = check.rc();
        if (check)
            while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
                const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
                if (why.empty() && line && std::strcmp(line, "ok") != 0) why = line;
            }
        if (why.empty() && IsDamage(rc)) why = sqlite3_errstr(rc);
    }
    sqlite3_close(h);
    std::replace(why.begin(), why.end(), '\n', ' ');  // one log line
    if (why.size() > 200) why = why.substr(0, 200) + "…";
    return why;
}

// Moves the damaged store (and its write-ahead log) to a free "<path>.damaged[-n]" name.
std::optional<std::string> MoveAside(const std::string& path) {
    std::error_code ec;
    std::string kept = path + ".damaged";
    for (int n = 2; fs::exists(kept, ec); ++n) kept = path + ".damaged-" + std::to_string(n);
    fs::rename(path, kept, ec);
    if (ec) {
        LOG_ERROR("settings: '{}' cannot be moved aside: {}", path, ec.message());
        return std::nullopt;
    }
    // The log goes along when it holds anything (the newest writes may be there); an empty one
    // and the log's index are rebuilt by SQLite as needed.
    for (const char* side : {"-wal", "-journal"})
        if (fs::file_size(path + side, ec) > 0 && !ec) fs::rename(path + side, kept + side, ec);
        else fs::remove(path + side, ec);
    fs::remove(path + "-shm", ec);
    return kept;
}

struct Row {
    std::string key;
    Value value;
};

// Every row SQLite can still read, one at a time by row id, stepping over the ones it cannot.
std::vector<Row> ReadRows(const std::string& path) {
    constexpr int kMaxMisses = 4096;  // unreadable row ids in a row before the rest counts as lost
    std::vector<Row> rows;
    sqlite3* h = nullptr;
    // Without a log beside it the file is read as it lies, leaving no new files next to it.
    std::error_code ec;
    const bool withLog = fs::exists(path + "-wal", ec);
    const std::string name = withLog ? path : "file:" + path + "?immutable=1";
    if (sqlite3_open_v2(name.c_str(), &h, SQLITE_OPEN_READONLY | (withLog ? 0 : SQLITE_OPEN_URI), nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return rows;
    }
    // A file cut short is refused whole unless the schema may be "written": then SQLite reads the
    // pages it has. Cells are checked on the way, so a bad one is an error rather than a guess.
    sqlite3_exec(h, "PRAGMA writable_schema=ON; PRAGMA cell_size_check=ON;", nullptr, nullptr, nullptr);
    {
        Stmt next(h, "SELECT rowid, key, kind, value FROM prefs WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
        std::map<std::string, bool> seen;
        int64_t from = 1;
        for (int misses = 0; next && misses < kMaxMisses;) {
            sqlite3_reset(next.get());
            sqlite3_bind_int64(next.get(), 1, from);
            const int rc = sqlite3_step(next.get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                ++misses;
                ++from;
                continue;
            }
            misses = 0;
            const int64_t rowid = sqlite3_column_int64(next.get(), 0);
            const int kind = sqlite3_column_int(next.get(), 2);
            if (sqlite3_column_type(next.get(), 1) == SQLITE_TEXT && kind >= 0 && kind <= 2) {
                Row row;
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(next.get(), 1));
                row.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(next.get(), 1)));
                row.value = ColumnValue(next.get(), 3, static_cast<Kind>(kind));
                if (!seen[row.key]) {
                    seen[row.key] = true;
                    rows.push_back(std::move(row));
                }
            }
            if (rowid == INT64_MAX) break;
            from = rowid + 1;
        }
    }
    sqlite3_close(h);
    return rows;
}

bool OpenWritable(const std::string& path, std::string& failure) {
    Db& db = TheDb();
    if (sqlite3_open(path.c_str(), &db.handle) != SQLITE_OK) {
        failure = db.handle ? sqlite3_errmsg(db.handle) : "?";
        return false;
    }
    sqlite3_busy_timeout(db.handle, kBusyWaitMs);
    db.path = path;
    const bool page = PlayerPrefs::pageStore;
    if (page && sqlite3_exec(db.handle, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        LOG_WARN("settings: exclusive locking refused: {}", sqlite3_errmsg(db.handle));
    for (const char* sql : {page ? "PRAGMA journal_mode=DELETE;" : "PRAGMA journal_mode=WAL;", "PRAGMA synchronous=FULL;",
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)"}) {
        char* err = nullptr;
        if (sqlite3_exec(db.handle, sql, nullptr, nullptr, &err) != SQLITE_OK)
            failure = std::string(sql) + ": " + (err ? err : "?");
        sqlite3_free(err);
        if (!failure.empty()) return false;
    }
    return true;
}

// Puts the rows read back from a damaged store into the new one.
void Restore(const std::vector<Row>& rows) {
    Db& db = TheDb();
    for (const Row& r : rows) db.pending[r.key] = r.value;
    if (!Flush(true)) LOG_ERROR("settings: the values read back could not be stored yet; they wait in memory");
}

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (size_t i = 0; i < keys.size() && i < 12; ++i) out += (i ? ", " : "") + keys[i];
    if (keys.size() > 12) out += ", …";
    return out.empty() ? "none" : out;
}
}  // namespace

bool PlayerPrefs::Recovery::Recovered(const std::string& key) const {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool PlayerPrefs::Open(const std::string& path) {
    const bool opened = OpenStore(path);
    ++g_generation;
    return opened;
}

bool PlayerPrefs::OpenStore(const std::string& path) {
    Close();
    Db& db = TheDb();
    db.recovery.reset();
    std::error_code ec;
    const auto dir = fs::path(path).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);

    // A damaged store is never written over: it is kept beside the new one, which starts with
    // whatever could still be read from it.
    std::vector<Row> rescued;
    const std::string damage = DamageOf(path);
    if (!damage.empty()) {
        auto kept = MoveAside(path);
        if (!kept) return false;
        rescued = ReadRows(*kept);
        Recovery r;
        r.keptAs = *kept;
        for (const Row& row : rescued) r.keys.push_back(row.key);
        LOG_ERROR("settings: '{}' is damaged ({}); kept as '{}'; {} values read back into a new store: {}", path,
                  damage, *kept, rescued.size(), JoinKeys(r.keys));
        db.recovery = std::move(r);
    }

    std::string failure;
    if (OpenWritable(path, failure)) {
        if (db.recovery) Restore(rescued);
        return true;
    }
    Close();
    // A store that cannot be written may still hold the player's progress: show it.
    if (fs::exists(path, ec) && OpenReadOnly(path)) return true;
    LOG_ERROR("settings: cannot open '{}': {}", path, failure);
    return false;
}

bool PlayerPrefs::OpenReadOnly(const std::string& path) {
    Close();
    Db& db = TheDb();
    auto tryOpen = [&db](const std::string& name, int flags) {
        if (sqlite3_open_v2(name.c_str(), &db.handle, SQLITE_OPEN_READONLY | flags, nullptr) == SQLITE_OK &&
            sqlite3_exec(db.handle, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        sqlite3_close(db.handle);
        db.handle = nullptr;
        return false;
    };
    // A store in WAL mode needs its shared-memory file to be read; in a read-only folder that
    // file cannot be made, and the store is read as an immutable file instead.
    if (!tryOpen(path, 0) && !tryOpen("file:" + path + "?immutable=1", SQLITE_OPEN_URI)) {
        LOG_ERROR("settings: cannot read '{}'", path);
        return false;
    }
    sqlite3_busy_timeout(db.handle, kBusyWaitMs);
    db.path = path;
    db.readOnly = true;
    ++g_generation;
    LOG_WARN("settings: '{}' cannot be written; progress is read but will not be saved", path);
    return true;
}

bool PlayerPrefs::IsReadOnly() { return TheDb().handle && TheDb().readOnly; }

void PlayerPrefs::Close() {
    Db& db = TheDb();
    if (db.handle && !Flush(true)) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : db.pending) keys.push_back(key);
        LOG_ERROR("settings: '{}' never took {} changes; they are lost: {}", db.path, keys.size(), JoinKeys(keys));
    }
    if (db.handle) sqlite3_close(db.handle);
    db.handle = nullptr;
    db.path.clear();
    db.readOnly = false;
    db.pending.clear();
    db.pendingClear = false;
    HoldWrites(false);
    db.waitLogged = false;
    db.nextRetry = 0.0;
    ++g_generation;
}

bool PlayerPrefs::IsOpen() { return TheDb().handle != nullptr; }
const std::string& PlayerPrefs::Path() { return TheDb().path; }

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, [value](Value& v) {
        v.type = SQLITE_INTEGER;
        v.integer = value;
    });
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float, [value](Value& v) {
        v.type = SQLITE_FLOAT;
        v.real = value;
    });
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, [&value](Value& v) {
        v.type = SQLITE_TEXT;
        v.bytes = value;
    });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto v = ReadAs(key, Kind::Int);
    if (!v) return defaultValue;
    if (v->type == SQLITE_INTEGER && v->integer >= INT32_MIN && v->integer <= INT32_MAX) return static_cast<int>(v->integer);
    return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = ReadAs(key, Kind::Float);
    if (!v) return defaultValue;
    if (v->type == SQLITE_FLOAT) return static_cast<float>(v->real);
    if (v->type == SQLITE_INTEGER) return static_cast<float>(v->integer);
    return defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = ReadAs(key, Kind::String);
    if (!v) return defaultValue;
    return v->type == SQLITE_TEXT || v->type == SQLITE_BLOB ? v->bytes : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (auto waiting = Waiting(key)) return waiting->has_value();
    if (!TheDb().handle) return false;
    Stmt s("SELECT 1 FROM prefs WHERE key = ?1");
    if (!s) return false;
    BindText(s.get(), 1, key);
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Db& db = TheDb();
    if (!db.handle || db.readOnly) return;
    ++g_generation;
    if (db.holding) {
        db.held[key] = std::nullopt;
        return;
    }
    db.pending[key] = std::nullopt;
    Flush(false);
}

void PlayerPrefs::DeleteAll() {
    Db& db = TheDb();
    if (!db.handle || db.readOnly) return;
    ++g_generation;
    if (db.holding) {
        db.held.clear();
        db.heldClear = true;
        return;
    }
    db.pending.clear();
    db.pendingClear = true;
    Flush(false);
}

const std::optional<PlayerPrefs::Recovery>& PlayerPrefs::LastRecovery() { return TheDb().recovery; }

size_t PlayerPrefs::PendingCount() { return TheDb().pending.size() + (TheDb().pendingClear ? 1 : 0); }

void PlayerPrefs::RetryPending(double realSeconds) {
    Db& db = TheDb();
    if ((db.pending.empty() && !db.pendingClear) || realSeconds < db.nextRetry) return;
    db.nextRetry = realSeconds + kRetrySeconds;
    Flush(false);
}

uint64_t PlayerPrefs::Generation() { return g_generation; }

void PlayerPrefs::SetWriteListener(std::function<void()> listener) { WriteListener() = std::move(listener); }

void PlayerPrefs::HoldWrites(bool hold) {
    Db& db = TheDb();
    db.holding = hold;
    db.held.clear();
    db.heldClear = false;
    ++g_generation;
}

bool PlayerPrefs::HoldingWrites() { return TheDb().holding; }
