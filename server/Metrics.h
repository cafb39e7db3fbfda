#pragma once
// The server's own counters, read by an operator's scraper as Prometheus text: requests by route
// and status, their latency, storage errors, and gauges the front end keeps (open connections,
// requests waiting for a worker). Thread-safe; cheap enough to count every request.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class Metrics {
public:
    // One finished request: `route` is the route's pattern ("GET /v1/saves/:name").
    void CountRequest(const std::string& route, int status, double seconds);
    void CountStorageError(const char* kind);  // "busy" or "failed"

    std::atomic<int64_t> openConnections{0};
    std::atomic<int64_t> waitingRequests{0};  // parsed, not yet taken by a worker
    std::atomic<int64_t> refusedConnections{0};

    // The text format, version 0.0.4.
    std::string Render() const;

private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1,    2.5};
    struct Latency {
        std::array<int64_t, kBuckets.size()> buckets{};  // not cumulative; summed when rendered
        int64_t count = 0;
        double sum = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, int64_t> requests_;
    std::map<std::string, Latency> latency_;
    std::map<std::string, int64_t> storageErrors_;
};
