/*
 * Sends each operation as a JSON request to the configured server and turns the answer into a
 * typed result for the caller's callback. Operations go through Call, which picks the address,
 * adds the bearer token and fails the request itself when offline or held back; Deliver then
 * decodes bodies with the ServicesAnswer readers. Authenticate and LinkToPlayer fill the shared
 * token, player id and name through TakeSignIn, and operations on the player's own saves, runs and
 * achievements need that sign-in first. A session number ties each sign-in answer to the state it
 * was asked in.
 */
#include "services/OnlineServices.h"

#include "core/GameManager.h"
#include "core/KpCipher.h"
#include "core/KpJson.h"
#include "core/TimeUtils.h"
#include "core/WebRequest.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/DeviceId.h"
#include "services/ServicesAnswer.h"

using nlohmann::json;

namespace {
// One line for an answer that does not read; the request then fails as if it had not arrived.
void LogUnreadable(const char* what, const WebResponse& r, const std::string& why) {
    // Only the first 120 characters of the body are logged, which keeps a large answer out of the
    // log.
    LOG_WARN("online services: {} answer unreadable ({}): {}", what, why, r.body.substr(0, 120));
}

// Hands `done` what `read` makes of a successful answer (or of one with status `alsoRead`); a
// failed request or a body that does not read answers false.
template <typename T, typename Read>
void Deliver(const char* what, const WebResponse& r, Read read, const std::function<void(bool, T)>& done,
             int alsoRead = 0) {
    // The default alsoRead of 0 admits no extra status. With alsoRead 422, a transferred 422
    // answer goes on to the reader like a success, so `done` may get true for it; a caller that
    // passes one must look at the value and not just at the flag.
    if (!r.ok() && !(r.transferOk && alsoRead != 0 && r.status == alsoRead)) return done(false, T{});
    std::string why;
    auto value = read(r.body, why);
    if (!value) {
        LogUnreadable(what, r, why);
        return done(false, T{});
    }
    done(true, std::move(*value));
}
}  // namespace

std::string OnlineServices::Server() {
    if (!serverOverride.empty()) return serverOverride;
    // The settings are consulted only once they are open; before that, without an override, the
    // client counts as offline. A stored empty text means offline too.
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey(kServerKey)) return PlayerPrefs::GetString(kServerKey);
    return "";
}

void OnlineServices::Configure(bool savedGames, bool debugLog) {
    LOG_DEBUG("game service: configured (saved games {}, verbose log {})", savedGames, debugLog);
}

void OnlineServices::Initialise() {
    const std::string server = Server();
    if (server.empty()) LOG_INFO("online services: no server set; playing offline");
    else LOG_INFO("online services: server {}", server);
}

// Posting the failure to the main thread keeps callbacks from running inside the call that started
// the operation, so callers see the same order of events offline as online.
void OnlineServices::FailSoon(std::function<void()> fail) { GameManager::CallAtMainThread(std::move(fail)); }

void OnlineServices::Call(const std::string& method, const std::string& path, const std::string& body, bool auth,
                          std::function<void(const WebResponse&)> done) {
    const std::string server = Server();
    // Held writes take the same path as a missing server, so the callback still gets its answer.
    // This covers sign-in, linking and link codes as well, since those are POST requests.
    if (server.empty() || (holdWrites && method != "GET")) {
        if (!server.empty()) LOG_DEBUG("online services: {} {} held back while a run is watched", method, path);
        FailSoon([done = std::move(done)] {
            WebResponse offline;
            offline.error = "offline";
            done(offline);
        });
        return;
    }
    WebRequestCall call;
    call.method = method;
    // A stored "https://host:port" is used as it is; a bare address is plain HTTP (local servers).
    call.url = (server.find("://") == std::string::npos ? "http://" + server : server) + path;
    call.body = body;
    if (!body.empty()) call.headers.push_back("Content-Type: application/json");
    // Without a token the request still goes out, just without the header. Operations that must
    // not run signed out check LocalUserAuthenticated before they get here.
    if (auth && !token_.empty()) call.headers.push_back("Authorization: Bearer " + token_);
    WebRequestOptions options;
    options.connectTimeoutMs = 3000;
    options.timeoutMs = 10000;
    options.maxBodyBytes = 4u * 1024 * 1024;
    // The method and path are captured by value because the answer comes after Call has returned
    // and its reference parameters may be gone.
    WebRequest::Send(std::move(call), options, [done = std::move(done), method, path](WebResponse r) {
        // Any answer that arrived can set the clock, error statuses included, as the date header
        // does not depend on the outcome.
        if (r.transferOk) TimeUtils::SyncFromServicesDate(r.Header("date"));
        // 404 is left out of the log because it is an ordinary answer here: a slot never written
        // or a row without a verified run.
        if (!r.ok() && r.status != 404) LOG_DEBUG("online services: {} {} failed ({})", method, path, r.Describe());
        done(r);
    });
}

