// Kills the real server with SIGKILL in the middle of a write load, again and again. After each
// restart every write that was answered 200 must be there, and every saved game must be whole
// (its bytes are a function of its play time, so a torn or mixed slot shows).
//   server_crash_test --server PATH [--kills N] [--seed S] [--db URL | --engine postgresql]
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"
#include "core/KpCipher.h"

using nlohmann::json;

namespace {
// Runs the server as a child process and compares what it holds after each restart with what it
// acknowledged before. Each round of main starts the child, waits for its health route, checks
// every player's rank and save, then lets one writer thread per player send until the kill. The
// players and the data folder or database outlive the rounds, and the numbers kept in each Player
// are the reference for the next check. Writers are joined before a round ends, so checks and
// writes do not overlap. The last round has no load and stops the server with SIGTERM.
constexpr int kPlayers = 4;

// The bytes of save number `seq`: between 1 and 64 KB, every byte depending on seq.
std::string SaveBytes(int64_t seq) {
    // Sizes run from 1000 to 64999 and jump between neighbours: seq 1 gives 8919 bytes and seq 2
    // gives 16838. A slot that mixes two saves therefore tends to differ in length as well as in
    // content.
    size_t size = 1000 + static_cast<size_t>(seq * 7919 % 64000);
    std::string out(size, '\0');
    // The + 1 keeps seq 0 from starting at zero, a state that the xorshift steps below cannot
    // leave.
    uint64_t x = static_cast<uint64_t>(seq) * 0x9E3779B97F4A7C15ULL + 1;
    for (char& c : out) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = static_cast<char>(x);
    }
    return out;
}

// On a port of the server's own choosing, written to portFile, so parallel tests never share one.
pid_t StartServer(const std::string& server, const std::string& dataDir, const std::string& db,
                  const std::string& portFile) {
    // The file of the killed server must go before the new one starts, or WaitHealthy could read
    // the old port.
    std::remove(portFile.c_str());
    pid_t pid = fork();
    if (pid == 0) {
        std::string content = std::string(SKYHOP_SOURCE_DIR) + "/content";
        // args holds bare pointers into these strings, so content and the parameters have to stay
        // alive until execv has taken them over.
        std::vector<const char*> args = {server.c_str(),
                                         "--data-dir",
                                         dataDir.c_str(),
                                         "--port",
                                         "0",
                                         "--port-file",
                                         portFile.c_str(),
                                         "--content",
                                         content.c_str(),
                                         "--rate-per-address",
                                         "0",
                                         "--rate-per-player",
                                         "0",
                                         "--log-level",
                                         "warn"};
        if (!db.empty()) args.insert(args.end(), {"--db", db.c_str()});
        // execv finds the end of the list by this null pointer.
        args.push_back(nullptr);
        execv(server.c_str(), const_cast<char* const*>(args.data()));
        // Reached only when execv fails. _exit ends the child without flushing output buffers
        // copied from the parent, and WaitHealthy then sees that the child has ended.
        _exit(127);
    }
    return pid;
}

