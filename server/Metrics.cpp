/*
 * Counts finished requests and storage errors and renders the totals as Prometheus text. Both
 * counting methods and the second half of Render take the same mutex, so a scrape sees each
 * request's counter and latency together or not at all. The connection and queue figures are
 * atomics written from outside, which Render reads without the lock. Latency is stored as one
 * count per bucket and becomes cumulative only while it is rendered.
 */
#include "Metrics.h"

#include <cstdio>

void Metrics::CountRequest(const std::string& route, int status, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{route, status}];
    // The first request of a route creates its zeroed entry here.
    Latency& l = latency_[route];
    ++l.count;
    l.sum += seconds;
    // Only the first bound that holds the time is raised: 0.003 s goes to the 0.005 bucket alone.
    // A time above 2.5 s lands in no bucket, yet count has it, so it shows up under +Inf.
    for (size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) {
            ++l.buckets[i];
            break;
        }
}

void Metrics::CountStorageError(const char* kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++storageErrors_[kind];
}

std::string Metrics::Render() const {
    std::string out;
    char line[256];
    auto gauge = [&](const char* name, const char* help, int64_t value) {
        std::snprintf(line, sizeof line, "# HELP %s %s\n# TYPE %s gauge\n%s %lld\n", name, help, name, name,
                      static_cast<long long>(value));
        out += line;
    };
    gauge("skyhop_open_connections", "HTTP connections open now.", openConnections.load());
    gauge("skyhop_waiting_requests", "Requests read and waiting for a worker.", waitingRequests.load());
    out += "# HELP skyhop_refused_connections_total Connections answered 503 over the connection limit.\n"
           "# TYPE skyhop_refused_connections_total counter\n";
    out += "skyhop_refused_connections_total " + std::to_string(refusedConnections.load()) + "\n";

    std::lock_guard<std::mutex> lock(mutex_);
    out += "# HELP skyhop_requests_total Requests answered, by route and status.\n"
           "# TYPE skyhop_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out += "skyhop_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) +
               "\"} " + std::to_string(count) + "\n";
    out += "# HELP skyhop_request_duration_seconds Time from a request read to its answer, by route.\n"
           "# TYPE skyhop_request_duration_seconds histogram\n";
    for (const auto& [route, l] : latency_) {
        // The format wants each bucket to include the smaller ones: stored counts 2, 0, 3 are
        // printed as 2, 2, 5.
        int64_t cumulative = 0;
        for (size_t i = 0; i < kBuckets.size(); ++i) {
            cumulative += l.buckets[i];
            std::snprintf(line, sizeof line, "skyhop_request_duration_seconds_bucket{route=\"%s\",le=\"%g\"} %lld\n",
                          route.c_str(), kBuckets[i], static_cast<long long>(cumulative));
            out += line;
        }
        std::snprintf(line, sizeof line,
                      "skyhop_request_duration_seconds_bucket{route=\"%s\",le=\"+Inf\"} %lld\n"
                      "skyhop_request_duration_seconds_sum{route=\"%s\"} %.6f\n"
                      "skyhop_request_duration_seconds_count{route=\"%s\"} %lld\n",
                      route.c_str(), static_cast<long long>(l.count), route.c_str(), l.sum, route.c_str(),
                      static_cast<long long>(l.count));
        out += line;
    }
    out += "# HELP skyhop_storage_errors_total Requests that storage failed, by kind.\n"
           "# TYPE skyhop_storage_errors_total counter\n";
    // Both kinds are printed from the start, at 0 until the first error, so their series exist
    // before anything fails.
    for (const char* kind : {"busy", "failed"}) {
        auto it = storageErrors_.find(kind);
        out += std::string("skyhop_storage_errors_total{kind=\"") + kind + "\"} " +
               std::to_string(it == storageErrors_.end() ? 0 : it->second) + "\n";
    }
    return out;
}
