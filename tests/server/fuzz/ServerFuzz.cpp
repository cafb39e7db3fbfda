// Generated bad requests for every route, straight into the routes (no sockets, so a million
// inputs take seconds). Each input starts from a valid request of a route and is mutated: bytes
// flipped, inserted or cut, JSON values swapped for edge values, paths, queries and tokens bent.
// Every answer must be a JSON body; no 5xx unless a storage fault was injected; a refused request
// stores nothing.
//   server_fuzz [--count N] [--seed S] [--engine sqlite|postgresql]
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "core/KpCipher.h"

using nlohmann::json;

namespace {
// Draws a valid request from a list, bends it at random, hands it to the API in this process and
// judges the answer. A Seed is one such starting request: main passes its body to Mutate and its
// path to MutatePath, and may swap the query, the method or the token. The API works on a store
// wrapper that can be made to fail and that counts writes, which shows when a refused request has
// stored something. In the loop one generator feeds all choices in order, so adding or moving a
// draw changes which inputs a seed leads to.
struct Seed {
    std::string method, path, body, query;
};

const char* kEdgeValues[] = {"-1",
                             "0",
                             "2147483647",
                             "2147483648",
                             "-9223372036854775809",
                             "18446744073709551616",
                             "1e309",
                             "1.5",
                             "null",
                             "true",
                             "\"\"",
                             "[]",
                             "{}",
                             "\"\\u0000\"",
                             "\"\\ud800\"",
                             "\"2026-02-30T00:00:00Z\"",
                             "\"9999-12-31T23:59:59.999Z\"",
                             "{\"string\":\"x\"}",
                             "{\"integer\":-5}",
                             "{\"timestamp\":\"2026-12-01T10:00:00Z\"}",
                             "\"\xff\xfe\""};
// Each entry replaces one path segment, but "a/b" turns it into two. "x?y=1" puts a question mark
// inside the path, although the query is passed separately.
const char* kPathBits[] = {
    "..",       "%2e%2e", "",    "RANK", "Version", "game_save_name", "skyhop_ach_01", "skyhop_lb_best",
    "\xc3\x28", "a/b",    "%00", "x?y=1"};

// Makes one to four edits, each on the result of the one before. The text need not stay valid
// JSON, and it may come out unchanged. s is a copy, so the seed keeps its body for later inputs.
std::string Mutate(std::string s, std::mt19937_64& rng) {
    // Gives an index below n, or 0 when n is 0, where the modulo would divide by zero.
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    int rounds = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < rounds; ++r) {
        switch (rng() % 8) {
            case 0:
                if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << (rng() % 8));
                break;
            case 1:
                // The + 1 lets the byte go after the last one too, and makes this work on an empty
                // string.
                s.insert(pick(s.size() + 1), 1, static_cast<char>(rng() % 256));
                break;
            case 2:
                if (!s.empty()) {
                    size_t at = pick(s.size());
                    // Removes at least one byte and at most the rest: with 10 bytes and at = 7 it
                    // cuts 1 to 3.
                    s.erase(at, pick(s.size() - at) + 1);
                }
                break;
            case 3: {  // swap a value after a colon for an edge value
                // The search starts at a random place, so later colons get their turn, even one
                // inside a string. Finding none leaves the text as it is for this round.
                size_t colon = s.find(':', pick(s.size()));
                if (colon == std::string::npos) break;
                size_t end = s.find_first_of(",}", colon);
                if (end == std::string::npos) end = s.size();
                // In {"percent":50} the colon is at 10 and the brace at 13, so two characters are
                // replaced, giving for example {"percent":null}. An object or array as the value
                // is cut at its first comma or closing brace, which often leaves broken JSON.
                s.replace(colon + 1, end - colon - 1, kEdgeValues[pick(std::size(kEdgeValues))]);
                break;
            }
            case 4: {  // nesting
                int depth = 1 + static_cast<int>(rng() % 40);
                // Drops the old text entirely. Depth 2 gives {"x":[[]]}, and the depth goes up to
                // 40.
                s = "{\"x\":" + std::string(static_cast<size_t>(depth), '[') +
                    std::string(static_cast<size_t>(depth), ']') + "}";
                break;
            }
            case 5:
                if (!s.empty()) {
                    size_t at = pick(s.size());
                    // Repeats up to 63 bytes in front of themselves, which can double a key or a
                    // bracket. substr makes a copy first, so s is not read while it grows.
                    s.insert(at, s.substr(at, pick(64)));
                }
                break;
            case 6:
                // Seven times in eight the run is below 300 bytes, otherwise it can reach 19999.
                s.insert(pick(s.size() + 1), std::string(rng() % 8 ? pick(300) : pick(20000), 'A'));
                break;
            default:
                break;  // keep this round
        }
    }
    return s;
}

