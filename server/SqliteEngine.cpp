// SQLite engine: a pool of reading connections and one writing connection on one WAL file.
// Every commit is on disk before it is acknowledged: the writer commits a group of writes and a
// second thread syncs the log and answers them, while the writer already runs the next group.
//
// A file of reserved space lies beside the database. When the disk is full, a delete that fails
// for want of space lets the reserve go and runs again, so players and operators can still free
// space through the service; the reserve comes back once the disk has room again.
#include <fcntl.h>
#include <pthread.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <regex>
#include <set>
#include <thread>
#include <unordered_map>

#include "ConnectionPool.h"
#include "SqlDb.h"
#include "Store.h"

namespace {
constexpr int64_t kReserveBytes = 4 << 20;  // room for the deletes of a full disk
constexpr int64_t kFullBelowBytes = 1 << 20;

// A write refused for want of disk space.
struct StoreFull : StoreError {
    using StoreError::StoreError;
};

[[noreturn]] void Fail(int code, const std::string& message) {
    if ((code & 0xFF) == SQLITE_FULL) throw StoreFull(message);
    throw StoreError(message);
}

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        // Counting every allocation takes one lock shared by all connections; nothing here reads the count.
        static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
        (void)configured;
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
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
                int code = sqlite3_extended_errcode(db_);
                sqlite3_reset(stmt);
                Fail(code, "sqlite: " + std::string(statement.name) + ": " + msg);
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
                row.cells.emplace_back(
                    std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

    void Exec(const std::string& sql) override {
        // Transaction control runs several times a request: prepared once, then only stepped.
        static const std::set<std::string> kControl = {"BEGIN",   "BEGIN IMMEDIATE",   "COMMIT",
                                                       "ROLLBACK", "SAVEPOINT request", "RELEASE request",
                                                       "ROLLBACK TO request"};
        if (kControl.count(sql)) {
            sqlite3_stmt* stmt = Prepare({sql.c_str(), sql.c_str()});
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                std::string msg = sqlite3_errmsg(db_);
                const int code = sqlite3_extended_errcode(db_);
                sqlite3_reset(stmt);
                Fail(code, "sqlite: " + msg);
            }
            sqlite3_reset(stmt);
            return;
        }
        char* err = nullptr;
        if (int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            Fail(rc == SQLITE_FULL ? rc : sqlite3_extended_errcode(db_), "sqlite: " + msg);
        }
    }

    // Counts the rows of the latest INSERT, UPDATE or DELETE on this connection, and a SELECT
    // leaves the number as it was. Read it right after the write it is meant for.
    int64_t Changes() override { return sqlite3_changes(db_); }

    // Pages in the log after each commit of this connection.
    void CountLogPages(std::atomic<int>& pages) {
        sqlite3_wal_hook(
            db_,
            [](void* out, sqlite3*, const char*, int n) {
                static_cast<std::atomic<int>*>(out)->store(n);
                return SQLITE_OK;
            },
            &pages);
    }
    // Waits at most `ms` for a lock, instead of the usual ten seconds.
    void BusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

private:
    sqlite3_stmt* Prepare(const SqlStatement& statement) {
        // The cache looks at the name alone. Two statements with one name but different SQL would
        // both run whichever was prepared first.
        auto it = statements_.find(statement.name);
        if (it != statements_.end()) return it->second;
        // The shared text numbers its parameters $1, $2 …; SQLite spells them ?1, ?2 ….
        static const std::regex placeholder(R"(\$([0-9]+))");
        // In the replacement text, $1 is the captured number: "a = $1 AND b = $2" becomes "a = ?1
        // AND b = ?2".
        std::string sql = std::regex_replace(statement.sql, placeholder, "?$1");
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw StoreError("sqlite: prepare " + std::string(statement.name) + ": " + sqlite3_errmsg(db_));
        statements_.emplace(statement.name, stmt);
        return stmt;
    }

