// PostgreSQL engine: a fixed pool of libpq connections, each preparing a statement the first time
// it runs it. A connection found broken is reset once before the request fails. Every session
// carries lock and statement timeouts, so one held lock cannot stall the whole pool; a
// transaction that loses a serialisation or deadlock check is run again a few times.
#include <libpq-fe.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "ConnectionPool.h"
#include "SqlDb.h"
#include "Store.h"

namespace {
// The type number PostgreSQL reports for a bytea column; Run uses it to pick the cells that need
// unescaping.
constexpr Oid kByteaOid = 17;

constexpr int kMaxAttempts = 4;  // a transaction that keeps losing is answered 503

// Frees the result on every way out of a scope, throws included. PQclear accepts null, so a call
// that returned no result needs no special case.
struct ResultGuard {
    PGresult* r = nullptr;
    ~ResultGuard() { PQclear(r); }
};

// Lost to a concurrent transaction (serialisation failure, deadlock): the same work may pass now.
struct StoreConflict : StoreError {
    using StoreError::StoreError;
};

// The failure of a statement as the error class its SQLSTATE names.
[[noreturn]] void Fail(const PGresult* res, const std::string& message) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    if (code == "40001" || code == "40P01") throw StoreConflict(message);
    if (code == "57014" || code == "55P03") throw StoreBusy(message);  // statement or lock timeout
    throw StoreError(message);
}