// Three paths in four stay as they are, so that enough requests still reach a real route with a
// bent body.
std::string MutatePath(const std::string& path, std::mt19937_64& rng) {
    if (rng() % 4) return path;
    std::vector<std::string> parts;
    // Starts behind the leading slash. The <= makes a trailing slash yield an empty last segment,
    // so joining the parts gives the same path again.
    for (size_t at = 1; at <= path.size();) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        parts.push_back(path.substr(at, next - at));
        at = next + 1;
    }
    if (!parts.empty()) parts[rng() % parts.size()] = kPathBits[rng() % std::size(kPathBits)];
    // A length of 0 is possible and adds just a slash at the end.
    if (rng() % 8 == 0) parts.push_back(std::string(rng() % 300, 'z'));
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    long count = 100000;
    uint64_t seed = 1;
    std::string engine = "sqlite";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--count")) count = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seed")) seed = std::strtoull(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--engine")) engine = argv[i + 1];
    }
    if (engine == "postgresql" && TestPostgresUrl().empty()) {
        std::puts(
            "server_fuzz: skipped, --engine postgresql needs SKYHOP_TEST_PG_URL (CI starts a scratch "
            "cluster)");
        return 77;
    }
    spdlog::set_level(spdlog::level::off);  // a million refusals would drown the output
    TestStore store(engine, "/dev/shm");
    // The API sees only this wrapper, so its failing switch and its writes counter cover what the
    // requests below do to storage.
    FaultyStore faulty(*store);
    TestVerifier verifier;
    ApiOptions options = TestApiOptions(verifier);
    TestApi api(faulty, options);
    auto own = api.SignIn("fuzz-device-own");
    auto other = api.SignIn("fuzz-device-other");
    // Fills the slot before the loop, so that reading a save can succeed from the first input on.
    api.Call("PUT", "/v1/saves/game_save_name", R"({"data":"AAEC","play_time_ms":100})", own.token);

    const std::string rank = "/v1/documents/RANK/" + own.playerId;
    // Several entries hold the id of own. Drawn together with the token of other, they ask for
    // someone else's data.
    const std::vector<Seed> seeds = {
        {"GET", "/v1/health", "", ""},
        {"POST", "/v1/auth/device", R"({"device_id":"fuzz-device-new","device_secret":"abc"})", ""},
        {"GET", "/v1/players/me", "", ""},
        {"GET", "/v1/achievements", "", ""},
        {"POST", "/v1/achievements/skyhop_ach_01", R"({"percent":50})", ""},
        {"POST", "/v1/leaderboards/skyhop_lb_best/scores", R"({"score":1234})", ""},
        {"GET", "/v1/leaderboards/skyhop_lb_best", "", "limit=10"},
        {"POST", "/v1/leaderboards/skyhop_lb_best/runs", RunBody(TestReplay(own.playerId, 3, 70, 70), 3), ""},
        {"GET", "/v1/runs/1", "", ""},
        {"GET", "/v1/leaderboards/skyhop_lb_best/replays/" + own.playerId, "", ""},
        {"GET", "/v1/saves", "", ""},
        {"GET", "/v1/saves/game_save_name", "", ""},
        {"PUT", "/v1/saves/game_save_name", R"({"data":"SGVsbG8gc2F2ZQ==","play_time_ms":200})", ""},
        {"DELETE", "/v1/saves/other_slot", "", ""},
        {"GET", rank, "", ""},
        {"PUT", rank, RankBody("Fuzz", 10), ""},
        {"GET", "/v1/documents/RANK", "", "order_by=Score&limit=100"},
        {"GET", "/v1/documents/Version/Version", "", ""},
        {"PUT", "/v1/documents/Version/Version",
         R"({"fields":{"Shop_Ad_Time":{"integer":600},"A":{"boolean":true}}})", ""},
    };
    // All six are equally likely. The last is a near miss that a comparison of the beginning alone
    // would accept.
    const std::string tokens[] = {"",        own.token,      other.token, TestApi::kAdminToken,
                                  "garbage", own.token + "x"};
    const char* queries[] = {"",
                             "limit=0",
                             "limit=101",
                             "limit=abc",
                             "order_by=Nick",
                             "direction=asc&order_by=Score",
                             "limit=99999999999999999999"};

    std::mt19937_64 rng(seed);
    long failures = 0, injected = 0;
    std::map<int, long> statuses;
    for (long n = 0; n < count; ++n) {
        const Seed& s = seeds[rng() % seeds.size()];
        // Routes without a body get one now and then; the others are mutated nine times in ten.
        std::string body =
            (s.body.empty() ? rng() % 10 == 0 : rng() % 10 != 0) ? Mutate(s.body, rng) : s.body;
        std::string path = MutatePath(s.path, rng);
        // One query in four comes from the table, and one method in twenty from a random seed,
        // which may be the same one.
        std::string query = rng() % 4 ? s.query : queries[rng() % std::size(queries)];
        std::string method = rng() % 20 ? s.method : seeds[rng() % seeds.size()].method;
        const std::string& token = tokens[rng() % std::size(tokens)];
        bool fault = rng() % 50 == 0;
        // The fault lasts for this one call and is switched off right after it, so the next
        // request meets a working store.
        faulty.failing = fault;
        injected += fault;
        long writesBefore = faulty.writes;
        ApiResponse r = api.Call(method, path, body, token, query);
        faulty.failing = false;
        ++statuses[r.status];

        // With false as the last argument a parse error gives a discarded value and no exception,
        // so a bad answer is counted and the run goes on.
        json parsed = json::parse(r.body, nullptr, false);
        const char* problem = nullptr;
        // The first rule broken is the one reported, and the object test must come first because
        // contains relies on it. An injected fault excuses only a 503: a 500 in the same call
        // still fails.
        if (parsed.is_discarded() || !parsed.is_object())
            problem = "answer is not a JSON object";
        else if (r.status >= 500 && !(fault && r.status == 503))
            problem = "5xx without an injected fault";
        else if (r.status >= 400 && faulty.writes != writesBefore && r.status != 422)  // 422: a refusal kept
            problem = "a refused request stored something";
        else if (r.status >= 400 && !parsed.contains("error"))
            problem = "an error without the error shape";
        if (problem) {
            // Only the first ten failures are printed, but all are counted for the summary and the
            // exit status.
            if (++failures <= 10)
                std::printf("FAIL %s: %s %s ? %s [%zu bytes] -> %d %s\n", problem, method.c_str(),
                            path.c_str(), query.c_str(), body.size(), r.status,
                            r.body.substr(0, 200).c_str());
        }
    }
    std::printf("server_fuzz: %ld inputs on %s, %ld storage faults injected, %ld failures; answers:", count,
                engine.c_str(), injected, failures);
    for (const auto& [status, n] : statuses) std::printf(" %d×%ld", status, n);
    std::printf("\n");
    return failures == 0 ? 0 : 1;
}
