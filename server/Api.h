#pragma once
// The server's routes, independent of the HTTP library: a request in, a response out. The HTTP
// front end, the tests and the fuzz harness all call Handle.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "AnswerCache.h"
#include "Metrics.h"
#include "RateLimiter.h"
#include "ReadCache.h"
#include "RunVerifier.h"
#include "Store.h"
#include "TokenSigner.h"

struct ApiRequest {
    std::string method;  // "GET", "PUT", …
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::string authorization;  // the Authorization header, empty when absent
    std::string body;
    std::string remoteAddr;
    std::vector<std::pair<std::string, std::string>> headers;  // every header as sent (the page's files read some)
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ApiOptions {
    std::set<std::string> achievementIds;  // the content tables' android codes
    std::set<std::string> leaderboardIds;
    std::string adminTokenHash;  // SHA-256 hex of the operator's token; empty: no admin
    int64_t tokenLifetimeSec = 24 * 3600;
    // How long an instance trusts a player's token generation and a device's owner it has read;
    // a revocation or a device taken off on another instance takes effect there within this time
    // (on this one at once).
    int64_t generationCacheMs = 1000;
    double addressPerSecond = 200, addressBurst = 400;  // 0 switches a limit off
    double playerPerSecond = 20, playerBurst = 60;
    // Link codes: how long one is valid, the attempts to ask for or redeem one (per address and
    // per player or device), and the key of their stored hashes (derived from the token secret).
    int64_t linkCodeLifetimeSec = 600;
    double linkPerSecond = 1.0 / 30, linkBurst = 10;
    bool linkLimitByAddress = true;  // off where every request comes from one balancer
    std::string linkCodeKey;
    std::function<int64_t()> nowMs;  // the wall clock unless a test scripts it
    // Run uploads: the verifier reads them (none: the route answers 503), `onSubmission` wakes
    // the verifier threads, each player may upload `runsPerSecond` (burst `runsBurst`), and no
    // upload is taken while `maxQueuedRuns` wait for verification.
    const RunVerifier* verifier = nullptr;
    std::function<void()> onSubmission;
    double runsPerSecond = 0.1, runsBurst = 6;
    int64_t maxQueuedRuns = 10000;
};

class Api {
public:
    static constexpr size_t kMaxSaveBytes = 1 << 20;          // one saved game, decoded
    static constexpr size_t kMaxSaveBody = 1'500'000;         // its JSON body (Base64 adds a third)
    static constexpr size_t kMaxJsonBody = 16 * 1024;         // every other body
    static constexpr size_t kMaxEventsBody = 128 * 1024;      // a batch of analytics events
    static constexpr size_t kMaxEventBatch = 100;             // events in one batch
    static constexpr int kMaxSlots = 4;                       // saved games per player
    static constexpr int kMaxListLimit = 100;
    static constexpr size_t kMaxReplayBytes = 256 * 1024;     // one run replay, decoded (about an hour of presses)
    static constexpr size_t kMaxRunBody = 384 * 1024;         // its JSON body

    Api(Store& store, TokenSigner signer, ApiOptions options);
    ApiResponse Handle(const ApiRequest& request);
    // Whether Handle answers `request` without storage, files or anything else that may wait
    // (liveness; the metrics asked without a token), so the event loop may answer it itself.
    static bool AnswersAtOnce(const ApiRequest& request);
    Metrics& Counters() { return metrics_; }
    // The largest body any route takes (the HTTP front end refuses bigger ones before reading).
    static size_t MaxBody();

    // Reads the achievement table of a content folder (its data table) into the option sets;
    // false (with a log line) when the table does not read.
    static bool LoadContentIds(const std::string& contentDir, ApiOptions& options);