void OnlineServices::CheckHealth(std::function<void(std::string)> done) {
    Call("GET", "/v1/health", "", false, [done = std::move(done)](const WebResponse& r) {
        // Tells a server that answered with an error, such as "HTTP 503", from one that could not
        // be reached. Only the exact text "ok" means available; any other outcome is a
        // description.
        if (!r.ok()) return done(r.transferOk ? "HTTP " + std::to_string(r.status) : "unavailable");
        std::string why;
        auto status = ServicesAnswer::HealthStatus(r.body, why);
        if (!status) return done("unreadable health answer (" + why + ")");
        done(*status == "ok" ? "ok" : "status '" + status->substr(0, 40) + "'");
    });
}

namespace {
json DeviceBody() {
    json body = {{"device_id", DeviceId::deviceUniqueIdentifier()}};
    // The secret is added only once a sign-in has stored one, so the first request of a device
    // carries its id alone. Sign-in and linking share this body.
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey(OnlineServices::kSecretKey))
        body["device_secret"] = PlayerPrefs::GetString(OnlineServices::kSecretKey);
    return body;
}
}  // namespace

bool OnlineServices::TakeSignIn(const WebResponse& r) {
    if (!r.ok()) return false;
    std::string why;
    // The whole answer is read before any state changes, so a refused or unreadable one leaves the
    // current token, player and name as they were.
    auto answer = ServicesAnswer::ReadSignIn(r.body, why);
    if (!answer) {
        LogUnreadable("sign-in", r, why);
        return false;
    }
    // An answer without a secret keeps the stored one, which the next sign-in needs.
    if (answer->deviceSecret) PlayerPrefs::SetString(kSecretKey, *answer->deviceSecret);
    token_ = std::move(answer->token);
    playerId_ = std::move(answer->playerId);
    displayName_ = std::move(answer->displayName);
    LOG_INFO("game service: signed in as {}", displayName_);
    return true;
}

void OnlineServices::Authenticate(Done done) {
    const uint64_t session = session_;
    Call("POST", "/v1/auth/device", DeviceBody().dump(), false, [done = std::move(done), session](const WebResponse& r) {
        // Drops an answer that a sign-out or link has overtaken. If the request left in session 4
        // and SignOut made it 5, taking the answer would sign the player back in.
        if (session != session_) return done(false);
        if (!TakeSignIn(r)) {
            if (!r.ok() && r.transferOk)
                LOG_WARN("game service: sign-in refused ({}: {})", r.Describe(), r.body.substr(0, 200));
            return done(false);
        }
        done(true);
    });
}

void OnlineServices::RequestLinkCode(std::function<void(bool, LinkCode)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("POST", "/v1/players/me/link-code", "", true, [done = std::move(done)](const WebResponse& r) {
        Deliver<LinkCode>("link code", r, &ServicesAnswer::ReadLinkCode, done);
    });
}

