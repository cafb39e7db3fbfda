#pragma once
// Token buckets per key (an address or a player): `perSecond` refill, `burst` capacity. Answers
// how long to wait when a request is over the limit. Thread-safe; time is passed in.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    // 0 when the request may go ahead (and is counted), else the seconds to wait (at least 1).
    int64_t Take(const std::string& key, int64_t nowMs);
    bool Enabled() const { return perSecond_ > 0; }

private:
    struct Bucket {
        double tokens = 0;
        int64_t lastMs = 0;
    };
    static constexpr size_t kMaxKeys = 200000;  // beyond this, full buckets are forgotten

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