    struct Caller;
    struct Route;

private:
    ApiResponse Health(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse Live(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse MetricsText(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse SignIn(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse Me(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse ResetSecret(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse DeleteMe(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse ReportAchievement(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse ListAchievements(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse SubmitScore(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse SubmitRun(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse RunStatus(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse BestReplay(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse TopScores(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse ListSaves(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse OpenSave(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse CommitSave(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse DeleteSave(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse GetDocument(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse SetDocument(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse QueryCollection(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse PostEvents(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse IssueLinkCode(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse RedeemLinkCode(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse ListDevices(const ApiRequest&, const Caller&, const std::vector<std::string>&);
    ApiResponse RemoveDevice(const ApiRequest&, const Caller&, const std::vector<std::string>&);

    static const std::vector<Route>& Routes();
    // The sign-in answer: a token for this device of the player (and its new secret, once).
    ApiResponse SignedIn(int status, const PlayerRecord& player, const std::string& deviceId,
                         const std::string& newSecret);
    // 429 with Retry-After when one of the keys is over the link-code rate, else nullopt.
    std::optional<ApiResponse> LinkRateLimited(const std::vector<std::string>& keys);
    // What is stored of a code: its HMAC under the link key, so the table alone gives no code away.
    std::string LinkCodeHash(const std::string& code) const;
    ApiResponse Dispatch(const ApiRequest& request, const Route*& matched);
    int64_t Now() const { return options_.nowMs(); }
    // The caller a bearer token names: the operator, or a player whose token is correctly signed,
    // unexpired, of the player's current generation and for a device still the player's. nullopt: 401.
    std::optional<Caller> Authenticate(const std::string& token);
    // The player's token generation, from the cache while it is fresh and not older than
    // `presented` (a token's); nullopt: no such player.
    std::optional<int64_t> CurrentGeneration(const std::string& playerId, int64_t presented);
    void RememberGeneration(const std::string& playerId, std::optional<int64_t> generation);
    // The player a device belongs to, trusted for as long as a generation is: a device taken
    // off or moved on this instance loses its tokens here at once, elsewhere within that time.
    std::optional<std::string> DeviceOwner(const std::string& deviceId, const std::string& presented);
    void RememberOwner(const std::string& deviceId, std::optional<std::string> owner);
    // A top list's answer: kept while the store's commit count stands, or (a store that does
    // not count its commits) shared by the reads waiting on one rendering.
    std::string CachedTop(const std::string& key, const std::function<std::string()>& build);
    std::string IssueToken(const std::string& playerId, const std::string& deviceId, int64_t generation,
                           int64_t& expiresAtSec) const;

    Store& store_;
    TokenSigner signer_;
    ApiOptions options_;
    RateLimiter byAddress_;
    RateLimiter byPlayer_;
    Metrics metrics_;
    // The last readiness answer, kept a second so a balancer's checks cost one probe write a second.
    std::mutex readyMutex_;
    std::optional<int64_t> readyAtMs_;
    std::optional<std::string> notReady_;
    int schema_ = 0;
    static constexpr size_t kMaxCachedPlayers = 100000;
    ReadCache<std::optional<int64_t>> generations_{kMaxCachedPlayers};
    ReadCache<std::optional<std::string>> owners_{kMaxCachedPlayers};  // by device id
    RateLimiter linkAttempts_;
    RateLimiter runsByPlayer_;
    AnswerCache topLists_;  // the RANK and leaderboard tops, while no commit changed them
    std::atomic<uint64_t> topListAsks_{0};  // stands in for the commit count where there is none
};

// A new link code: random characters of the code alphabet, drawn evenly.
std::string MakeLinkCode();

// The answers of the ranking reads as JSON text: one RANK document, a list of them
// ({"documents": […]}), a leaderboard's top entries ({"entries": […], "leaderboard"}).
std::string RankDocumentText(const RankRow& row);
std::string RankDocumentsText(const std::vector<RankRow>& rows);
std::string TopScoresText(const std::string& board, const std::vector<ScoreRow>& rows);

// Checks the typed fields of a "Version" document and answers their stored JSON text; nullopt
// with `error` set when they do not pass.
std::optional<std::string> NormalizeVersionFields(const nlohmann::json& fields, std::string& error);
// Plain JSON values ({"Shop_Ad_Time": 600, …}) as typed fields ({"Shop_Ad_Time": {"integer": 600}});
// a value that is already typed is kept.
nlohmann::json TypedFieldsOf(const nlohmann::json& plain);
// A fresh server's "Version" document: the game's own defaults with this build's version, so the
// game's fetch is answered instead of failing (it would retry every few seconds).
void SeedVersionDocument(Store& store, int64_t nowMs, const std::string& appVersion);
