#include "engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/Log.h"

namespace {
enum class Kind : int { Int = 0, Float = 1, String = 2 };

struct Db {
    sqlite3* handle = nullptr;
    std::string path;
    bool readOnly = false;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

Db& TheDb() {
    static Db db;
    return db;
}

bool Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(TheDb().handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        LOG_ERROR("settings: '{}' failed: {}", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// A prepared statement that finalizes itself.
class Stmt {
public:
    explicit Stmt(const char* sql) {
        if (TheDb().handle && sqlite3_prepare_v2(TheDb().handle, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            LOG_ERROR("settings: prepare failed: {}", sqlite3_errmsg(TheDb().handle));
            stmt_ = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Told after every change that reached the store (the browser copies the store to lasting storage).
std::function<void()>& WriteListener() {
    static std::function<void()> listener;
    return listener;
}

void Written() {
    if (WriteListener()) WriteListener()();
}

template <typename Bind>
void Write(const std::string& key, Kind kind, Bind&& bindValue) {
    if (!TheDb().handle) {
        LOG_ERROR("settings: write of '{}' with no open store", key);
        return;
    }
    if (TheDb().readOnly) return;  // said once when opened
    Stmt s("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    if (!s) return;
    sqlite3_bind_text(s.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 2, static_cast<int>(kind));
    bindValue(s.get());
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        LOG_ERROR("settings: write of '{}' failed: {}", key, sqlite3_errmsg(TheDb().handle));
    else Written();
}

// Runs `read` on the row when the key holds a value of `kind`.
template <typename Read>
bool ReadAs(const std::string& key, Kind kind, Read&& read) {
    if (!TheDb().handle) return false;
    Stmt s("SELECT kind, value FROM prefs WHERE key = ?1");
    if (!s) return false;
    sqlite3_bind_text(s.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
    if (sqlite3_column_int(s.get(), 0) != static_cast<int>(kind)) return false;
    read(s.get());
    return true;
}
}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
    Close();
    std::error_code ec;
    const auto dir = std::filesystem::path(path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    Db& db = TheDb();
    if (sqlite3_open(path.c_str(), &db.handle) != SQLITE_OK) {
        LOG_ERROR("settings: cannot open '{}': {}", path, db.handle ? sqlite3_errmsg(db.handle) : "?");
        Close();
        return false;
    }
    sqlite3_busy_timeout(db.handle, 2000);
    db.path = path;
    std::string failure;
    // One process alone on the store (a browser page) keeps the WAL's index in memory: its
    // shared-memory file cannot be mapped there.
    if (exclusive && sqlite3_exec(db.handle, "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        LOG_WARN("settings: exclusive locking refused: {}", sqlite3_errmsg(db.handle));
    for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=FULL;",
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)"}) {
        char* err = nullptr;
        if (sqlite3_exec(db.handle, sql, nullptr, nullptr, &err) != SQLITE_OK) failure = std::string(sql) + ": " + (err ? err : "?");
        sqlite3_free(err);
        if (!failure.empty()) break;
    }
    if (failure.empty()) return true;
    Close();
    // A store that cannot be written may still hold the player's progress: show it.
    if (std::filesystem::exists(path, ec) && OpenReadOnly(path)) return true;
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
    sqlite3_busy_timeout(db.handle, 2000);
    db.path = path;
    db.readOnly = true;
    LOG_WARN("settings: '{}' cannot be written; progress is read but will not be saved", path);
    return true;
}

bool PlayerPrefs::IsReadOnly() { return TheDb().handle && TheDb().readOnly; }

void PlayerPrefs::Close() {
    Db& db = TheDb();
    if (db.handle) sqlite3_close(db.handle);
    db.handle = nullptr;
    db.path.clear();
    db.readOnly = false;
}

bool PlayerPrefs::IsOpen() { return TheDb().handle != nullptr; }
const std::string& PlayerPrefs::Path() { return TheDb().path; }

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, [&value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    int out = defaultValue;
    ReadAs(key, Kind::Int, [&out](sqlite3_stmt* s) { out = sqlite3_column_int(s, 1); });
    return out;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    float out = defaultValue;
    ReadAs(key, Kind::Float, [&out](sqlite3_stmt* s) { out = static_cast<float>(sqlite3_column_double(s, 1)); });
    return out;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string out = defaultValue;
    ReadAs(key, Kind::String, [&out](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    });
    return out;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    if (!TheDb().handle) return false;
    Stmt s("SELECT 1 FROM prefs WHERE key = ?1");
    if (!s) return false;
    sqlite3_bind_text(s.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (!TheDb().handle || TheDb().readOnly) return;
    Stmt s("DELETE FROM prefs WHERE key = ?1");
    if (!s) return;
    sqlite3_bind_text(s.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) == SQLITE_DONE) Written();
}

void PlayerPrefs::DeleteAll() {
    if (TheDb().handle && !TheDb().readOnly) {
        Exec("DELETE FROM prefs");
        Written();
    }
}

void PlayerPrefs::SetWriteListener(std::function<void()> listener) { WriteListener() = std::move(listener); }