class PostgresConnection : public SqlConnection {
public:
    PostgresConnection(const std::string& url, const SqlTimeouts& timeouts) : timeouts_(timeouts) {
        conn_ = PQconnectdb(url.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string msg = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("postgresql: cannot connect: " + msg);
        }
        Configure();
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    // A dropped server connection: reconnect and forget what was prepared on it.
    void Heal() {
        if (PQstatus(conn_) == CONNECTION_OK) return;
        PQreset(conn_);
        prepared_.clear();
        if (PQstatus(conn_) == CONNECTION_OK) Configure();
    }

    std::vector<SqlRow> Run(const SqlStatement& statement, const std::vector<SqlValue>& params) override {
        Prepare(statement);
        std::vector<std::string> text(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        std::vector<int> lengths(params.size(), 0);
        std::vector<int> formats(params.size(), 0);
        for (size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<int64_t>(&params[i])) {
                text[i] = std::to_string(*n);
                values[i] = text[i].c_str();
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            } else if (const auto* b = std::get_if<SqlBlob>(&params[i])) {
                values[i] = b->bytes.data();
                lengths[i] = static_cast<int>(b->bytes.size());
                formats[i] = 1;
            }
        }
        ResultGuard res{PQexecPrepared(conn_, statement.name, static_cast<int>(params.size()), values.data(),
                                       lengths.data(), formats.data(), 0)};
        ExecStatusType status = PQresultStatus(res.r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            Fail(res.r, "postgresql: " + std::string(statement.name) + ": " + PQerrorMessage(conn_));
        const char* tuples = PQcmdTuples(res.r);
        changes_ = (tuples && *tuples) ? std::stoll(tuples) : 0;
        std::vector<SqlRow> rows;
        int nrows = PQntuples(res.r), ncols = PQnfields(res.r);
        rows.reserve(static_cast<size_t>(nrows));
        for (int r = 0; r < nrows; ++r) {
            SqlRow row;
            for (int c = 0; c < ncols; ++c) {
                if (PQgetisnull(res.r, r, c)) {
                    row.cells.emplace_back(std::nullopt);
                } else if (PQftype(res.r, c) == kByteaOid) {
                    size_t size = 0;
                    unsigned char* raw = PQunescapeBytea(
                        reinterpret_cast<const unsigned char*>(PQgetvalue(res.r, r, c)), &size);
                    if (!raw) throw StoreError("postgresql: cannot decode bytes");
                    row.cells.emplace_back(std::string(reinterpret_cast<char*>(raw), size));
                    PQfreemem(raw);
                } else {
                    row.cells.emplace_back(
                        std::string(PQgetvalue(res.r, r, c), static_cast<size_t>(PQgetlength(res.r, r, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Exec(const std::string& sql) override {
        ResultGuard res{PQexec(conn_, sql.c_str())};
        ExecStatusType status = PQresultStatus(res.r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            Fail(res.r, "postgresql: " + std::string(PQerrorMessage(conn_)));
    }

    int64_t Changes() override { return changes_; }

private:
    void Prepare(const SqlStatement& statement) {
        if (prepared_.count(statement.name)) return;
        ResultGuard res{PQprepare(conn_, statement.name, statement.sql, 0, nullptr)};
        if (PQresultStatus(res.r) != PGRES_COMMAND_OK)
            Fail(res.r, "postgresql: prepare " + std::string(statement.name) + ": " + PQerrorMessage(conn_));
        prepared_.insert(statement.name);
    }

    void Configure() {
        Exec("SET client_min_messages TO warning");
        Exec("SET lock_timeout = " + std::to_string(timeouts_.lockMs));
        Exec("SET statement_timeout = " + std::to_string(timeouts_.statementMs));
        // A transaction left open (a stuck process) must not hold its locks for ever.
        Exec("SET idle_in_transaction_session_timeout = " + std::to_string(timeouts_.statementMs * 2));
    }

    SqlTimeouts timeouts_;
    PGconn* conn_ = nullptr;
    std::unordered_set<std::string> prepared_;
    int64_t changes_ = 0;
};

class PostgresEngine : public SqlEngine {
public:
    // A quarter of the connections (at least one) serve reads alone, so reads never wait for a
    // connection behind writes waiting for their commits; a pool of one shares its connection.
    PostgresEngine(const std::string& url, int poolSize, const SqlTimeouts& timeouts)
        : readers_(poolSize > 1 ? &ownReaders_ : &pool_) {
        const int readers = poolSize > 1 ? std::max(1, poolSize / 4) : 0;
        pool_.SetAcquireTimeout(timeouts.acquireMs);
        ownReaders_.SetAcquireTimeout(timeouts.acquireMs);
        for (int i = 0; i < poolSize - readers; ++i) pool_.Add(std::make_unique<PostgresConnection>(url, timeouts));
        for (int i = 0; i < readers; ++i) ownReaders_.Add(std::make_unique<PostgresConnection>(url, timeouts));
    }
    std::string Name() const override { return "postgresql"; }
    std::string Dialect(const std::string& key) const override {
        if (key == "blob") return "BYTEA";
        if (key == "serial") return "BIGSERIAL PRIMARY KEY";
        if (key == "for_update") return " FOR UPDATE";
        // migration_lock: a schema step may build an index over millions of rows, and other
        // instances wait here for the first one's steps.
        return "SET LOCAL statement_timeout = 0; SET LOCAL lock_timeout = 0; SELECT pg_advisory_xact_lock(7135001)";
    }

    // Single-statement reads run in autocommit; writes get one transaction. The work is run again
    // (after a short, growing pause) when it lost to a concurrent one, at most kMaxAttempts times.
    void Transaction(bool write, const std::function<void(SqlConnection&)>& work) override {
        for (int attempt = 1;; ++attempt) {
            try {
                (write ? pool_ : *readers_).Transaction(
                    write ? "BEGIN" : "", [](PostgresConnection& c) { c.Heal(); }, work);
                return;
            } catch (const StoreConflict& e) {
                if (attempt == kMaxAttempts) {
                    spdlog::warn("postgresql: gave up after {} attempts: {}", attempt, e.what());
                    throw StoreBusy(e.what());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt * attempt));
            }
        }
    }

private:
    ConnectionPool<PostgresConnection> pool_;  // writes (and reads, when it is the only one)
    ConnectionPool<PostgresConnection> ownReaders_;
    ConnectionPool<PostgresConnection>* readers_;
};
}  // namespace

std::unique_ptr<SqlEngine> OpenPostgresEngine(const std::string& url, int poolSize, const SqlTimeouts& timeouts) {
    return std::make_unique<PostgresEngine>(url, poolSize, timeouts);
}
