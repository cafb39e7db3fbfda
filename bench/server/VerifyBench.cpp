// Run verification under load: uploads at a fixed rate through the routes, verifier threads
// working the queue in child processes, and the time from each upload to its verdict.
// Prints uploads/s taken, verifications/s, CPU per verification and p50/p99 upload→verified.
//   server_verify_bench [--engine sqlite|postgresql] [--rate 50] [--seconds 10] [--workers N]
//                       [--child PATH]
// The child is a verify-replay program (by default the test stand-in, which costs nothing but its
// start: the figures are then the server's own share of a verification).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "ChildVerifier.h"
#include "ServerTestSupport.h"
#include "VerificationQueue.h"
#include "spdlog/spdlog.h"

using Clock = std::chrono::steady_clock;

namespace {
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int main(int argc, char** argv) {
    std::string engine = "sqlite", child = SKYHOP_BENCH_VERIFIER_CHILD;
    double rate = 50, seconds = 10;
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--engine")) engine = argv[i + 1];
        if (!std::strcmp(argv[i], "--rate")) rate = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--workers")) workers = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--child")) child = argv[i + 1];
    }
    if (engine == "postgresql" && TestPostgresUrl().empty()) {
        std::puts("server_verify_bench: --engine postgresql needs SKYHOP_TEST_PG_URL");
        return 77;
    }
    spdlog::set_level(spdlog::level::warn);
    TestStore store(engine, "/tmp");
    TestVerifier reader;
    ChildVerifier verifier({child}, reader);
    ApiOptions options = TestApiOptions(verifier);
    options.runsPerSecond = 0;
    options.nowMs = WallMs;
    VerificationSettings settings;
    settings.workers = workers;
    VerificationQueue queue(*store, verifier, settings, WallMs);
    options.onSubmission = [&queue] { queue.Wake(); };
    Api api(*store, TokenSigner(std::string(32, 'k')), options);

    const int uploads = static_cast<int>(rate * seconds);
    std::vector<std::pair<std::string, std::string>> players;  // token, id
    for (int i = 0; i < uploads; ++i) {
        ApiRequest signIn{"POST", "/v1/auth/device", {}, "", nlohmann::json{{"device_id", "bench-device-" + std::to_string(i)}}.dump(), "127.0.0.1", {}};
        auto j = nlohmann::json::parse(api.Handle(signIn).body);
        players.emplace_back(j["token"], j["player_id"]);
    }
    queue.Start();
    std::mutex mutex;
    std::map<int64_t, Clock::time_point> sent;
    const auto start = Clock::now();
    int refusedUploads = 0;
    for (int i = 0; i < uploads; ++i) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(i / rate));
        const auto& [token, id] = players[static_cast<size_t>(i)];
        ApiRequest up{"POST", "/v1/leaderboards/skyhop_lb_best/runs", {}, "Bearer " + token,
                      RunBody(TestReplay(id, 1, 1000 + i, 1000 + i), 1), "127.0.0.1", {}};
        ApiResponse r = api.Handle(up);
        if (r.status != 202) {
            ++refusedUploads;
            continue;
        }
        std::lock_guard lock(mutex);
        sent[nlohmann::json::parse(r.body)["submission"].get<int64_t>()] = Clock::now();
    }
    // Collect verdicts as they land.
    std::vector<double> latencies;
    int64_t cpuMs = 0;
    std::map<int64_t, Clock::time_point> waiting = sent;
    const auto giveUp = Clock::now() + std::chrono::seconds(120);
    while (!waiting.empty() && Clock::now() < giveUp) {
        for (auto it = waiting.begin(); it != waiting.end();) {
            auto row = store->GetSubmission(it->first);
            if (row && (row->state == "verified" || row->state == "refused")) {
                latencies.push_back(static_cast<double>(row->finishedMs - row->receivedMs));
                cpuMs += row->cpuMs;
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    queue.Stop();
    std::printf("engine %s, %d workers, %d uploads at %.0f/s (%d refused at upload)\n", engine.c_str(), workers,
                uploads, rate, refusedUploads);
    std::printf("verified %zu in %.1f s; CPU per verification %.1f ms (child)\n", latencies.size(), elapsed,
                latencies.empty() ? 0.0 : static_cast<double>(cpuMs) / static_cast<double>(latencies.size()));
    std::printf("upload -> verdict: p50 %.0f ms, p99 %.0f ms, max %.0f ms; %zu without a verdict\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0), waiting.size());
    return waiting.empty() ? 0 : 1;
}
