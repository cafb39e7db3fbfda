/*
 * Builds the scratch stores, the Api wrapper and the fake runs that the server suites work with. A
 * TestStore owns a temporary folder and, on PostgreSQL, a database created through a separate
 * admin connection, and its destructor removes both. TestApi turns plain strings into an
 * ApiRequest and hands it straight to Api::Handle, with time read from a shared atomic the test
 * can move. TestReplay writes the JSON that TestVerifier later reads, so the field names in those
 * two must stay in step.
 */
#include "ServerTestSupport.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "SqlStore.h"
#include "core/KpCipher.h"
#include "gameplay/RunSeed.h"

#include <ctime>

namespace {
// The same URL pointing at another database: the path part after the host is replaced.
std::string WithDatabase(const std::string& url, const std::string& database) {
    // The query part is cut off first so that a slash inside an option is not taken for the path.
    // A path of /main followed by ?a=1 becomes /database followed by ?a=1, and a URL without a
    // path gets one appended.
    size_t query = url.find('?');
    std::string base = url.substr(0, query), rest = query == std::string::npos ? "" : url.substr(query);
    size_t slash = base.find('/', base.find("://") + 3);
    return (slash == std::string::npos ? base : base.substr(0, slash)) + "/" + database + rest;
}

void AdminSql(const std::string& sql) {
    PGconn* c = PQconnectdb(TestPostgresUrl().c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. A
        // failed connection must be finished too, as libpq allocates the object either way.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw StoreError("test cluster: " + msg);
    }
    PGresult* r = PQexec(c, sql.c_str());
    // A statement that returns rows reports another status and would count as failed, so pass
    // commands here, not queries.
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string msg = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw StoreError("test cluster: " + msg);
}
}  // namespace

std::string TestPostgresUrl() {
    const char* url = std::getenv("SKYHOP_TEST_PG_URL");
    return url ? url : "";
}

TestStore::TestStore(const std::string& engine, const std::string& base, const SqlTimeouts& timeouts, int schemaUpTo)
    : timeouts_(timeouts) {
    std::string pattern = base + "/skyhop-server-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw StoreError("cannot make a folder under " + base);
    dir_ = pattern;
    if (engine == "postgresql") {
        // The process id keeps parallel test processes apart, the counter separates stores within
        // one process, and the random tail covers a process id used again while an old database is
        // still there.
        static std::atomic<int> counter{0};
        database_ = "skyhop_t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                    crypto::Sha256Hex(crypto::RandomBytes(4)).substr(0, 6);
        AdminSql("CREATE DATABASE " + database_);
        url_ = WithDatabase(TestPostgresUrl(), database_);
    }
    store_ = OpenStore(url_, dir_, 4, timeouts_, schemaUpTo);
}

void TestStore::Reopen() {
    // The old store is destroyed before the new one opens; a plain assignment would have both open
    // on the same database for a while.
    store_.reset();
    store_ = OpenStore(url_, dir_, 4, timeouts_);
}

SqlEngine& TestStore::Engine() {
    return static_cast<SqlStore&>(*store_).Engine();
}

