#include "services/OnlineServices.h"


#include "core/GameManager.h"
#include "core/KpCipher.h"
#include "core/KpJson.h"
#include "core/TimeUtils.h"
#include "core/WebRequest.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/DeviceId.h"

using nlohmann::json;

namespace {
std::optional<json> BodyOf(const WebResponse& r) {
    json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

StoreDocument DocumentOf(const json& j) {
    StoreDocument d;
    if (auto it = j.find("id"); it != j.end() && it->is_string()) d.id = it->get<std::string>();
    if (auto it = j.find("fields"); it != j.end() && it->is_object()) d.fields = *it;
    return d;
}

SavedGameHandle HandleOf(const json& j) {
    SavedGameHandle h;
    h.exists = true;
    h.name = j.value("name", "");
    h.playTimeMs = j.value("play_time_ms", int64_t{0});
    h.modified = j.value("modified", "");
    h.size = j.value("size", int64_t{0});
    return h;
}
}  // namespace

std::string OnlineServices::Server() {
    if (!serverOverride.empty()) return serverOverride;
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

void OnlineServices::FailSoon(std::function<void()> fail) { GameManager::CallAtMainThread(std::move(fail)); }

void OnlineServices::Call(const std::string& method, const std::string& path, const std::string& body, bool auth,
                          std::function<void(const WebResponse&)> done) {
    const std::string server = Server();
    if (server.empty()) {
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
    if (auth && !token_.empty()) call.headers.push_back("Authorization: Bearer " + token_);
    WebRequestOptions options;
    options.connectTimeoutMs = 3000;
    options.timeoutMs = 10000;
    options.maxBodyBytes = 4u * 1024 * 1024;
    WebRequest::Send(std::move(call), options, [done = std::move(done), method, path](WebResponse r) {
        if (r.transferOk) TimeUtils::SyncFromServicesDate(r.Header("date"));
        if (!r.ok() && r.status != 404) LOG_DEBUG("online services: {} {} failed ({})", method, path, r.Describe());
        done(r);
    });
}

void OnlineServices::CheckHealth(std::function<void(std::string)> done) {
    Call("GET", "/v1/health", "", false, [done = std::move(done)](const WebResponse& r) {
        if (!r.ok()) return done(r.transferOk ? "HTTP " + std::to_string(r.status) : "unavailable");
        auto body = BodyOf(r);
        done(body && body->value("status", "") == "ok" ? "ok" : "unreadable health answer");
    });
}

namespace {
json DeviceBody() {
    json body = {{"device_id", DeviceId::deviceUniqueIdentifier()}};
    if (PlayerPrefs::IsOpen() && PlayerPrefs::HasKey(OnlineServices::kSecretKey))
        body["device_secret"] = PlayerPrefs::GetString(OnlineServices::kSecretKey);
    return body;
}
}  // namespace

bool OnlineServices::TakeSignIn(const WebResponse& r) {
    auto answer = r.ok() ? BodyOf(r) : std::nullopt;
    if (!answer || !(*answer)["token"].is_string() || !(*answer)["player_id"].is_string()) return false;
    if (auto secret = answer->find("device_secret"); secret != answer->end() && secret->is_string())
        PlayerPrefs::SetString(kSecretKey, secret->get<std::string>());
    token_ = (*answer)["token"].get<std::string>();
    playerId_ = (*answer)["player_id"].get<std::string>();
    displayName_ = answer->value("display_name", playerId_);
    LOG_INFO("game service: signed in as {}", displayName_);
    return true;
}

void OnlineServices::Authenticate(Done done) {
    const uint64_t session = session_;
    Call("POST", "/v1/auth/device", DeviceBody().dump(), false, [done = std::move(done), session](const WebResponse& r) {
        if (session != session_) return done(false);
        if (!TakeSignIn(r)) {
            if (r.transferOk) LOG_WARN("game service: sign-in refused ({}: {})", r.Describe(), r.body.substr(0, 200));
            return done(false);
        }
        done(true);
    });
}

void OnlineServices::RequestLinkCode(std::function<void(bool, LinkCode)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("POST", "/v1/players/me/link-code", "", true, [done = std::move(done)](const WebResponse& r) {
        auto body = r.ok() ? BodyOf(r) : std::nullopt;
        if (!body || !(*body)["code"].is_string()) return done(false, {});
        done(true, LinkCode{(*body)["code"].get<std::string>(), body->value("valid_seconds", int64_t{0})});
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
        if (r.transferOk && r.status == 401 && r.body.find("bad_link_code") != std::string::npos)
            return done(LinkResult::Refused);
        done(LinkResult::Failed);
    });
}

void OnlineServices::SignOut() {
    token_.clear();
    playerId_.clear();
    displayName_.clear();
    ++session_;
}

void OnlineServices::ReportAchievementProgress(const std::string& id, int percent, Done done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false); });
    Call("POST", "/v1/achievements/" + WebRequest::EscapeSegment(id), json{{"percent", percent}}.dump(), true,
         [done = std::move(done)](const WebResponse& r) { done(r.ok()); });
}

