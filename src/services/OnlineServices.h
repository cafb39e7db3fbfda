#pragma once
// Our client of the game's online services server: the game service (device sign-in,
// achievements, leaderboard, saved games) and the document store. Requests run on the web
// worker; every answer arrives on the main thread during a later pump. With no server set every
// operation fails at the next pump, as an unreachable platform would.
//
// The server is the --services flag, else the stored setting "ServicesServer" (which may also
// hold "https://host:port"), else none. The device secret the server hands out at the first
// sign-in is kept in the stored settings; the bearer token only in memory. Neither is logged.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"

struct WebResponse;

// One document of the store: its id and its typed fields ({"Score": {"integer": 5}, …}).
struct StoreDocument {
    std::string id;
    nlohmann::json fields = nlohmann::json::object();
};

// An opened saved game. `exists` is false for a slot that was never written (opening creates it).
struct SavedGameHandle {
    std::string name;
    bool exists = false;
    std::string data;         // the slot's bytes
    int64_t playTimeMs = 0;   // kept unchanged by our commits
    std::string modified;     // the server's timestamp text
    int64_t size = 0;
};

// A run replay's submission as the server last answered it: "pending" until a verifier re-simulated
// it, then "verified" (with the score it computed) or "refused" (with the code saying why).
struct RunSubmission {
    int64_t id = 0;
    std::string state;
    int64_t claimedScore = 0;
    int64_t score = 0;
    std::string code;
};

// The verified run behind a leaderboard row, for watching it.
struct VerifiedRun {
    std::string playerId;
    int64_t score = 0;
    int32_t character = 0;
    std::string replay;  // the run replay's bytes
};

// A one-time code that links another device to the signed-in player.
struct LinkCode {
    std::string code;          // as the server gave it, without separators
    int64_t validSeconds = 0;  // from when it was issued
};

class OnlineServices {
public:
    using Done = std::function<void(bool)>;

    static constexpr const char* kServerKey = "ServicesServer";
    static constexpr const char* kSecretKey = "ServicesDeviceSecret";

    // "host:port" from the flag; empty keeps the stored setting.
    static inline std::string serverOverride;
    static std::string Server();
    static bool Offline() { return Server().empty(); }
    // While set, only reads go out: every other request fails at the next pump, as offline.
    // Nothing a watched run does (events, achievements, scores, saves) reaches the server.
    static inline bool holdWrites = false;

    // Game-service client set-up; kept for the platform's shape (saved games on, verbose log).
    static void Configure(bool savedGames, bool debugLog);
    static void Initialise();

    // Readiness of the server (its health answer): the status text ("ok" when available).
    static void CheckHealth(std::function<void(std::string status)> done);

    // Device sign-in. true: a local user with an id and display name is authenticated.
    static void Authenticate(Done done);
    static void SignOut();
    static bool LocalUserAuthenticated() { return !token_.empty(); }
    static const std::string& LocalUserId() { return playerId_; }
    static const std::string& LocalUserName() { return displayName_; }

    // A link code for the signed-in player (a new one replaces the last).
    static void RequestLinkCode(std::function<void(bool, LinkCode)> done);
    // How a link attempt ended; Refused covers a wrong, used or expired code alike.
    enum class LinkResult { Linked, Refused, TooManyTries, Failed };
    // Signs this device in as the player whose code it is; this device then belongs to that
    // player (its own earlier player's tokens end).
    static void LinkToPlayer(const std::string& code, std::function<void(LinkResult)> done);

    static void ReportAchievementProgress(const std::string& id, int percent, Done done);
    // A run's replay for leaderboard `id`; its seed was drawn with RunSeedFor(LocalUserId(), salt).
    // The server counts the score only once it has re-simulated the run.
    static void UploadRun(const std::string& id, const std::string& replay, uint32_t salt,
                          std::function<void(bool, RunSubmission)> done);
    static void GetRun(int64_t submission, std::function<void(bool, RunSubmission)> done);
    // The verified run behind `playerId`'s row of leaderboard `id`: Missing when the server holds
    // none for that row (a best from before verification), Failed when it could not be asked or
    // its answer does not read.
    enum class Fetch { Found, Missing, Failed };
    static void GetVerifiedRun(const std::string& id, const std::string& playerId,
                               std::function<void(Fetch, VerifiedRun)> done);

    // Saved games of the signed-in player. Opening a slot the server does not hold answers success
    // with `exists` false; a conflict keeps the version with the longer play time (the server's).
    static void OpenSavedGame(const std::string& name, std::function<void(bool, SavedGameHandle)> done);
    static void ReadSavedGame(const SavedGameHandle& handle, std::function<void(bool, std::string)> done);
    static void CommitSavedGame(const SavedGameHandle& handle, const std::string& bytes, Done done);
    static void ListSavedGames(std::function<void(bool, std::vector<SavedGameHandle>)> done);
    static void DeleteSavedGame(const std::string& name, Done done);

    // Document store.
    static void SetDocument(const std::string& collection, const std::string& id, const nlohmann::json& fields,
                            Done done);
    static void GetDocument(const std::string& collection, const std::string& id,
                            std::function<void(bool, StoreDocument)> done);
    static void QueryOrdered(const std::string& collection, const std::string& orderBy, int limit,
                             std::function<void(bool, std::vector<StoreDocument>)> done);

    // Analytics events of the signed-in player, a batch of {"id", "name", "params", "at"} objects.
    // true once the server stored them (an id it already holds is counted once).
    static void PostEvents(const nlohmann::json& events, Done done);

    // A typed field's value as text (integers in decimal, booleans "True"/"False" as the store
    // formats them, strings as they are); nullopt for a field that is not typed.
    static std::optional<std::string> FieldText(const nlohmann::json& typed);
    // A "timestamp" field as UTC; nullopt for any other type or unreadable text.
    static std::optional<DateTime> FieldTimestamp(const nlohmann::json& typed);
    static nlohmann::json TimestampField(const DateTime& utc);

    // Forgets the signed-in user, the server override and the clock sync (tests).
    static void ResetForTests();

private:
    static void Call(const std::string& method, const std::string& path, const std::string& body, bool auth,
                     std::function<void(const WebResponse&)> done);
    static void FailSoon(std::function<void()> fail);
    // Takes a sign-in answer (token, player, a device secret handed out once); false when it
    // does not read.
    static bool TakeSignIn(const WebResponse& r);

    static inline std::string token_;
    static inline std::string playerId_;
    static inline std::string displayName_;
    static inline uint64_t session_ = 0;  // bumped at sign-out: answers of an older sign-in are dropped
};
