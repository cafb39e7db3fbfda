#pragma once
// Verifier threads working through the submissions table, off the request threads: each takes
// the oldest pending run (a lease, so a verifier that dies gives it back), re-simulates it and
// records the verdict. On PostgreSQL every server instance runs its own and they share the one
// queue in the database; an instance also looks for work every `pollMs` (uploads to the others).
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "RunVerifier.h"
#include "Store.h"

struct VerificationSettings {
    int workers = 2;
    int64_t leaseMs = 120'000;  // a claimed run is given back after this long without a verdict
    int64_t pollMs = 250;       // between looks at the queue when woken by nobody
    VerifyBudget budget;
};

class VerificationQueue {
public:
    VerificationQueue(Store& store, RunVerifier& verifier, VerificationSettings settings,
                      std::function<int64_t()> nowMs);
    ~VerificationQueue();

    void Start();
    // Lets the runs in verification finish, then joins the threads.
    void Stop();
    // A submission arrived: wake a verifier.
    void Wake();
    // Verifies one queued run on the calling thread; false when none was waiting.
    bool VerifyOne();

private:
    void Work();

    Store& store_;
    RunVerifier& verifier_;
    VerificationSettings settings_;
    std::function<int64_t()> nowMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t wakes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