void OnlineServices::LinkToPlayer(const std::string& code, std::function<void(LinkResult)> done) {
    json body = DeviceBody();
    body["code"] = code;
    // A sign-in still under way must not answer after the link and put the old player back; a
    // refused link leaves the device signed in as it was.
    const uint64_t session = ++session_;
    Call("POST", "/v1/auth/link", body.dump(), false, [done = std::move(done), session](const WebResponse& r) {
        if (session != session_) return done(LinkResult::Failed);
        if (TakeSignIn(r)) return done(LinkResult::Linked);
        if (r.transferOk) LOG_INFO("game service: link refused ({})", r.Describe());
        if (r.transferOk && r.status == 429) return done(LinkResult::TooManyTries);
        // Only a 401 naming this code counts as Refused. Other 401 answers, failed transfers and a
        // success whose body does not read end as Failed.
        if (r.transferOk && r.status == 401 && r.body.find("bad_link_code") != std::string::npos)
            return done(LinkResult::Refused);
        done(LinkResult::Failed);
    });
}

// Purely local: no request is sent and the stored device secret stays, so a later Authenticate can
// present it again. Raising the session number makes sign-in and link answers still on their way
// stale.
void OnlineServices::SignOut() {
    token_.clear();
    playerId_.clear();
    displayName_.clear();
    ++session_;
}

void OnlineServices::ReportAchievementProgress(const std::string& id, int percent, Done done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false); });
    // Escaping keeps an id with a slash or question mark inside its one path segment. The other
    // operations do the same with ids and names from their callers.
    Call("POST", "/v1/achievements/" + WebRequest::EscapeSegment(id), json{{"percent", percent}}.dump(), true,
         [done = std::move(done)](const WebResponse& r) { done(r.ok()); });
}

void OnlineServices::UploadRun(const std::string& id, const std::string& replay, uint32_t salt,
                               std::function<void(bool, RunSubmission)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    // The replay is raw bytes, while JSON strings must be valid UTF-8, so it travels as Base64.
    const json body = {{"replay", KpCipher::Base64Encode(replay)}, {"salt", salt}};
    Call("POST", "/v1/leaderboards/" + WebRequest::EscapeSegment(id) + "/runs", body.dump(), true,
         [done = std::move(done)](const WebResponse& r) {
             if (!r.ok() && r.transferOk)
                 LOG_WARN("online services: run upload refused ({}: {})", r.Describe(), r.body.substr(0, 200));
             // A run refused at once (422) still answers its submission.
             Deliver<RunSubmission>("run upload", r, &ServicesAnswer::ReadRunSubmission, done, 422);
         });
}

void OnlineServices::GetRun(int64_t submission, std::function<void(bool, RunSubmission)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("GET", "/v1/runs/" + std::to_string(submission), "", true, [done = std::move(done)](const WebResponse& r) {
        Deliver<RunSubmission>("run", r, &ServicesAnswer::ReadRunSubmission, done);
    });
}

void OnlineServices::GetVerifiedRun(const std::string& id, const std::string& playerId,
                                    std::function<void(Fetch, VerifiedRun)> done) {
    Call("GET", "/v1/leaderboards/" + WebRequest::EscapeSegment(id) + "/replays/" + WebRequest::EscapeSegment(playerId),
         "", false, [done = std::move(done)](const WebResponse& r) {
             // Checked ahead of Deliver, which would report a 404 as a plain failure and lose the
             // difference between Missing and Failed.
             if (r.transferOk && r.status == 404) return done(Fetch::Missing, {});
             if (!r.ok()) LOG_WARN("online services: verified run not fetched ({})", r.Describe());
             Deliver<VerifiedRun>("verified run", r, &ServicesAnswer::ReadVerifiedRun,
                                  std::function<void(bool, VerifiedRun)>([&done](bool ok, VerifiedRun run) {
                                      done(ok ? Fetch::Found : Fetch::Failed, std::move(run));
                                  }));
         });
}

void OnlineServices::OpenSavedGame(const std::string& name, std::function<void(bool, SavedGameHandle)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("GET", "/v1/saves/" + WebRequest::EscapeSegment(name), "", true,
         [done = std::move(done), name](const WebResponse& r) {
             // A missing slot opens as an empty handle that carries only its name, with `exists`
             // false. Nothing is written on the server until CommitSavedGame sends a PUT under
             // that name.
             if (r.transferOk && r.status == 404) {
                 SavedGameHandle fresh;
                 fresh.name = name;
                 return done(true, fresh);
             }
             Deliver<SavedGameHandle>("saved game", r, &ServicesAnswer::ReadSavedGame, done);
         });
}

