// Load on a running skyhop-server over loopback: concurrent keep-alive clients, each signed in as
// a player of its own. Bounded by a request count and a duration. Prints requests/s and p50/p99
// per route. Start the server with the rate limits off (--rate-per-address 0
// --rate-per-player 0): all clients share one address.
//   server_bench [--port P] [--clients N] [--seconds S] [--requests N] [--every S] [--mix bench|game]
//                [--pid SERVER]
// Without --every each client sends its next request as soon as the last is answered (closed
// loop) on the write-heavy mix: 10 % sign-ins of new devices, 40 % ranking writes, 35 % top-100
// reads, 15 % commits of a 4 KB saved game. With --every S each client is a player: a request every
// S seconds (from a random start, so the players do not send together) on a game's mix, and a
// request's time counts from when it was due, so an answer that comes late also delays the
// player's next one in the figures. --mix picks the other mix for either way (the write-heavy mix
// paced with --every offers a set rate, 1,000 clients every 0.025 s being 40,000 requests a
// second, which finds the rate up to which the answers keep their bound). --pid names the server process, whose peak resident memory
// is printed at the end.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchMachine.h"
#include "core/KpCipher.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
enum Route { SignIn, RankWrite, Top100, SaveCommit, OwnRank, Events, Achievement, Version, kRoutes };
const char* kRouteNames[] = {"POST /v1/auth/device",           "PUT /v1/documents/RANK/{id}",
                             "GET /v1/documents/RANK top 100", "PUT /v1/saves/game_save_name",
                             "GET /v1/documents/RANK/{id}",    "POST /v1/events (5)",
                             "POST /v1/achievements/{id}",     "GET /v1/documents/Version/Version"};
const int kMixPercent[kRoutes] = {10, 40, 35, 15, 0, 0, 0, 0};  // of all requests
// A player between runs: mostly the ranking and the analytics batches, a write of the own RANK
// document and a save after a run, now and then an achievement, the remote configuration or a
// new player's first sign-in.
const int kGamePercent[kRoutes] = {2, 12, 28, 10, 13, 25, 5, 5};

// One per client thread. Failed requests are timed too, so errors counts a part of the entries in
// ms.
struct Sample {
    std::vector<double> ms[kRoutes];
    long errors[kRoutes] = {};
};

void Complain(int client, const char* what, const httplib::Result& r) {
    // A false result means that no response arrived, so there is an error code but no status or
    // body to print.
    if (r)
        std::fprintf(stderr, "client %d: %s answered %d %s\n", client, what, r->status,
                     r->body.substr(0, 120).c_str());
    else
        std::fprintf(stderr, "client %d: %s failed: %s\n", client, what,
                     httplib::to_string(r.error()).c_str());
}

// Reorders v in place, which is enough to find one element without a full sort. The position is
// rounded down: with 100 values and p = 0.99, 0.99 * 99 = 98.01 picks index 98. An empty list
// gives 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}
}  // namespace

