/*
 * Spends one token per request from the key's bucket, refilling by elapsed time only when the key
 * is asked for.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

int64_t RateLimiter::Take(const std::string& key, int64_t nowMs) {
    if (!Enabled()) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= kMaxKeys) {
        // A bucket that would be full by now equals a new one, so dropping it changes no answer.
        std::erase_if(buckets_, [&](const auto& kv) {
            return kv.second.tokens + (nowMs - kv.second.lastMs) / 1000.0 * perSecond_ >= burst_;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, nowMs});
    Bucket& b = it->second;
    if (!fresh && nowMs > b.lastMs) {
        b.tokens = std::min(burst_, b.tokens + (nowMs - b.lastMs) / 1000.0 * perSecond_);
        b.lastMs = nowMs;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // With 0.25 tokens and 0.1 a second, 0.75 / 0.1 = 7.5 rounds up to 8.
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1.0 - b.tokens) / perSecond_)));
}