void OnlineServices::ReadSavedGame(const SavedGameHandle& handle, std::function<void(bool, std::string)> done) {
    // The open answer already carried the bytes.
    FailSoon([done = std::move(done), data = handle.data] { done(true, data); });
}

void OnlineServices::CommitSavedGame(const SavedGameHandle& handle, const std::string& bytes, Done done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false); });
    // The play time goes back as the handle holds it, so a caller should commit with the handle it
    // opened; a fresh slot sends 0.
    json body = {{"data", KpCipher::Base64Encode(bytes)}, {"play_time_ms", handle.playTimeMs}};
    Call("PUT", "/v1/saves/" + WebRequest::EscapeSegment(handle.name), body.dump(), true,
         [done = std::move(done)](const WebResponse& r) { done(r.ok()); });
}

void OnlineServices::ListSavedGames(std::function<void(bool, std::vector<SavedGameHandle>)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("GET", "/v1/saves", "", true, [done = std::move(done)](const WebResponse& r) {
        Deliver<std::vector<SavedGameHandle>>("saved-game list", r, &ServicesAnswer::ReadSaveList, done);
    });
}

void OnlineServices::DeleteSavedGame(const std::string& name, Done done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false); });
    Call("DELETE", "/v1/saves/" + WebRequest::EscapeSegment(name), "", true,
         [done = std::move(done)](const WebResponse& r) { done(r.ok()); });
}

void OnlineServices::SetDocument(const std::string& collection, const std::string& id, const json& fields,
                                 Done done) {
    Call("PUT", "/v1/documents/" + WebRequest::EscapeSegment(collection) + "/" + WebRequest::EscapeSegment(id),
         json{{"fields", fields}}.dump(), true, [done = std::move(done)](const WebResponse& r) {
             // An empty `done` is allowed here and in PostEvents, for callers that do not wait for
             // the outcome. Operations that call `done` unchecked need a real callback, since
             // calling an empty std::function throws.
             if (done) done(r.ok());
         });
}

void OnlineServices::PostEvents(const json& events, Done done) {
    Call("POST", "/v1/events", json{{"events", events}}.dump(), true, [done = std::move(done)](const WebResponse& r) {
        if (done) done(r.ok());
    });
}

void OnlineServices::GetDocument(const std::string& collection, const std::string& id,
                                 std::function<void(bool, StoreDocument)> done) {
    Call("GET", "/v1/documents/" + WebRequest::EscapeSegment(collection) + "/" + WebRequest::EscapeSegment(id), "",
         false, [done = std::move(done)](const WebResponse& r) {
             // A document that does not exist reaches the caller as false, the same as a failed
             // request.
             Deliver<StoreDocument>("document", r, &ServicesAnswer::ReadDocument, done);
         });
}

void OnlineServices::QueryOrdered(const std::string& collection, const std::string& orderBy, int limit,
                                  std::function<void(bool, std::vector<StoreDocument>)> done) {
    // The order is fixed to descending, so a limit of 10 on a score field asks for the ten
    // highest.
    const std::string path = "/v1/documents/" + WebRequest::EscapeSegment(collection) +
                             "?order_by=" + WebRequest::EscapeSegment(orderBy) +
                             "&direction=desc&limit=" + std::to_string(limit);
    Call("GET", path, "", false, [done = std::move(done)](const WebResponse& r) {
        Deliver<std::vector<StoreDocument>>("document list", r, &ServicesAnswer::ReadDocumentList, done);
    });
}

json OnlineServices::TimestampField(const DateTime& utc) { return json{{"timestamp", kp::FormatIsoDate(utc)}}; }

void OnlineServices::ResetForTests() {
    // SignOut also raises the session number, so a sign-in answer left over from one test cannot
    // sign a user in during the next.
    SignOut();
    serverOverride.clear();
}