    // The alternative held by the value picks the SQL type, and whatever is not an integer, text
    // or blob binds NULL. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    static void Bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
        if (const auto* i = std::get_if<int64_t>(&value))
            sqlite3_bind_int64(stmt, index, *i);
        else if (const auto* s = std::get_if<std::string>(&value))
            sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else if (const auto* b = std::get_if<SqlBlob>(&value))
            sqlite3_bind_blob(stmt, index, b->bytes.data(), static_cast<int>(b->bytes.size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, index);
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// Writes go through one writer thread that commits them in groups: each request's work runs in a
// savepoint of a shared transaction, and every request of the group is answered only after the
// group's COMMIT has reached the disk. One flush then covers many acknowledged writes.
class SqliteEngine : public SqlEngine {
public:
    SqliteEngine(const std::string& path, int poolSize, const SqlTimeouts& timeouts)
        : reservePath_(path + "-reserve"),
          dir_(std::filesystem::path(path).parent_path().string()),
          logPath_(path + "-wal"),
          writer_(std::make_unique<SqliteConnection>(path)),
          checkpointer_(std::make_unique<SqliteConnection>(path)) {
        readers_.SetAcquireTimeout(timeouts.acquireMs);
        for (int i = 0; i < poolSize; ++i) readers_.Add(std::make_unique<SqliteConnection>(path));
        // Copying the log back into the database file costs flushes of its own; done on the
        // writer it would stall a whole commit group, so another thread does it in between.
        writer_->Exec("PRAGMA wal_autocheckpoint=0");
        // The writer's commits only write the log; the flusher syncs it before anyone is answered.
        writer_->Exec("PRAGMA synchronous=NORMAL");
        // Pages the writer finds in its own cache it need not read back from the log.
        writer_->Exec("PRAGMA cache_size=-65536");
        writer_->Exec("PRAGMA journal_size_limit=" + std::to_string(int64_t{kLogPagesBeforeRestart} * 4096));
        writer_->CountLogPages(logPages_);
        if (dir_.empty()) dir_ = ".";
        KeepReserve();
        // Named so that top and perf tell the writer, the flusher and the checkpointer apart.
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "sqlite-writer");
            WriterLoop();
        });
        flushThread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "sqlite-flush");
            FlushLoop();
        });
        checkpointThread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "sqlite-ckpt");
            CheckpointLoop();
        });
    }
    ~SqliteEngine() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        stopWake_.notify_all();
        thread_.join();
        {
            std::lock_guard<std::mutex> lock(flushMutex_);
            flushStopping_ = true;  // after the writer: its last group still gets its flush
        }
        flushWake_.notify_all();
        flushThread_.join();
        checkpointThread_.join();
        if (logFd_ >= 0) close(logFd_);
    }
    std::string Name() const override { return "sqlite"; }
    // One writer at a time already: no row locks and no migration lock are needed.
    std::string Dialect(const std::string& key) const override {
        if (key == "blob") return "BLOB";
        if (key == "serial") return "INTEGER PRIMARY KEY AUTOINCREMENT";
        return key == "for_update" ? "" : "SELECT 1";
    }

    void Transaction(bool write, const std::function<void(SqlConnection&)>& work) override {
        if (!write) {
            readers_.Transaction("BEGIN", nullptr, work);
            return;
        }
        Queue(work, false);
    }
    void FreeingTransaction(const std::function<void(SqlConnection&)>& work) override { Queue(work, true); }

    // Only this process writes the file (the writer holds it), so its own count is the whole story.
    std::optional<uint64_t> CommitCount() const override { return commits_.load(std::memory_order_acquire); }

    std::optional<std::string> NotReady() const override {
        if (FreeBytes() < kFullBelowBytes || sawFull_) return "the disk holding the database is full";
        if (access(reservePath_.c_str(), F_OK) != 0) return "the disk holding the database is nearly full";
        return std::nullopt;
    }

