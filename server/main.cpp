// skyhop-server: the game's online services (sign-in, achievements, leaderboards, saved games,
// the document store) over HTTP, on SQLite or PostgreSQL.
//
//   skyhop-server --data-dir DIR [--port P] [--host H] [--db URL] [--content DIR] …
//   skyhop-server config set FILE --data-dir DIR [--db URL]   (writes the "Version" document)
//   skyhop-server config get --data-dir DIR [--db URL]
//   skyhop-server report events|scores [--days N] --data-dir DIR [--db URL]
//   skyhop-server player revoke|delete ID --data-dir DIR [--db URL]
//   skyhop-server token-key new
//   skyhop-server verify-replay [--content DIR] < REPLAY   (one verification)
//   skyhop-server verify-host [--content DIR]   (boots once, forks a verifier per replay; the server runs it)
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "Api.h"
#include "ChildVerifier.h"
#include "Crypto.h"
#include "SimulationVerifier.h"
#include "HttpFrontEnd.h"
#include "SqlStore.h"
#include "Timestamp.h"
#include "VerificationQueue.h"
#include "WebSite.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Paths.h"

namespace {
// The defaults in parentheses are plain text; the real ones are set in main and in the settings
// structs, so a changed default has to be changed in both places.
const char* kUsage = R"(usage:
  skyhop-server --data-dir DIR [options]
  skyhop-server config set FILE --data-dir DIR [--db URL]
  skyhop-server config get --data-dir DIR [--db URL]
  skyhop-server report events [--days N] --data-dir DIR [--db URL]
                           analytics events per UTC day and name, the last N days (7)
  skyhop-server report scores [--days N] --data-dir DIR [--db URL]
                           run submissions per UTC day: verified, refused (with reasons), pending
  skyhop-server player revoke ID --data-dir DIR [--db URL]   end every token of a player
  skyhop-server player delete ID --data-dir DIR [--db URL]   remove a player and their data
  skyhop-server token-key new                                print a new line for DIR/token-keys
options:
  --port P                 TCP port (8080; 0 = any free port)
  --port-file F            write the port listened on to F (with --port 0: learn which)
  --host H                 address to listen on (127.0.0.1)
  --db URL                 postgresql://… (default: SQLite file DIR/skyhop.db)
  --content DIR            installed content folder (achievement and leaderboard ids)
  --admin-token-file F     file holding the operator's token (none: no admin access over HTTP)
  --tls-cert F --tls-key F serve HTTPS
  --web DIR                serve the built web page from DIR on the same origin (outside /v1/)
  --allow-origin O[,O…]    other origins whose pages may call the API (CORS); none by default
  --threads N              worker threads answering reads, GET and HEAD (64)
  --write-threads N        worker threads answering the other requests, started as needed (256)
  --queue N                requests waiting for a worker; past it 503 and Retry-After (1024)
  --max-connections N      open connections; past it 503 and closed (20000, under the file limit)
  --io-threads N           event loop threads reading and writing connections (0: a quarter of the cores, 1 to 4)
  --pool N                 database connections (16)
  --rate-per-address R     requests per second per address (200; 0 = off)
  --rate-per-player R      requests per second per player (20; 0 = off)
  --token-lifetime S       seconds a token stays valid (86400; at least 300)
  --db-timeout MS          longest database statement; lock and pool waits 2/5 of it (5000)
  --verifiers N            threads verifying uploaded runs (2; 0: this instance verifies none)
  --verify-cpu-seconds S   CPU budget of one run's verification, plus 0.25 ms a tick it claims (2)
  --verify-max-ticks N     longest run verified, in 1/60 s ticks (108000)
  --rate-runs-per-player R run uploads per second per player (0.1, bursts of 6; 0 = off)
  --max-queued-runs N      uploads refused while this many wait for verification (10000)
  --log-level L            trace, debug, info, warn, error (info)
)";

