/*
 * Runs worker threads that claim queued runs from the store, have each verified and record the
 * verdict. Start launches the threads on Work, which calls VerifyOne until it finds nothing and
 * then sleeps until Wake, Stop or the poll interval. mutex_ guards stopping_ and wakes_ and is not
 * held during verification, so Wake does not wait for a run. Stop is final: stopping_ is not
 * reset, so threads started later would return at once.
 */
#include "VerificationQueue.h"

#include <spdlog/spdlog.h>

VerificationQueue::VerificationQueue(Store& store, RunVerifier& verifier, VerificationSettings settings,
                                     std::function<int64_t()> nowMs)
    : store_(store), verifier_(verifier), settings_(settings), nowMs_(std::move(nowMs)) {}

VerificationQueue::~VerificationQueue() {
    Stop();
}

void VerificationQueue::Start() {
    for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this] { Work(); });
    spdlog::info("verification: {} verifier threads", settings_.workers);
}

void VerificationQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void VerificationQueue::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wake_.notify_one();
}

bool VerificationQueue::VerifyOne() {
    const int64_t now = nowMs_();
    auto run = store_.ClaimSubmission(now, now + settings_.leaseMs);
    if (!run) return false;
    SubmissionVerdict verdict = verifier_.Verify(run->replay, settings_.budget);
    if (verdict.verified && verdict.score != run->claimedScore) {
        // A verifier answers verified only for a reproduced claim; never count more than it computed.
        verdict.verified = false;
        verdict.code = refusal::kClaimMismatch;
        verdict.reason = "score: claimed " + std::to_string(run->claimedScore) + ", re-simulated " +
                         std::to_string(verdict.score);
    }
    if (!store_.FinishSubmission(run->id, verdict, nowMs_())) {
        spdlog::warn("run {}: another verifier recorded its verdict first", run->id);
        return true;
    }
    if (verdict.verified)
        spdlog::info("run {} of player {}: verified, score {} ({} ms CPU)", run->id, run->playerId, verdict.score,
                     verdict.cpuMs);
    else
        spdlog::warn("run {} of player {}: refused, {}: {}", run->id, run->playerId, verdict.code, verdict.reason);
    return true;
}

void VerificationQueue::Work() {
    // The wakes_ value at the end of this thread's last sleep. A Wake that lands between an empty
    // VerifyOne and the wait has already raised the counter, so the predicate holds and the signal
    // is not lost.
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stopping_) return;
        }
        bool didWork = false;
        try {
            didWork = VerifyOne();
        } catch (const StoreError& e) {
            // didWork stays false here, so the thread waits, at most pollMs unless woken, before
            // it tries the store again.
            spdlog::error("verification: storage failed: {}", e.what());
        }
        if (didWork) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(settings_.pollMs),
                       [&] { return stopping_ || wakes_ != seen; });
        seen = wakes_;
    }
}