void OnlineServices::ReportLeaderboardScore(int64_t score, const std::string& id, Done done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false); });
    Call("POST", "/v1/leaderboards/" + WebRequest::EscapeSegment(id) + "/scores", json{{"score", score}}.dump(), true,
         [done = std::move(done)](const WebResponse& r) { done(r.ok()); });
}

void OnlineServices::OpenSavedGame(const std::string& name, std::function<void(bool, SavedGameHandle)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("GET", "/v1/saves/" + WebRequest::EscapeSegment(name), "", true,
         [done = std::move(done), name](const WebResponse& r) {
             if (r.transferOk && r.status == 404) {
                 SavedGameHandle fresh;
                 fresh.name = name;
                 return done(true, fresh);
             }
             auto body = r.ok() ? BodyOf(r) : std::nullopt;
             if (!body) return done(false, {});
             SavedGameHandle h = HandleOf(*body);
             auto data = KpCipher::Base64Decode(body->value("data", ""));
             if (!data) return done(false, {});
             h.data = std::move(*data);
             done(true, std::move(h));
         });
}

void OnlineServices::ReadSavedGame(const SavedGameHandle& handle, std::function<void(bool, std::string)> done) {
    // The open answer already carried the bytes.
    FailSoon([done = std::move(done), data = handle.data] { done(true, data); });
}

void OnlineServices::CommitSavedGame(const SavedGameHandle& handle, const std::string& bytes, Done done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false); });
    json body = {{"data", KpCipher::Base64Encode(bytes)}, {"play_time_ms", handle.playTimeMs}};
    Call("PUT", "/v1/saves/" + WebRequest::EscapeSegment(handle.name), body.dump(), true,
         [done = std::move(done)](const WebResponse& r) { done(r.ok()); });
}

void OnlineServices::ListSavedGames(std::function<void(bool, std::vector<SavedGameHandle>)> done) {
    if (!LocalUserAuthenticated()) return FailSoon([done = std::move(done)] { done(false, {}); });
    Call("GET", "/v1/saves", "", true, [done = std::move(done)](const WebResponse& r) {
        auto body = r.ok() ? BodyOf(r) : std::nullopt;
        if (!body || !(*body)["saves"].is_array()) return done(false, {});
        std::vector<SavedGameHandle> list;
        for (const json& s : (*body)["saves"])
            if (s.is_object()) list.push_back(HandleOf(s));
        done(true, std::move(list));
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
             auto body = r.ok() ? BodyOf(r) : std::nullopt;
             if (!body) return done(false, {});
             done(true, DocumentOf(*body));
         });
}

void OnlineServices::QueryOrdered(const std::string& collection, const std::string& orderBy, int limit,
                                  std::function<void(bool, std::vector<StoreDocument>)> done) {
    const std::string path = "/v1/documents/" + WebRequest::EscapeSegment(collection) +
                             "?order_by=" + WebRequest::EscapeSegment(orderBy) +
                             "&direction=desc&limit=" + std::to_string(limit);
    Call("GET", path, "", false, [done = std::move(done)](const WebResponse& r) {
        auto body = r.ok() ? BodyOf(r) : std::nullopt;
        if (!body || !(*body)["documents"].is_array()) return done(false, {});
        std::vector<StoreDocument> list;
        for (const json& d : (*body)["documents"])
            if (d.is_object()) list.push_back(DocumentOf(d));
        done(true, std::move(list));
    });
}

std::optional<std::string> OnlineServices::FieldText(const json& typed) {
    if (!typed.is_object() || typed.size() != 1) return std::nullopt;
    const json& v = typed.begin().value();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    return std::nullopt;
}

std::optional<DateTime> OnlineServices::FieldTimestamp(const json& typed) {
    if (!typed.is_object() || typed.size() != 1 || !typed.contains("timestamp") || !typed["timestamp"].is_string())
        return std::nullopt;
    auto when = kp::ParseIsoDate(typed["timestamp"].get<std::string>());
    if (!when) return std::nullopt;
    return when->ToUniversalTime();
}

json OnlineServices::TimestampField(const DateTime& utc) { return json{{"timestamp", kp::FormatIsoDate(utc)}}; }

void OnlineServices::ResetForTests() {
    SignOut();
    serverOverride.clear();
}