int main(int argc, char** argv) {
    int port = 8080, clients = 32, serverPid = 0;
    double seconds = 10, every = 0;
    long maxRequests = 200000;
    const char* mixName = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--port")) port = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--clients")) clients = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--requests")) maxRequests = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--every")) every = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--pid")) serverPid = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--mix")) mixName = argv[i + 1];
    }
    if (mixName && std::strcmp(mixName, "bench") && std::strcmp(mixName, "game")) {
        std::fprintf(stderr, "--mix is bench or game, not %s\n", mixName);
        return 2;
    }
    const bool game = mixName ? !std::strcmp(mixName, "game") : every > 0;
    const int* mix = game ? kGamePercent : kMixPercent;
    const std::string loadBefore = LoadAverage();
    std::atomic<long> issued{0};
    std::vector<Sample> samples(static_cast<size_t>(clients));
    const std::string saveBody =
        json{{"data", KpCipher::Base64Encode(std::string(4096, 's'))}, {"play_time_ms", 0}}.dump();
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const auto started = Clock::now();

    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::mt19937_64 rng(static_cast<uint64_t>(c) * 7919 + 1);
            Sample& sample = samples[static_cast<size_t>(c)];
            std::string token, playerId;
            long n = 0;
            int64_t playTime = 0;
            auto signIn = [&](std::string* outToken, std::string* outId) {
                std::string device =
                    "bench-" + std::to_string(getpid()) + "-" + std::to_string(c) + "-" + std::to_string(n++);
                auto r =
                    client.Post("/v1/auth/device", json{{"device_id", device}}.dump(), "application/json");
                if (!r || r->status != 201) {
                    Complain(c, "sign-in", r);
                    return false;
                }
                auto j = json::parse(r->body);
                *outToken = j["token"], *outId = j["player_id"];
                return true;
            };
            // Players arrive spread over the first interval, each signing in first; a player's
            // requests then fall due an interval apart.
            auto due = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                     every * static_cast<double>(rng() % 1000) / 1000.0));
            std::this_thread::sleep_until(due);
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every));
            if (!signIn(&token, &playerId)) {
                std::fprintf(stderr, "client %d: sign-in failed; is the server up with its limits off?\n", c);
                return;
            }
            httplib::Headers auth = {{"Authorization", "Bearer " + token}};
            long events = 0;
            while (Clock::now() < deadline && issued.fetch_add(1) < maxRequests) {
                int roll = static_cast<int>(rng() % 100), route = 0;
                for (int acc = mix[0]; roll >= acc; acc += mix[++route]) {
                }
                if (every > 0) {
                    std::this_thread::sleep_until(std::min(due, deadline));
                    if (due >= deadline) break;
                }
                auto t0 = every > 0 ? due : Clock::now();
                due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(every));
                bool ok = false;
                if (route == SignIn) {
                    std::string t, id;
                    ok = signIn(&t, &id);
                } else if (route == RankWrite) {
                    json doc = {{"fields",
                                 {{"Nick", {{"string", "Bench" + std::to_string(c)}}},
                                  {"Score", {{"integer", static_cast<int64_t>(rng() % 1000000)}}},
                                  {"Date", {{"timestamp", "2026-12-01T10:00:00Z"}}},
                                  {"Icon", {{"integer", c % 20}}}}}};
                    auto r = client.Put(("/v1/documents/RANK/" + playerId).c_str(), auth, doc.dump(),
                                        "application/json");
                    ok = r && r->status == 200;
                    if (!ok) Complain(c, "rank write", r);
                } else if (route == Top100) {
                    auto r = client.Get("/v1/documents/RANK?order_by=Score&limit=100");
                    ok = r && r->status == 200;
                    if (!ok) Complain(c, "top 100", r);
                } else if (route == OwnRank) {
                    auto r = client.Get(("/v1/documents/RANK/" + playerId).c_str(), auth);
                    ok = r && (r->status == 200 || r->status == 404);  // 404 until the first write
                    if (!ok) Complain(c, "own rank", r);
                } else if (route == Events) {
                    json list = json::array();
                    for (int e = 0; e < 5; ++e)
                        list.push_back({{"id", "bench-ev-" + std::to_string(c) + "-" + std::to_string(events++)},
                                        {"name", "StageClear"},
                                        {"params", {{"stage", e}}},
                                        {"at", 1798000000000LL + events}});
                    auto r = client.Post("/v1/events", auth, json{{"events", list}}.dump(), "application/json");
                    ok = r && r->status == 200;
                    if (!ok) Complain(c, "events", r);
                } else if (route == Achievement) {
                    auto r = client.Post("/v1/achievements/skyhop_ach_01", auth,
                                         json{{"percent", static_cast<int>(rng() % 101)}}.dump(), "application/json");
                    ok = r && r->status == 200;
                    if (!ok) Complain(c, "achievement", r);
                } else if (route == Version) {
                    auto r = client.Get("/v1/documents/Version/Version", auth);
                    ok = r && r->status == 200;
                    if (!ok) Complain(c, "version", r);
                } else {
                    std::string body = saveBody;
                    body.replace(body.rfind(":0}"), 3, ":" + std::to_string(++playTime) + "}");
                    auto r = client.Put("/v1/saves/game_save_name", auth, body, "application/json");
                    ok = r && r->status == 200;
                    if (!ok) Complain(c, "save commit", r);
                }
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                sample.ms[route].push_back(ms);
                if (!ok) ++sample.errors[route];
            }
        });
    }
    for (auto& t : threads) t.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    long total = 0, errors = 0;
    std::printf("%-34s %9s %9s %9s %9s %7s\n", "route", "requests", "req/s", "p50 ms", "p99 ms", "errors");
    std::vector<double> all;
    for (int r = 0; r < kRoutes; ++r) {
        std::vector<double> merged;
        long routeErrors = 0;
        for (auto& s : samples) {
            merged.insert(merged.end(), s.ms[r].begin(), s.ms[r].end());
            routeErrors += s.errors[r];
        }
        all.insert(all.end(), merged.begin(), merged.end());
        total += static_cast<long>(merged.size());
        if (merged.empty()) continue;
        errors += routeErrors;
        std::printf("%-34s %9zu %9.0f %9.2f %9.2f %7ld\n", kRouteNames[r], merged.size(),
                    static_cast<double>(merged.size()) / elapsed, Percentile(merged, 0.5),
                    Percentile(merged, 0.99), routeErrors);
    }
    std::printf("%-34s %9ld %9.0f %9.2f %9.2f %7ld\n", "all", total, static_cast<double>(total) / elapsed,
                Percentile(all, 0.5), Percentile(all, 0.99), errors);
    const char* mixLabel = game ? "the game's mix" : "the write-heavy mix";
    if (every > 0)
        std::printf("%d players, a request every %.3f s each (%.0f req/s offered), %s, %.1f s\n", clients, every,
                    clients / every, mixLabel, elapsed);
    else
        std::printf("%d clients, closed loop, %s, %.1f s\n", clients, mixLabel, elapsed);
    std::printf("load average %s before, %s after (%u cores)\n", loadBefore.c_str(), LoadAverage().c_str(),
                std::thread::hardware_concurrency());
    if (serverPid > 0) std::printf("server peak resident %s\n", PeakResident(serverPid).c_str());
    return errors == 0 ? 0 : 1;
}
