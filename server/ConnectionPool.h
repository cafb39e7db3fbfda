#pragma once
// A fixed set of open connections handed out one request at a time, and the transaction shape
// both engines share: begin, work, commit; any throw rolls back and rethrows.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "SqlDb.h"
#include "Store.h"

template <class Conn>
class ConnectionPool {
public:
    // How long a request waits for a free connection before it gives up with StoreBusy.
    void SetAcquireTimeout(int ms) { acquireMs_ = ms; }
    void Add(std::unique_ptr<Conn> conn) { free_.push_back(std::move(conn)); }

    // Runs `work` between `begin` and "COMMIT" ("" skips both); rolls back on a throw.
    void Transaction(const char* begin, const std::function<void(Conn&)>& prepare,
                     const std::function<void(SqlConnection&)>& work) {
        std::unique_ptr<Conn> conn = Acquire();
        try {
            if (prepare) prepare(*conn);
            if (*begin) conn->Exec(begin);
            work(*conn);
            if (*begin) conn->Exec("COMMIT");
        } catch (...) {
            if (*begin) {
                try {
                    conn->Exec("ROLLBACK");
                } catch (const StoreError&) {
                }
            }
            Release(std::move(conn));
            throw;
        }
        Release(std::move(conn));
    }

private:
    std::unique_ptr<Conn> Acquire() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!ready_.wait_for(lock, std::chrono::milliseconds(acquireMs_), [&] { return !free_.empty(); }))
            throw StoreBusy("no free database connection in time");
        auto conn = std::move(free_.back());
        free_.pop_back();
        return conn;
    }
    void Release(std::unique_ptr<Conn> conn) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(std::move(conn));
        }
        ready_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Conn>> free_;
    int acquireMs_ = 2000;
};
