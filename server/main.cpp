// skyhop-server: the game's online services (sign-in, achievements, leaderboards, saved games,
// the document store) over HTTP, on SQLite or PostgreSQL.
//
//   skyhop-server --data-dir DIR [--port P] [--host H] [--db URL] [--content DIR] …
//   skyhop-server config set FILE --data-dir DIR [--db URL]   (writes the "Version" document)
//   skyhop-server config get --data-dir DIR [--db URL]
//   skyhop-server report events [--days N] --data-dir DIR [--db URL]
//   skyhop-server player revoke|delete ID --data-dir DIR [--db URL]
//   skyhop-server token-key new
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
#include "Crypto.h"
#include "HttpFrontEnd.h"
#include "SqlStore.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Paths.h"

namespace {
const char* kUsage = R"(usage:
  skyhop-server --data-dir DIR [options]
  skyhop-server config set FILE --data-dir DIR [--db URL]
  skyhop-server config get --data-dir DIR [--db URL]
  skyhop-server report events [--days N] --data-dir DIR [--db URL]
                           analytics events per UTC day and name, the last N days (7)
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
  --threads N              worker threads (64)
  --pool N                 database connections (16)
  --rate-per-address R     requests per second per address (200; 0 = off)
  --rate-per-player R      requests per second per player (20; 0 = off)
  --token-lifetime S       seconds a token stays valid (86400; at least 300)
  --db-timeout MS          longest database statement; lock and pool waits 2/5 of it (5000)
  --log-level L            trace, debug, info, warn, error (info)
)";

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
    nlohmann::json parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (parsed.is_discarded() || !parsed.is_object()) {
        spdlog::error("config: {} is not a JSON object", flags.positional[2]);
        return 1;
    }
    std::string error;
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
    if (what != "events" || flags.positional.size() > 2 ||
        (flags.values.count("days") && (!ParseNumber(flags.Get("days"), days) || days < 1 || days > 3650))) {
        std::cerr << "skyhop-server: report events [--days N] (N from 1 to 3650)\n" << kUsage;
        return 2;
    }
    constexpr int64_t kDayMs = 86'400'000;
    // Whole UTC days: today and the N - 1 before it.
    const int64_t since = (NowMs() / kDayMs - (static_cast<int64_t>(days) - 1)) * kDayMs;
    const auto counts = store.CountEvents(since);
    std::printf("%-10s  %-24s  %8s\n", "day", "event", "count");
    int64_t total = 0;
    for (const EventCount& c : counts) {
        const time_t t = static_cast<time_t>(c.day * 86400);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char day[16];
        std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
        std::printf("%-10s  %-24s  %8lld\n", day, c.name.c_str(), static_cast<long long>(c.count));
        total += c.count;
    }
    std::printf("%-10s  %-24s  %8lld\n", "total", "", static_cast<long long>(total));
    return 0;
}
}  // namespace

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
    const std::string dataDir = flags->Get("data-dir");
    if (dataDir.empty()) {
        std::cerr << "skyhop-server: --data-dir is required\n" << kUsage;
        return 2;
    }
    umask(077);  // the database and the token secret are for this user only
    mkdir(dataDir.c_str(), 0700);
    BlockStopSignals();

    double port = 8080, threads = 64, pool = 16, perAddress = 200, perPlayer = 20, lifetime = 86400,
           dbTimeout = 5000;
    struct NumberFlag {
        const char* name;
        double* out;
    };
    for (const NumberFlag& f : {NumberFlag{"port", &port},
                                {"threads", &threads},
                                {"pool", &pool},
                                {"rate-per-address", &perAddress},
                                {"rate-per-player", &perPlayer},
                                {"token-lifetime", &lifetime},
                                {"db-timeout", &dbTimeout}}) {
        if (flags->values.count(f.name) && !ParseNumber(flags->Get(f.name), *f.out)) {
            std::cerr << "skyhop-server: --" << f.name << " needs a non-negative number\n";
            return 2;
        }
    }
    if (lifetime < TokenSigner::kMinLifetimeSec) {
        std::cerr << "skyhop-server: --token-lifetime must be at least " << TokenSigner::kMinLifetimeSec
                  << " seconds\n";
        return 2;
    }

    std::unique_ptr<Store> store;
    try {
        const int statementMs = std::max(100, static_cast<int>(dbTimeout));
        const SqlTimeouts timeouts{statementMs * 2 / 5, statementMs * 2 / 5, statementMs};
        store = OpenStore(flags->Get("db"), dataDir, std::max(1, static_cast<int>(pool)), timeouts);
        if (!flags->positional.empty() && flags->positional[0] == "config") return RunConfig(*flags, *store);
        if (!flags->positional.empty() && flags->positional[0] == "report") return RunReport(*flags, *store);
        if (!flags->positional.empty() && flags->positional[0] == "player") return RunPlayer(*flags, *store);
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
    if (!Api::LoadContentIds(flags->Get("content", Paths::FindContentDir("skyhop-server")), options)) return 1;
    if (auto file = flags->Get("admin-token-file"); !file.empty()) {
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
    Api api(*store, *signer, options);
    HttpSettings http;
    http.host = flags->Get("host", http.host);
    http.port = static_cast<int>(port);
    http.portFile = flags->Get("port-file");
    http.threads = std::max(1, static_cast<int>(threads));
    http.tlsCert = flags->Get("tls-cert");
    http.tlsKey = flags->Get("tls-key");
    http.webDir = flags->Get("web");
    if (!http.webDir.empty()) spdlog::info("web: serving the page from {}", http.webDir);
    for (std::string rest = flags->Get("allow-origin"); !rest.empty();) {
        const size_t comma = rest.find(',');
        const std::string origin = rest.substr(0, comma);
        if (!origin.empty()) http.allowedOrigins.insert(origin);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    spdlog::info("storage: {} (schema {})", store->EngineName(), store->SchemaVersion());
    return ServeHttp(api, http);
}
