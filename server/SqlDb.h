#pragma once
// The two database engines seen through one narrow shape: prepared statements written once with
// $1, $2 … placeholders, bound values, and rows of text / integer / byte cells.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct SqlBlob {
    std::string bytes;
};
using SqlValue = std::variant<std::monostate, int64_t, std::string, SqlBlob>;

struct SqlRow {
    std::vector<std::optional<std::string>> cells;  // text, integers as decimal text, bytes as raw bytes
    int64_t Int(size_t i) const;
    const std::string& Text(size_t i) const;
};

// A named statement; engines prepare each one once per connection.
struct SqlStatement {
    const char* name;
    const char* sql;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs a prepared statement; throws StoreError on any engine failure.
    virtual std::vector<SqlRow> Run(const SqlStatement& statement, const std::vector<SqlValue>& params) = 0;
    // Plain SQL without parameters (schema work, transaction control).
    virtual void Exec(const std::string& sql) = 0;
    // Rows changed by the last Run.
    virtual int64_t Changes() = 0;
};

class SqlEngine {
public:
    virtual ~SqlEngine() = default;
    virtual std::string Name() const = 0;
    // Runs `work` on a pooled connection inside one transaction; a throw rolls it back and rethrows.
    // `write` asks for a write transaction (SQLite serialises writers).
    virtual void Transaction(bool write, const std::function<void(SqlConnection&)>& work) = 0;
    // A write that frees space (a delete): it may still go through on a full disk.
    virtual void FreeingTransaction(const std::function<void(SqlConnection&)>& work) { Transaction(true, work); }
    // Engine-specific SQL: the byte column type, row locks, the migration lock.
    virtual std::string Dialect(const std::string& key) const = 0;
    // Why the engine cannot take writes now, found without writing (a full disk), or nullopt.
    virtual std::optional<std::string> NotReady() const { return std::nullopt; }
    // Write transactions committed by this process, when no other process writes the database.
    virtual std::optional<uint64_t> CommitCount() const { return std::nullopt; }
};

// How long a request waits on the database before it is answered 503: for a free pooled
// connection, for a lock (PostgreSQL), and for one statement (PostgreSQL).
struct SqlTimeouts {
    int acquireMs = 2000;
    int lockMs = 2000;
    int statementMs = 5000;
};

// The SQLite log is started again from its beginning once it holds this much (see the engine).
constexpr int64_t kSqliteLogBytesBeforeRestart = int64_t{256} << 20;

std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, int poolSize, const SqlTimeouts& timeouts = {});
std::unique_ptr<SqlEngine> OpenPostgresEngine(const std::string& url, int poolSize, const SqlTimeouts& timeouts = {});
