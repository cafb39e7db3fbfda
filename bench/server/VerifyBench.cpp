// Run verification under load: uploads at a fixed rate through the routes, verifier threads
// working the queue in child processes, and the time from each upload to its verdict.
// Prints uploads taken, verifications/s, CPU per verification and p50/p99 upload→verdict, per
// replay too.
//   server_verify_bench [--engine sqlite|postgresql] [--rate 50] [--seconds 10] [--workers N]
//                       [--replay FILE[:WEIGHT]]… [--server PATH] [--content DIR] [--once]
// With --replay, recorded run replays (a weighted mix, uploaded in a fixed repeating order) are
// re-simulated by the server program's verifier hosts, the game's own simulation; without, the
// test stand-in answers at once and the figures are the server's own share of a verification.
// --once: a fresh child process per replay (the fallback) instead of forks of a booted host.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "BenchMachine.h"
#include "ChildVerifier.h"
#include "ServerTestSupport.h"
#include "SimulationVerifier.h"
#include "VerificationQueue.h"
#include "gameplay/RunSeed.h"
#include "spdlog/spdlog.h"

using Clock = std::chrono::steady_clock;

namespace {
// Takes the samples by value, so sorting leaves the caller's vector in the order it was filled.
// The index is cut down, not rounded: with 10 values and p 0.99 it is 0.99 * 9 = 8.91, so element
// 8, the ninth smallest. A p of 1.0 gives the maximum, and no samples give 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Wall clock in milliseconds since the epoch. The API options and the queue are both given this
// function, so they read time from one clock; the steady Clock above serves only for pacing and
// elapsed time.
int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Real replays carry their recorder's seed and repeat: the upload's checks see them as the
// uploader's own, each a new run. The re-simulation is the real one.
class BenchReader : public RunVerifier {
public:
    // Keeps a reference, so the real verifier has to outlive the reader.
    explicit BenchReader(const RunVerifier& real) : real_(real) {}
    // Holds the seed of the one upload in progress. Being atomic does not tie a store to the
    // Inspect that follows it, so uploads through this reader have to go one at a time.
    std::atomic<uint32_t> uploaderSeed{0};
    // The real inspection decides whether the replay is readable, and a failure passes through
    // with its error. On success the seed is replaced and a running number is added to the digest,
    // so the same file sent twice ends in "-0" and then "-1" and does not look like a repeat.
    std::optional<ReplayFacts> Inspect(const std::string& replay, std::string& error) const override {
        auto facts = real_.Inspect(replay, error);
        if (facts) {
            facts->seed = uploaderSeed.load();
            facts->digest += "-" + std::to_string(uploads_++);
        }
        return facts;
    }
    // This reader only inspects. Verdicts come from the ChildVerifier that the queue is given, so
    // a call here is answered with a refusal.
    SubmissionVerdict Verify(const std::string&, const VerifyBudget&) override {
        return SubmissionVerdict::Refused(refusal::kVerifierFailed, "not here");
    }

private:
    const RunVerifier& real_;
    mutable std::atomic<uint64_t> uploads_{0};
};

struct Replay {
    std::string name, text;
    int64_t ticks = 0;
};
}  // namespace