private:
    void Queue(const std::function<void(SqlConnection&)>& work, bool frees) {
        Job job{&work, {}, nullptr, frees};
        std::future<void> done = job.result.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
        done.get();  // rethrows the work's or the commit's failure
    }

    struct Job {
        const std::function<void(SqlConnection&)>* work;
        std::promise<void> result;
        std::exception_ptr failure;
        bool frees = false;
    };

    int64_t FreeBytes() const {
        struct statvfs fs {};
        if (statvfs(dir_.c_str(), &fs) != 0) return INT64_MAX;
        return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
    }

    // Makes the reserve when it is missing and the disk has room for it with some to spare.
    void KeepReserve() {
        if (FreeBytes() < 4 * kReserveBytes) return;
        sawFull_ = false;  // room again
        if (access(reservePath_.c_str(), F_OK) == 0) return;
        int fd = open(reservePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return;
        const bool made = posix_fallocate(fd, 0, kReserveBytes) == 0 && fsync(fd) == 0;
        close(fd);
        if (!made) unlink(reservePath_.c_str());
    }

    bool ReleaseReserve() {
        if (unlink(reservePath_.c_str()) != 0) return false;
        spdlog::warn("sqlite: the disk is full; its reserve of {} MiB was let go so deletes can go through",
                     kReserveBytes >> 20);
        return true;
    }

    static bool Full(const std::exception_ptr& failure) {
        if (!failure) return false;
        try {
            std::rethrow_exception(failure);
        } catch (const StoreFull&) {
            return true;
        } catch (...) {
            return false;
        }
    }
    // Each restart holds the writer while it copies what the checkpointer has not and syncs the
    // database file (15 to 25 ms under load), so it comes rarely: at 64 MiB a steady 30,000
    // requests a second restarted twice a second and those stalls made the p99.
    static constexpr int kLogPagesBeforeRestart = static_cast<int>(kSqliteLogBytesBeforeRestart / 4096);
    // Short, so that a restart finds little left to copy.
    static constexpr auto kCheckpointEvery = std::chrono::milliseconds(50);
    // Bounds one transaction; the writes waiting usually number fewer.
    static constexpr size_t kMaxGroup = 1024;

    void WriterLoop() {
        for (;;) {
            std::vector<Job> group;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                while (!queue_.empty() && group.size() < kMaxGroup) {
                    group.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            RunGroup(group);
            // Deletes that failed for want of space run again in the reserve's room.
            std::vector<Job*> again;
            for (Job& job : group) {
                if (!Full(job.failure)) continue;
                sawFull_ = true;
                if (job.frees) again.push_back(&job);
            }
            if (!again.empty() && ReleaseReserve()) {
                std::vector<Job> retry;
                for (Job* job : again) retry.push_back({job->work, std::move(job->result), nullptr, true});
                for (Job* job : again) job->work = nullptr;  // settled by the retry
                RunGroup(retry);
                ToFlush(std::move(retry));
            }
            ToFlush(std::move(group));
            if (logPages_ > kLogPagesBeforeRestart) RestartLog();
        }
    }

    // The checkpointer copies the log back while the writer goes on, but the log only starts
    // again from its beginning once a commit finds it all copied and no reader in it, which a
    // steady load never leaves room for: it grew by the hundreds of MB, every page lookup went
    // through all of it, and copying it back stalled the flushes long after the load was gone.
    // So past a bound the writer itself, between groups, copies what is left and waits (briefly)
    // for the readers to leave the log; its next commit then starts the log afresh.
    void RestartLog() {
        writer_->BusyTimeout(200);
        try {
            writer_->Exec("PRAGMA wal_checkpoint(RESTART)");
        } catch (const StoreError& e) {
            spdlog::warn("sqlite: restarting the log: {}", e.what());
        }
        writer_->BusyTimeout(10000);
        logPages_ = 0;  // counted afresh by the next commit
    }

    void ToFlush(std::vector<Job> group) {
        {
            std::lock_guard<std::mutex> lock(flushMutex_);
            flushing_.push_back(std::move(group));
        }
        flushWake_.notify_one();
    }

    // Every group committed since the last sync shares the next one; only then are they answered.
    void FlushLoop() {
        for (;;) {
            std::vector<std::vector<Job>> groups;
            {
                std::unique_lock<std::mutex> lock(flushMutex_);
                flushWake_.wait(lock, [&] { return flushStopping_ || !flushing_.empty(); });
                if (flushing_.empty()) return;
                groups.swap(flushing_);
            }
            std::exception_ptr failure;
            if (!SyncLog()) failure = std::make_exception_ptr(StoreError("sqlite: the log could not be flushed"));
            for (auto& group : groups) {
                if (failure)
                    for (Job& job : group)
                        if (!job.failure) job.failure = failure;
                Settle(group);
            }
        }
    }

    // fsync of the log file (any descriptor of it flushes the file). The log is made again when the
    // last connection closes, so a descriptor on a file no longer at its path is opened afresh.
    bool SyncLog() {
        struct stat atPath {}, open {};
        if (stat(logPath_.c_str(), &atPath) != 0) {
            spdlog::error("sqlite: the log {} is missing", logPath_);
            return false;
        }
        if (logFd_ >= 0 && (fstat(logFd_, &open) != 0 || open.st_ino != atPath.st_ino || open.st_dev != atPath.st_dev)) {
            close(logFd_);
            logFd_ = -1;
        }
        if (logFd_ < 0) {
            logFd_ = ::open(logPath_.c_str(), O_RDONLY | O_CLOEXEC);
            if (logFd_ < 0) {
                spdlog::error("sqlite: cannot open the log {}", logPath_);
                return false;
            }
            // Its name in the directory must last too.
            const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dirFd >= 0) {
                fsync(dirFd);
                close(dirFd);
            }
        }
        if (fsync(logFd_) != 0) {
            spdlog::error("sqlite: flushing the log failed");
            return false;
        }
        return true;
    }

    static void Settle(std::vector<Job>& group) {
        for (Job& job : group) {
            if (!job.work) continue;
            if (job.failure)
                job.result.set_exception(job.failure);
            else
                job.result.set_value();
        }
    }

    void CheckpointLoop() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopWake_.wait_for(lock, kCheckpointEvery, [&] { return stopping_; })) {
            lock.unlock();
            try {
                checkpointer_->Exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const StoreError& e) {
                spdlog::warn("sqlite: checkpoint: {}", e.what());
            }
            KeepReserve();
            lock.lock();
        }
        lock.unlock();
        try {
            checkpointer_->Exec("PRAGMA wal_checkpoint(TRUNCATE)");  // leave a short log behind
        } catch (const StoreError&) {
        }
    }

    void RunGroup(std::vector<Job>& group) {
        std::exception_ptr groupFailure;
        try {
            writer_->Exec("BEGIN IMMEDIATE");
            for (Job& job : group) {
                writer_->Exec("SAVEPOINT request");
                try {
                    (*job.work)(*writer_);
                    writer_->Exec("RELEASE request");
                } catch (...) {
                    job.failure = std::current_exception();
                    writer_->Exec("ROLLBACK TO request");
                    writer_->Exec("RELEASE request");
                }
            }
            writer_->Exec("COMMIT");
            // Before the flush answers anyone: a read that starts after an answer sees the new count.
            commits_.fetch_add(1, std::memory_order_release);
        } catch (...) {
            groupFailure = std::current_exception();
            try {
                writer_->Exec("ROLLBACK");
            } catch (const StoreError&) {
            }
        }
        if (groupFailure)
            for (Job& job : group) job.failure = groupFailure;
    }

    std::string reservePath_, dir_, logPath_;
    std::atomic<uint64_t> commits_{0};
    std::atomic<bool> sawFull_{false};  // a write failed for want of space since the disk last had room
    ConnectionPool<SqliteConnection> readers_;
    std::unique_ptr<SqliteConnection> writer_;
    std::unique_ptr<SqliteConnection> checkpointer_;
    std::thread checkpointThread_;
    std::mutex mutex_;
    std::condition_variable wake_;      // the writer: work queued or stopping
    std::condition_variable stopWake_;  // the checkpointer: stopping
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread thread_;
    // Committed groups waiting for the log's sync.
    std::mutex flushMutex_;
    std::condition_variable flushWake_;
    std::vector<std::vector<Job>> flushing_;
    bool flushStopping_ = false;
    int logFd_ = -1;  // the flusher's own
    std::atomic<int> logPages_{0};
    std::thread flushThread_;
};
}  // namespace

std::unique_ptr<SqlEngine> OpenSqliteEngine(const std::string& path, int poolSize, const SqlTimeouts& timeouts) {
    return std::make_unique<SqliteEngine>(path, poolSize, timeouts);
}