// A parsed command line: options by name without the leading dashes, and the remaining words in
// order, where the first is the subcommand and an empty list means run the server. Names are not
// checked here; an option that no code asks for has no effect.
struct Flags {
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;
    std::string Get(const std::string& name, const std::string& fallback = "") const {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

std::optional<Flags> ParseFlags(int argc, char** argv) {
    Flags flags;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return std::nullopt;
        // An option takes the next argument as its value, whatever it looks like: "--db --port"
        // stores "--port" under db. A repeated option keeps the last value.
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                std::cerr << "skyhop-server: " << arg << " needs a value\n";
                return std::nullopt;
            }
            flags.values[arg.substr(2)] = argv[++i];
        } else {
            flags.positional.push_back(arg);
        }
    }
    return flags;
}

// Reads the whole text as a number that is zero or more. "1e3" gives 1000, while "5s" stops strtod
// before the end and is refused, as are empty text and negative values. out is written even when
// the answer is false, so callers must give up on failure rather than go on with their default.
bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Prints or replaces the Version document and returns the exit code: 0 when done, 1 for bad
// content, 2 for a wrong command line. Exceptions from the store or from parsing the stored text
// are left to the try block in main.
int RunConfig(const Flags& flags, Store& store) {
    const std::string& verb = flags.positional.size() > 1 ? flags.positional[1] : "";
    if (verb == "get") {
        auto fields = store.GetDocument("Version", "Version");
        std::cout << (fields ? nlohmann::json::parse(*fields).dump(2) : "{}") << "\n";
        return 0;
    }
    if (verb != "set" || flags.positional.size() < 3) {
        std::cerr << kUsage;
        return 2;
    }
    auto text = ReadFileText(flags.positional[2]);
    // With exceptions turned off, broken JSON gives a discarded value, and an unreadable file
    // gives a null one. Neither is an object, so one check and one message cover both.
    nlohmann::json parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (parsed.is_discarded() || !parsed.is_object()) {
        spdlog::error("config: {} is not a JSON object", flags.positional[2]);
        return 1;
    }
    std::string error;
    // Takes both the bare fields and an object that wraps them in "fields". The store is written
    // only when normalising succeeds, so a refused file leaves the old document in place.
    auto fields =
        NormalizeVersionFields(TypedFieldsOf(parsed.contains("fields") ? parsed["fields"] : parsed), error);
    if (!fields) {
        spdlog::error("config: {}", error);
        return 1;
    }
    store.SetDocument("Version", "Version", *fields, NowMs());
    spdlog::info("config: Version/Version written");
    return 0;
}
// Turns a count of days since the Unix epoch into its UTC date: day 1 becomes second 86400, which
// is 1970-01-02. The ten characters and the end mark fit the 16 byte buffer.
std::string DayText(int64_t day) {
    const time_t t = static_cast<time_t>(day * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

void ReportEvents(Store& store, int64_t since) {
    std::printf("%-10s  %-24s  %8s\n", "day", "event", "count");
    int64_t total = 0;
    for (const EventCount& c : store.CountEvents(since)) {
        std::printf("%-10s  %-24s  %8lld\n", DayText(c.day).c_str(), c.name.c_str(), static_cast<long long>(c.count));
        total += c.count;
    }
    std::printf("%-10s  %-24s  %8lld\n", "total", "", static_cast<long long>(total));
}

// Per day: verified, refused and pending (waiting or in verification) runs, refusals by code;
// then the refused runs themselves with their reasons, newest first.
void ReportScores(Store& store, int64_t since) {
    struct Day {
        int64_t verified = 0, refused = 0, pending = 0;
        std::map<std::string, int64_t> codes;
    };
    // Ordered by day number, so the rows come out oldest first whatever order the store counts in;
    // several counts for one day add up in one entry.
    std::map<int64_t, Day> days;
    for (const SubmissionCount& c : store.CountSubmissions(since)) {
        Day& d = days[c.day];
        // A state other than verified and refused counts as pending. On the refused line the comma
        // joins both sums into the one statement of the else-if branch.
        if (c.state == "verified") d.verified += c.count;
        else if (c.state == "refused") d.refused += c.count, d.codes[c.code] += c.count;
        else d.pending += c.count;
    }
    std::printf("%-10s  %8s  %8s  %8s  %s\n", "day", "verified", "refused", "pending", "refused by code");
    Day total;
    for (const auto& [day, d] : days) {
        std::string codes;
        for (const auto& [code, n] : d.codes) codes += (codes.empty() ? "" : ", ") + code + " " + std::to_string(n);
        std::printf("%-10s  %8lld  %8lld  %8lld  %s\n", DayText(day).c_str(), static_cast<long long>(d.verified),
                    static_cast<long long>(d.refused), static_cast<long long>(d.pending), codes.c_str());
        total.verified += d.verified, total.refused += d.refused, total.pending += d.pending;
    }
    std::printf("%-10s  %8lld  %8lld  %8lld\n", "total", static_cast<long long>(total.verified),
                static_cast<long long>(total.refused), static_cast<long long>(total.pending));
    const auto refused = store.RefusedSubmissions(since, 200);
    if (refused.empty()) return;
    std::printf("\nrefused (newest first, at most 200):\n");
    for (const SubmissionRow& r : refused)
        std::printf("%s  run %lld  player %s  claimed %lld  %s: %s\n", FormatTimestamp(r.receivedMs).c_str(),
                    static_cast<long long>(r.id), r.playerId.c_str(), static_cast<long long>(r.claimedScore),
                    r.code.c_str(), r.reason.c_str());
}

// Ends a player's tokens or deletes the player through the store directly, so it works without a
// running server. Exit code 2 means a wrong command line, and 1 that the store knows no such
// player.
int RunPlayer(const Flags& flags, Store& store) {
    const std::string& verb = flags.positional.size() > 1 ? flags.positional[1] : "";
    if ((verb != "revoke" && verb != "delete") || flags.positional.size() != 3) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string& id = flags.positional[2];
    const bool done = verb == "revoke" ? store.RevokeTokens(id).has_value() : store.DeletePlayer(id);
    if (!done) {
        spdlog::error("player: no player {}", id);
        return 1;
    }
    // Other instances notice within their generation cache time (a second).
    spdlog::info("player {}: {}", id, verb == "revoke" ? "every token revoked" : "deleted with all their data");
    return 0;
}

int RunReport(const Flags& flags, Store& store) {
    const std::string& what = flags.positional.size() > 1 ? flags.positional[1] : "";
    double days = 7;
    // ParseNumber runs only when --days was given, so days keeps its 7 otherwise. The range check
    // belongs to the same condition and keeps the subtraction below small.
    if ((what != "events" && what != "scores") || flags.positional.size() > 2 ||
        (flags.values.count("days") && (!ParseNumber(flags.Get("days"), days) || days < 1 || days > 3650))) {
        std::cerr << "skyhop-server: report events|scores [--days N] (N from 1 to 3650)\n" << kUsage;
        return 2;
    }
    // Dividing the time by this drops the hours, so with N = 1 since is today's midnight and with
    // N = 7 the midnight six days earlier. A fraction is cut off: 7.9 counts as 7.
    constexpr int64_t kDayMs = 86'400'000;
    // Whole UTC days: today and the N - 1 before it.
    const int64_t since = (NowMs() / kDayMs - (static_cast<int64_t>(days) - 1)) * kDayMs;
    if (what == "events") ReportEvents(store, since);
    else ReportScores(store, since);
    return 0;
}

VerifyBudget BudgetOf(double cpuSeconds, double maxTicks) {
    VerifyBudget budget;
    budget.cpuSeconds = cpuSeconds;
    budget.maxTicks = static_cast<int64_t>(maxTicks);
    return budget;
}
}  // namespace

// Dispatches in stages of growing need: token-key new needs no folder, the verifier modes need the
// content, config, report and player need the store, and the server itself needs them all. Exit
// code 2 stands for a wrong command line and 1 for a failed start or command; once serving, the
// result of ServeHttp is returned.
int main(int argc, char** argv) {
    auto flags = ParseFlags(argc, argv);
    if (!flags) {
        std::cerr << kUsage;
        return 2;
    }
    spdlog::set_level(spdlog::level::from_str(flags->Get("log-level", "info")));
    if (flags->positional.size() == 2 && flags->positional[0] == "token-key" && flags->positional[1] == "new") {
        std::cout << TokenSigner::NewKeyLine();
        return 0;
    }
    // The tick default is 30 minutes at 60 ticks a second, 108000 ticks. Both are read before the
    // verifier modes branch off, as verify-replay builds its budget from them too. Zero is refused
    // because it would leave a run no budget.
    double cpuSeconds = 2, maxTicks = 30 * 60 * 60;
    for (const auto& [name, out] : {std::pair{"verify-cpu-seconds", &cpuSeconds}, {"verify-max-ticks", &maxTicks}}) {
        if (flags->values.count(name) && (!ParseNumber(flags->Get(name), *out) || *out <= 0)) {
            std::cerr << "skyhop-server: --" << name << " needs a positive number\n";
            return 2;
        }
    }
    const std::string contentDir = flags->Get("content", Paths::FindContentDir("skyhop-server"));
    if (!flags->positional.empty() && (flags->positional[0] == "verify-replay" || flags->positional[0] == "verify-host")) {
        // A verifier of the server's (or by hand): logs go to stderr, the verdicts to stdout.
        spdlog::set_default_logger(spdlog::stderr_color_mt("verify"));
        auto simulation = MakeSimulationVerifier(contentDir);
        // Without a simulation a verifier process has nothing to do and fails; the server further
        // down goes on without verification instead.
        if (!simulation) return 1;
        if (flags->positional[0] == "verify-host") return ChildVerifier::RunHost(*simulation);
        return ChildVerifier::RunChild(*simulation, BudgetOf(cpuSeconds, maxTicks));
    }
    const std::string dataDir = flags->Get("data-dir");
    if (dataDir.empty()) {
        std::cerr << "skyhop-server: --data-dir is required\n" << kUsage;
        return 2;
    }
    umask(077);  // the database and the token secret are for this user only
    mkdir(dataDir.c_str(), 0700);
    // A thread inherits the signal mask of the one that starts it, so this has to come before the
    // queue and the HTTP server start theirs.
    BlockStopSignals();

    double port = 8080, threads = 64, writeThreads = 256, workQueue = 1024, maxConnections = 20000, ioThreads = 0, pool = 16,
           perAddress = 200, perPlayer = 20, lifetime = 86400, dbTimeout = 5000;
    double verifiers = 2, runsPerPlayer = 0.1, maxQueuedRuns = 10000;
    struct NumberFlag {
        const char* name;
        double* out;
    };
    // The first element names the type, which lets the others be bare braces. Zero passes here,
    // unlike for the two budgets above, because it has a meaning for several of these: any free
    // port, a limit switched off, no verifier threads.
    for (const NumberFlag& f : {NumberFlag{"port", &port},
                                {"threads", &threads},
                                {"write-threads", &writeThreads},
                                {"queue", &workQueue},
                                {"max-connections", &maxConnections},
                                {"io-threads", &ioThreads},
                                {"pool", &pool},
                                {"rate-per-address", &perAddress},
                                {"rate-per-player", &perPlayer},
                                {"token-lifetime", &lifetime},
                                {"db-timeout", &dbTimeout},
                                {"verifiers", &verifiers},
                                {"rate-runs-per-player", &runsPerPlayer},
                                {"max-queued-runs", &maxQueuedRuns}}) {
        if (flags->values.count(f.name) && !ParseNumber(flags->Get(f.name), *f.out)) {
            std::cerr << "skyhop-server: --" << f.name << " needs a non-negative number\n";
            return 2;
        }
    }
    if (port > 65535) {
        std::cerr << "skyhop-server: --port must be at most 65535\n";
        return 2;
    }
    if (lifetime < TokenSigner::kMinLifetimeSec) {
        std::cerr << "skyhop-server: --token-lifetime must be at least " << TokenSigner::kMinLifetimeSec
                  << " seconds\n";
        return 2;
    }

    std::unique_ptr<Store> store;
    try {
        // Below 100 ms the value is raised to 100. The multiplication has to come before the
        // division: 5000 * 2 / 5 gives 2000 for the two waits, where 2 / 5 alone would be 0 in
        // integers.
        const int statementMs = std::max(100, static_cast<int>(dbTimeout));
        const SqlTimeouts timeouts{statementMs * 2 / 5, statementMs * 2 / 5, statementMs};
        store = OpenStore(flags->Get("db"), dataDir, std::max(1, static_cast<int>(pool)), timeouts);
        // The commands share the open store and leave before SeedVersionDocument, so config get
        // does not seed the document it is about to show. As they run inside the try, their
        // exceptions end up in the same storage error.
        if (!flags->positional.empty() && flags->positional[0] == "config") return RunConfig(*flags, *store);
        if (!flags->positional.empty() && flags->positional[0] == "report") return RunReport(*flags, *store);
        if (!flags->positional.empty() && flags->positional[0] == "player") return RunPlayer(*flags, *store);
        // A word that got this far is an unknown command, which must not start a server by
        // accident.
        if (!flags->positional.empty()) {
            std::cerr << kUsage;
            return 2;
        }
        SeedVersionDocument(*store, NowMs(), SKYHOP_VERSION);
    } catch (const std::exception& e) {
        spdlog::error("storage: {}", e.what());
        return 1;
    }

    ApiOptions options;
    if (!Api::LoadContentIds(contentDir, options)) return 1;
    if (auto file = flags->Get("admin-token-file"); !file.empty()) {
        // An unreadable file counts as an empty token and fails the length check, so naming a bad
        // file stops the start instead of leaving a server without admin access.
        auto token = ReadFileText(file);
        std::string trimmed = token.value_or("");
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
            trimmed.pop_back();
        if (trimmed.size() < 16) {
            spdlog::error("admin: {} must hold a token of at least 16 characters", file);
            return 1;
        }
        options.adminTokenHash = crypto::Sha256Hex(trimmed);
    }
    options.addressPerSecond = perAddress;
    options.addressBurst = perAddress * 2;
    options.playerPerSecond = perPlayer;
    options.playerBurst = perPlayer * 3;
    options.tokenLifetimeSec = static_cast<int64_t>(lifetime);

    // Declared outside the try because the Api below uses it. The constructor call is inside as
    // well, since it is the one to refuse repeated ids in the key file.
    std::unique_ptr<TokenSigner> signer;
    try {
        signer = std::make_unique<TokenSigner>(TokenSigner::LoadOrCreateKeys(dataDir));
    } catch (const std::exception& e) {
        spdlog::error("token keys: {}", e.what());
        return 1;
    }
    spdlog::info("tokens signed with key {}", signer->SigningKeyId());
    // Behind a balancer the per-address limit is off and every request shares one address.
    options.linkLimitByAddress = perAddress > 0;
    // Link codes live minutes, so tying their key to the signing key costs only the codes
    // outstanding when a new key is rolled in.
    options.linkCodeKey = signer->DerivedKey("skyhop link codes");
    // Runs are read here and re-simulated in child processes of this executable.
    auto simulation = MakeSimulationVerifier(contentDir);
    // The order of these locals matters: they are destroyed in reverse, so the queue, whose
    // destructor joins its threads, goes before the verifier and the store it refers to.
    std::optional<ChildVerifier> verifier;
    std::optional<VerificationQueue> queue;
    if (simulation) {
        // The child's own log (the game's boot and run) stays at warnings, on the server's stderr.
        const auto command = [&contentDir](const char* mode) {
            // /proc/self/exe is the running program on Linux, so server and verifier come from the
            // same build. The content folder is passed on as resolved here, so the child uses the
            // same one whatever its own search would find.
            return std::vector<std::string>{"/proc/self/exe", mode, "--content", contentDir, "--log-level", "warn"};
        };
        verifier.emplace(command("verify-host"), command("verify-replay"), *simulation);
        VerificationSettings settings;
        // With 0 the queue still exists but Start makes no threads, and submissions stay pending
        // until another instance takes them.
        settings.workers = static_cast<int>(verifiers);
        settings.budget = BudgetOf(cpuSeconds, maxTicks);
        queue.emplace(*store, *verifier, settings, NowMs);
        options.verifier = &*verifier;
        options.onSubmission = [&queue] { queue->Wake(); };
    }
    options.runsPerSecond = runsPerPlayer;
    // The burst is a fixed six rather than a multiple of the rate: at 0.1 a second, even three
    // times the rate would come to less than one run.
    options.runsBurst = runsPerPlayer > 0 ? 6 : 0;
    options.maxQueuedRuns = static_cast<int64_t>(maxQueuedRuns);

    Api api(*store, *signer, options);
    HttpSettings http;
    http.host = flags->Get("host", http.host);
    http.port = static_cast<int>(port);
    http.portFile = flags->Get("port-file");
    // The upper limit is applied while the value is still a double, since converting one too large
    // for int is undefined; the lower limit then turns 0 into 1. ioThreads alone keeps its 0,
    // which asks for a number chosen from the cores.
    http.threads = std::max(1, static_cast<int>(std::min(threads, 4096.0)));
    http.writeThreads = std::max(1, static_cast<int>(std::min(writeThreads, 4096.0)));
    http.queue = std::max(1, static_cast<int>(std::min(workQueue, 1e6)));
    http.maxConnections = std::max(1, static_cast<int>(std::min(maxConnections, 1e6)));
    http.ioThreads = static_cast<int>(std::min(ioThreads, 64.0));
    http.maxBodyBytes = Api::MaxBody();
    http.tlsCert = flags->Get("tls-cert");
    http.tlsKey = flags->Get("tls-key");
    const std::string webDir = flags->Get("web");
    if (!webDir.empty()) spdlog::info("web: serving the page from {}", webDir);
    std::set<std::string> allowedOrigins;
    // Cuts one origin off the front each round: "A,,B" gives A, an empty piece that is skipped,
    // and B. Without a comma, npos makes origin the whole rest and the loop ends. Spaces are kept
    // and Cors compares exactly, so an entry has to be written just as browsers send it.
    for (std::string rest = flags->Get("allow-origin"); !rest.empty();) {
        const size_t comma = rest.find(',');
        const std::string origin = rest.substr(0, comma);
        if (!origin.empty()) allowedOrigins.insert(origin);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    const WebSite site(webDir, std::move(allowedOrigins));
    spdlog::info("storage: {} (schema {})", store->EngineName(), store->SchemaVersion());
    if (queue) queue->Start();
    // The page's files and cross-origin preflights first; everything else is the Api's.
    auto handler = [&api, &site](const ApiRequest& request) {
        const WebSiteRequest ask{request.method, request.path, request.headers};
        if (auto page = site.Answer(ask)) return ApiResponse{page->status, std::move(page->body), std::move(page->headers)};
        ApiResponse response = api.Handle(request);
        for (auto& header : site.ApiHeaders(ask)) response.headers.push_back(std::move(header));
        return response;
    };
    // The same answer, given on the event loop for the requests that wait on nothing.
    auto quick = [&handler](const ApiRequest& request) -> std::optional<ApiResponse> {
        if (!Api::AnswersAtOnce(request)) return std::nullopt;
        return handler(request);
    };
    const int code = ServeHttp(handler, api.Counters(), http, quick);
    // Comes after serving has ended, and waits for the verifications under way before the exit
    // code is returned.
    if (queue) queue->Stop();
    return code;
}