int main(int argc, char** argv) {
    std::string engine = "sqlite", server = SKYHOP_BENCH_SERVER, content = SKYHOP_BENCH_CONTENT;
    double rate = 50, seconds = 10;
    bool once = false;
    // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one
    // worker then, and on a single core.
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    std::vector<std::pair<std::string, int>> mixArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        // The one flag without a value: continue skips the extra step at the end of the loop,
        // which would otherwise swallow the next argument.
        if (a == "--once") {
            once = true;
            continue;
        }
        if (a == "--engine") engine = value;
        else if (a == "--rate") rate = std::atof(value);
        else if (a == "--seconds") seconds = std::atof(value);
        else if (a == "--workers") workers = std::atoi(value);
        else if (a == "--server") server = value;
        else if (a == "--content") content = value;
        else if (a == "--replay") {
            const std::string v = value;
            // The last colon separates the weight: "a.run:3" gives "a.run" with weight 3. Without
            // a colon, substr up to npos keeps the whole name and the weight is 1, so a path that
            // itself contains a colon needs its weight written out.
            const size_t colon = v.rfind(':');
            mixArgs.emplace_back(v.substr(0, colon), colon == std::string::npos ? 1 : std::atoi(v.c_str() + colon + 1));
        }
        ++i;
    }
    if (engine == "postgresql" && TestPostgresUrl().empty()) {
        std::puts("server_verify_bench: --engine postgresql needs SKYHOP_TEST_PG_URL");
        return 77;
    }
    spdlog::set_level(spdlog::level::warn);

    // The upload order: each replay as often as its weight, spread out, repeated.
    std::vector<Replay> replays;
    std::vector<size_t> order;
    std::unique_ptr<RunVerifier> simulation;
    if (!mixArgs.empty()) {
        simulation = MakeSimulationVerifier(content);
        if (!simulation) return 1;
        for (const auto& [file, weight] : mixArgs) {
            std::ifstream in(file);
            // For a name without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole
            // name is kept.
            Replay r{file.substr(file.rfind('/') + 1), std::string(std::istreambuf_iterator<char>(in), {}), 0};
            std::string error;
            // Inspecting each file up front ends the bench before any upload if one cannot be
            // read, and yields the tick count for the report.
            const auto facts = simulation->Inspect(r.text, error);
            if (!facts) {
                std::fprintf(stderr, "server_verify_bench: %s: %s\n", file.c_str(), error.c_str());
                return 1;
            }
            r.ticks = facts->claim.ticks;
            // Stores the index this replay is about to get, so it must run before the push_back
            // below. Weights 3, 2 and 1 give 0, 0, 0, 1, 1, 2.
            for (int k = 0; k < weight; ++k) order.push_back(replays.size());
            replays.push_back(std::move(r));
        }
        std::vector<size_t> spread;
        // Each pass takes one more of every replay whose weight exceeds the pass number: weights
        // 3, 2 and 1 give 0 1 2, then 0 1, then 0. It ends when all entries are placed.
        for (size_t step = 0; spread.size() < order.size(); ++step)  // 0, 1, 2, 0, 1, 0 … not 0, 0, 0, 1, 1, 2
            for (size_t r = 0; r < replays.size(); ++r)
                if (static_cast<size_t>(std::count(order.begin(), order.end(), r)) > step) spread.push_back(r);
        order = spread;
    }

    TestStore store(engine, "/tmp");
    TestVerifier standIn;
    std::optional<BenchReader> reader;
    if (simulation) reader.emplace(*simulation);
    const RunVerifier& inner = simulation ? static_cast<const RunVerifier&>(*simulation) : standIn;
    const auto command = [&](const char* mode) {
        if (!simulation) return std::vector<std::string>{SKYHOP_BENCH_VERIFIER_CHILD, mode};
        return std::vector<std::string>{server, mode, "--content", content, "--log-level", "warn"};
    };
    // With --once the host command is empty and only the one-process-per-replay command is left.
    ChildVerifier verifier(once ? std::vector<std::string>{} : command("verify-host"), command("verify-replay"), inner);
    // Only the API sees the rewritten seed and digest; the queue below works with the
    // ChildVerifier itself.
    ApiOptions options = TestApiOptions(reader ? static_cast<RunVerifier&>(*reader) : verifier);
    options.runsPerSecond = 0;
    options.nowMs = WallMs;
    VerificationSettings settings;
    settings.workers = workers;
    VerificationQueue queue(*store, verifier, settings, WallMs);
    // The hook refers to the queue, which is declared before the API and so is destroyed after it.
    options.onSubmission = [&queue] { queue.Wake(); };
    Api api(*store, TokenSigner(std::string(32, 'k')), options);

    // One player per upload, 50/s for 10 s making 500. All sign in before the clock starts, so the
    // paced loop spends its time on uploads alone.
    const int uploads = static_cast<int>(rate * seconds);
    std::vector<std::pair<std::string, std::string>> players;  // token, id
    for (int i = 0; i < uploads; ++i) {
        ApiRequest signIn{"POST", "/v1/auth/device", {}, "", nlohmann::json{{"device_id", "bench-device-" + std::to_string(i)}}.dump(), "127.0.0.1", {}};
        auto j = nlohmann::json::parse(api.Handle(signIn).body);
        players.emplace_back(j["token"], j["player_id"]);
    }
    // The hosts boot before the clock starts, as a running server's have.
    queue.Start();
    // One probe per worker, sent side by side and joined before timing starts. Their verdicts are
    // dropped; with --once there is no host to boot.
    if (!once) {
        std::vector<std::thread> warm;
        const std::string probe = simulation ? "not a replay" : TestReplay("warm", 1, 1, 1);
        for (int w = 0; w < workers; ++w) warm.emplace_back([&] { verifier.Verify(probe, settings.budget); });
        for (auto& t : warm) t.join();
    }
    const std::string loadBefore = LoadAverage();
    std::map<int64_t, size_t> sent;  // submission → replay
    const auto start = Clock::now();
    int refusedUploads = 0;
    for (int i = 0; i < uploads; ++i) {
        // Each upload is due at a fixed offset from the start, the tenth after the first at 0.2 s
        // for 50/s. A slow one does not push back the rest: those already due go out at once.
        std::this_thread::sleep_until(start + std::chrono::duration<double>(i / rate));
        const auto& [token, id] = players[static_cast<size_t>(i)];
        const size_t which = order.empty() ? 0 : order[static_cast<size_t>(i) % order.size()];
        std::string replay = TestReplay(id, 1, 1000 + i, 1000 + i);
        if (reader) {
            // Has to be set before api.Handle, during which the replay is inspected.
            reader->uploaderSeed = RunSeedFor(id, 1);
            replay = replays[which].text;
        }
        ApiRequest up{"POST", "/v1/leaderboards/skyhop_lb_best/runs", {}, "Bearer " + token, RunBody(replay, 1),
                      "127.0.0.1", {}};
        ApiResponse r = api.Handle(up);
        if (r.status != 202) {
            // Only the first refusal is printed, the rest are counted. A refused upload never
            // enters the sent map, so nothing waits for its verdict.
            if (refusedUploads++ == 0) std::fprintf(stderr, "upload refused: %d %s\n", r.status, r.body.c_str());
            continue;
        }
        sent[nlohmann::json::parse(r.body)["submission"].get<int64_t>()] = which;
    }
    // Collect verdicts as they land.
    std::vector<double> latencies;
    std::map<size_t, std::vector<double>> perReplay, cpuPerReplay;
    std::map<std::string, int> codes;
    int64_t cpuMs = 0, firstReceived = INT64_MAX, lastFinished = 0;
    std::map<int64_t, size_t> waiting = sent;
    const auto giveUp = Clock::now() + std::chrono::seconds(300);
    // Polls until every upload has its verdict or five minutes have passed. Latencies come from
    // the times stored in the row, so the 20 ms between polls does not blur them.
    while (!waiting.empty() && Clock::now() < giveUp) {
        for (auto it = waiting.begin(); it != waiting.end();) {
            auto row = store->GetSubmission(it->first);
            if (row && (row->state == "verified" || row->state == "refused")) {
                const double ms = static_cast<double>(row->finishedMs - row->receivedMs);
                latencies.push_back(ms);
                perReplay[it->second].push_back(ms);
                cpuPerReplay[it->second].push_back(static_cast<double>(row->cpuMs));
                ++codes[row->state == "verified" ? "verified" : row->code];
                cpuMs += row->cpuMs;
                firstReceived = std::min(firstReceived, row->receivedMs);
                lastFinished = std::max(lastFinished, row->finishedMs);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Taken before the queue stops, so the shutdown is not counted.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    queue.Stop();
    std::printf("engine %s, %d workers, %s, %d uploads at %.0f/s (%d refused at upload); load average %s before, %s after\n",
                engine.c_str(), workers, once ? "a fresh process per replay" : "forks of booted hosts", uploads, rate,
                refusedUploads, loadBefore.c_str(), LoadAverage().c_str());
    std::string verdicts;
    for (const auto& [code, n] : codes) verdicts += " " + code + " " + std::to_string(n);
    // With no verdicts at all the starting values make this negative, and the rate is printed as
    // 0. Otherwise 500 verdicts over 10,000 ms give 50/s.
    const double span = static_cast<double>(lastFinished - firstReceived) / 1000.0;
    std::printf("verdicts:%s in %.1f s (%.2f/s from the first upload to the last verdict); CPU per verification %.1f ms (child)\n",
                verdicts.c_str(), elapsed, span > 0 ? static_cast<double>(latencies.size()) / span : 0.0,
                latencies.empty() ? 0.0 : static_cast<double>(cpuMs) / static_cast<double>(latencies.size()));
    std::printf("upload -> verdict: p50 %.0f ms, p99 %.0f ms, max %.0f ms; %zu without a verdict\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0), waiting.size());
    // Without --replay all runs are filed under index 0 while replays is empty, so the check keeps
    // the loop from indexing it.
    for (const auto& [which, ms] : perReplay)
        if (!replays.empty())
            std::printf("  %-24s %6lld ticks  %4zu runs  CPU p50 %4.0f ms  upload -> verdict p50 %5.0f  p99 %5.0f ms\n",
                        replays[which].name.c_str(), static_cast<long long>(replays[which].ticks), ms.size(),
                        Percentile(cpuPerReplay[which], 0.5), Percentile(ms, 0.5), Percentile(ms, 0.99));
    // A refusal by the verifier is a verdict too; only uploads still waiting make the exit status
    // 1.
    return waiting.empty() ? 0 : 1;
}