// The port once that server answers its health route; 0 when it exits or never answers.
int WaitHealthy(pid_t pid, const std::string& portFile) {
    int port = 0;
    // 500 tries with 10 ms between them make about five seconds, plus the time spent in the
    // requests.
    for (int i = 0; i < 500; ++i) {
        // With WNOHANG this returns at once, giving the pid only when the child has ended. A
        // server that fails at startup thus stops the wait early.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
        if (port == 0) {
            std::ifstream in(portFile);
            // A file that is missing or still empty leaves port at 0, so the next try reads it
            // again.
            if (!(in >> port)) port = 0;
        }
        if (port != 0) {
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(0, 200000);
            if (auto r = client.Get("/v1/health"); r && r->status == 200) return port;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// One account, kept for the whole run. seq can be a plain integer because main uses it only
// between rounds and the player's single writer only during one. The atomic members make the type
// impossible to copy or move, which is why the players are held by unique_ptr.
struct Player {
    std::string token, id;
    int64_t seq = 0;  // last value sent
    // The highest numbers answered with 200. They only rise, since seq is increased before each
    // pair of writes.
    std::atomic<int64_t> ackedRank{0}, ackedSave{0};
};
}  // namespace

// Returns 0 when every check held, 1 on a failure, 2 without --server and 77 when the PostgreSQL
// run is skipped.
int main(int argc, char** argv) {
    std::string server, db;
    int kills = 30;
    uint64_t seed = 7;
    // Options are read in pairs, so a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--server")) server = argv[i + 1];
        if (!std::strcmp(argv[i], "--kills")) kills = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--db")) db = argv[i + 1];
        if (!std::strcmp(argv[i], "--engine") && !std::strcmp(argv[i + 1], "postgresql")) {
            db = TestPostgresUrl();
            if (db.empty()) {
                std::puts(
                    "server_crash_test: skipped, PostgreSQL needs SKYHOP_TEST_PG_URL (CI starts a scratch "
                    "cluster)");
                return 77;
            }
        }
    }
    if (server.empty()) {
        std::puts("usage: server_crash_test --server PATH [--kills N] [--seed S] [--db URL]");
        return 2;
    }
    // mkdtemp writes the final name over the X characters, so this must be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/skyhop-crash-XXXXXX";
    const std::string dataDir = mkdtemp(pattern);
    // The seed fixes the kill targets, 5 to 64 acknowledged writes a round over all players
    // together, but not the timing of the threads. A failure may therefore not repeat with the
    // same seed.
    std::mt19937_64 rng(seed);
    std::vector<std::unique_ptr<Player>> players;
    int failures = 0;
    long acked = 0;

    // The bound is inclusive: 30 kills need 31 starts, the last of which checks what the 30th kill
    // left behind.
    for (int round = 0; round <= kills; ++round) {
        const std::string portFile = dataDir + "/port";
        pid_t pid = StartServer(server, dataDir, db, portFile);
        const int port = WaitHealthy(pid, portFile);
        if (port == 0) {
            std::printf("FAIL round %d: the server did not come back\n", round);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        httplib::Client client("127.0.0.1", port);
        // Accounts are made in the first round only. Later rounds use the same tokens, so sign-ins
        // must survive the kills too. The pid in the device id keeps runs on one shared database
        // apart.
        if (players.empty()) {
            for (int p = 0; p < kPlayers; ++p) {
                auto r = client.Post(
                    "/v1/auth/device",
                    json{{"device_id", "crash-" + std::to_string(getpid()) + "-" + std::to_string(p)}}.dump(),
                    "application/json");
                if (!r || r->status != 201) return std::printf("FAIL: sign-in\n"), 1;
                auto j = json::parse(r->body);
                players.push_back(std::make_unique<Player>());
                players.back()->token = j["token"], players.back()->id = j["player_id"];
            }
        }
        // Everything answered 200 before the last kill must be there, and whole.
        for (auto& p : players) {
            httplib::Headers auth = {{"Authorization", "Bearer " + p->token}};
            auto rank = client.Get(("/v1/documents/RANK/" + p->id).c_str(), auth);
            // A missing document counts as 0, which is right for a player with nothing
            // acknowledged and below any acknowledged number otherwise.
            int64_t score = rank && rank->status == 200
                                ? json::parse(rank->body)["fields"]["Score"]["integer"].get<int64_t>()
                                : 0;
            auto save = client.Get("/v1/saves/game_save_name", auth);
            int64_t playTime = 0;
            if (save && save->status == 200) {
                auto j = json::parse(save->body);
                playTime = j["play_time_ms"];
                // The slot names its own play time, and SaveBytes rebuilds what belongs to it.
                // Bytes of save 12 stored with play time 13 would fail here.
                if (KpCipher::Base64Decode(j["data"].get<std::string>()) != SaveBytes(playTime)) {
                    std::printf("FAIL round %d: player %s save is torn at play time %lld\n", round,
                                p->id.c_str(), static_cast<long long>(playTime));
                    ++failures;
                }
            }
            // Higher is allowed because a write can be stored while the kill cuts off its answer.
            // With 41 acknowledged, finding 42 passes and 40 fails.
            if (score < p->ackedRank || playTime < p->ackedSave) {
                std::printf(
                    "FAIL round %d: acknowledged writes lost (rank %lld < %lld or save %lld < %lld)\n", round,
                    static_cast<long long>(score), static_cast<long long>(p->ackedRank.load()),
                    static_cast<long long>(playTime), static_cast<long long>(p->ackedSave.load()));
                ++failures;
            }
            // Numbers go on above everything stored or tried, so a lower one found later means a
            // lost write.
            p->seq = std::max({p->seq, score, playTime});
        }
        if (round == kills) {  // the last start ends the usual way: drain and exit 0
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            // WEXITSTATUS has a meaning only after a normal exit. A server ended by the signal
            // itself counts as a failure.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::printf("FAIL: SIGTERM did not end the server with status 0\n");
                ++failures;
            }
            break;
        }

        // Write load: one thread per player, rank documents and saves in turn, until the kill.
        std::atomic<bool> dead{false};
        std::atomic<long> roundAcks{0};
        std::vector<std::thread> writers;
        for (auto& p : players) {
            // pl copies the pointer, while the locals taken by reference outlive the threads,
            // which are joined before the round ends.
            writers.emplace_back([&, pl = p.get()] {
                httplib::Client c("127.0.0.1", port);
                c.set_read_timeout(5, 0);
                httplib::Headers auth = {{"Authorization", "Bearer " + pl->token}};
                while (!dead) {
                    int64_t seq = ++pl->seq;
                    std::string rank = RankBody("crash", seq, "2026-12-01T10:00:00Z", 0);
                    auto r = c.Put(("/v1/documents/RANK/" + pl->id).c_str(), auth, rank, "application/json");
                    // No reply usually means the server is gone. The number stays unacknowledged,
                    // although the write may have been stored.
                    if (!r) break;
                    if (r->status == 200) pl->ackedRank = seq, ++roundAcks;
                    std::string body =
                        json{{"data", KpCipher::Base64Encode(SaveBytes(seq))}, {"play_time_ms", seq}}.dump();
                    auto s = c.Put("/v1/saves/game_save_name", auth, body, "application/json");
                    if (!s) break;
                    if (s->status == 200) pl->ackedSave = seq, ++roundAcks;
                }
            });
        }
        // Kill after a random number of acknowledged writes, with more in flight.
        const long target = 5 + static_cast<long>(rng() % 60);
        while (roundAcks < target) std::this_thread::sleep_for(std::chrono::microseconds(200));
        // The kill comes before dead is set, so the writers are still sending when it lands.
        // waitpid makes sure the old process is gone before the next one opens the same data.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        dead = true;
        // After the joins main can read seq and the acknowledged numbers without a race.
        for (auto& w : writers) w.join();
        acked += roundAcks;
    }
    std::filesystem::remove_all(dataDir);
    std::printf(
        "server_crash_test: %d SIGKILLs during writes, %ld acknowledged writes checked, %d failures\n", kills,
        acked, failures);
    return failures == 0 ? 0 : 1;
}
