// SQLite engine: a small pool of connections on one WAL file. Readers run side by side; writers
// take one lock in process so they queue instead of spinning on SQLITE_BUSY. synchronous=FULL
// makes every commit durable before it is acknowledged.
#include <sqlite3.h>

#include <mutex>
#include <regex>
#include <unordered_map>

#include "ConnectionPool.h"
#include "SqlDb.h"
#include "Store.h"

namespace {
class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("sqlite: cannot open database: " + msg);
        }
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteConnection() override {
        for (auto& [name, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    std::vector<SqlRow> Run(const SqlStatement& statement, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* stmt = Prepare(statement);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) Bind(stmt, static_cast<int>(i + 1), params[i]);
        std::vector<SqlRow> rows;
        for (;;) {
            int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                std::string msg = sqlite3_errmsg(db_);
                sqlite3_reset(stmt);
                throw StoreError("sqlite: " + std::string(statement.name) + ": " + msg);
            }
            SqlRow row;
            int n = sqlite3_column_count(stmt);
            row.cells.reserve(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.cells.emplace_back(std::nullopt);
                    continue;
                }
                const void* data = sqlite3_column_blob(stmt, c);
                int size = sqlite3_column_bytes(stmt, c);
                row.cells.emplace_back(std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

    void Exec(const std::string& sql) override {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw StoreError("sqlite: " + msg);
        }
    }

    int64_t Changes() override { return sqlite3_changes(db_); }

private:
    sqlite3_stmt* Prepare(const SqlStatement& statement) {
        auto it = statements_.find(statement.name);
        if (it != statements_.end()) return it->second;
        // The shared text numbers its parameters $1, $2 …; SQLite spells them ?1, ?2 ….
        static const std::regex placeholder(R"(\$([0-9]+))");
        std::string sql = std::regex_replace(statement.sql, placeholder, "?$1");
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw StoreError("sqlite: prepare " + std::string(statement.name) + ": " + sqlite3_errmsg(db_));
        statements_.emplace(statement.name, stmt);
        return stmt;
    }

    static void Bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
        if (const auto* i = std::get_if<int64_t>(&value))
            sqlite3_bind_int64(stmt, index, *i);
        else if (const auto* s = std::get_if<std::string>(&value))
            sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else if (const auto* b = std::get_if<SqlBlob>(&value))
            sqlite3_bind_blob(stmt, index, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, index);
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteEngine : public SqlEngine {
public:
    SqliteEngine(const std::string& path, int poolSize) {
        for (int i = 0; i < poolSize; ++i) pool_.Add(std::make_unique<SqliteConnection>(path));
    }
    std::string Name() const override { return "sqlite"; }
    std::string Dialect(const std::string& key) const override { return key == "blob" ? "BLOB" : "SELECT 1"; }

    void Transaction(bool write, const std::function<void(SqlConnection&)>& work) override {
        std::unique_lock<std::mutex> writer(writeMutex_, std::defer_lock);
        if (write) writer.lock();
        pool_.Transaction(write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, work);
    }

private:
    ConnectionPool<SqliteConnection> pool_;
    std::mutex writeMutex_;
};
}  // namespace

std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, int poolSize) {
    return std::make_unique<SqliteEngine>(path, poolSize);
}