TestStore::~TestStore() {
    // PostgreSQL refuses to drop a database that still has connections, so the store goes first.
    // The StoreError of a failed drop is swallowed because an exception leaving a destructor ends
    // the process.
    store_.reset();
    if (!database_.empty()) {
        try {
            AdminSql("DROP DATABASE IF EXISTS " + database_);
        } catch (const StoreError&) {
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

ApiOptions TestApiOptions() {
    ApiOptions options;
    Api::LoadContentIds(std::string(SKYHOP_SOURCE_DIR) + "/content", options);
    options.adminTokenHash = crypto::Sha256Hex(TestApi::kAdminToken);
    options.addressPerSecond = 0;
    options.playerPerSecond = 0;
    return options;
}

ApiOptions TestApiOptions(const RunVerifier& verifier) {
    ApiOptions options = TestApiOptions();
    // Only the address is kept, so the verifier must outlive the options and the Api built from
    // them.
    options.verifier = &verifier;
    return options;
}

TestApi::TestApi(Store& store, ApiOptions options) {
    // The lambda holds its own share of the clock, so a test that stores a new time in `clock`
    // moves the Api's time as well.
    auto c = clock;
    options.nowMs = [c] { return c->load(); };
    api = std::make_unique<Api>(store, TokenSigner(std::string(32, 'k')), std::move(options));
}

ApiResponse TestApi::Call(const std::string& method, const std::string& path, const std::string& body,
                          const std::string& token, const std::string& query) {
    ApiRequest request{method, path, {}, token.empty() ? "" : "Bearer " + token, body, remoteAddr, {}};
    // Splits "a=1&b" into a → "1" and b → "". Nothing is percent-decoded, and a repeated key keeps
    // its last value.
    for (size_t at = 0; at < query.size();) {
        size_t amp = query.find('&', at);
        if (amp == std::string::npos) amp = query.size();
        std::string pair = query.substr(at, amp - at);
        size_t eq = pair.find('=');
        request.query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        at = amp + 1;
    }
    return api->Handle(request);
}

TestApi::SignedIn TestApi::SignIn(const std::string& deviceId) {
    ApiResponse r = Call("POST", "/v1/auth/device", nlohmann::json{{"device_id", deviceId}}.dump());
    auto j = nlohmann::json::parse(r.body);
    // A JSON object without these fields, such as an error answer, gives empty strings instead of
    // a failure, so check the token where the sign-in matters.
    return {j.value("token", ""), j.value("player_id", ""), j.value("device_secret", "")};
}

std::string RankBody(const std::string& nick, int64_t score, const std::string& date, int64_t icon) {
    return nlohmann::json{{"fields",
                           {{"Nick", {{"string", nick}}},
                            {"Score", {{"integer", score}}},
                            {"Date", {{"timestamp", date}}},
                            {"Icon", {{"integer", icon}}}}}}
        .dump();
}

std::optional<ReplayFacts> TestVerifier::Inspect(const std::string& replay, std::string& error) const {
    const auto j = nlohmann::json::parse(replay, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("content") || !j.contains("seed") || !j.contains("claim")) {
        error = "not a test replay";
        return std::nullopt;
    }
    ReplayFacts facts;
    facts.contentVersion = j.value("content", "");
    facts.seed = j.value("seed", 0u);
    facts.character = j.value("character", 0);
    facts.claim.score = j.value("claim", int64_t{0});
    nlohmann::json decisive = j;
    // The other fields stay in the digest, so a different "tag" makes a different run. Object keys
    // are dumped in sorted order, so their order in the upload does not matter.
    decisive.erase("claim");  // a second upload of one run with another claim is the same run
    facts.digest = crypto::Sha256Hex(decisive.dump());
    return facts;
}

SubmissionVerdict TestVerifier::Verify(const std::string& replay, const VerifyBudget& budget) {
    SubmissionVerdict v;
    std::string error;
    auto facts = Inspect(replay, error);
    const auto j = nlohmann::json::parse(replay, nullptr, false);
    if (!facts) {
        v.code = refusal::kBadReplay;
        v.reason = error;
    } else if (facts->contentVersion != "1.0.0") {
        v.code = refusal::kUnknownContent;
        v.reason = "no tables of content version " + facts->contentVersion;
    } else if (j.value("spin", false)) {
        const std::clock_t start = std::clock();
        // Volatile keeps the loop from being optimised away. It burns 20 times the budget in
        // processor time, so a limit of 0.5 s means 10 s of spinning unless something outside
        // stops the process first.
        volatile uint64_t sum = 0;
        while (double(std::clock() - start) / CLOCKS_PER_SEC < budget.cpuSeconds * 20) sum = sum + 1;
        v.code = refusal::kBudget;
        v.reason = "spun";
    } else if (facts->claim.score != j.value("actual", int64_t{-1})) {
        v.code = refusal::kClaimMismatch;
        v.reason = "score: claimed " + std::to_string(facts->claim.score) + ", re-simulated " +
                   std::to_string(j.value("actual", int64_t{-1}));
    } else {
        v.verified = true;
        v.score = facts->claim.score;
        v.character = facts->character;
    }
    return v;
}

std::string TestReplay(const std::string& playerId, uint32_t salt, int64_t claim, int64_t actual,
                       const std::string& content, int character) {
    return nlohmann::json{{"content", content},
                          {"seed", RunSeedFor(playerId, salt)},
                          {"claim", claim},
                          {"actual", actual},
                          {"character", character}}
        .dump();
}

std::string RunBody(const std::string& replay, uint32_t salt) {
    return nlohmann::json{{"replay", KpCipher::Base64Encode(replay)}, {"salt", salt}}.dump();
}
