// The routes: who may call what (on each engine), sign-in, validation, limits and faults.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "AnswerCache.h"
#include "Crypto.h"
#include "ServerTestSupport.h"
#include "SqlStore.h"
#include "Timestamp.h"
#include "VerificationQueue.h"
#include "core/KpCipher.h"
#include "core/LinkCodeText.h"

using nlohmann::json;

namespace {
// Drives the routes in process through TestApi and checks status, body and headers, and in several
// tests looks into the store beneath to see what was really kept. AuthMatrix sends one table of
// requests as six kinds of caller on both engines; the ApiTest cases go deeper into sign-in,
// validation, limits and faults on sqlite. Who is the shared index: names, tokens and expected
// statuses must all follow its order, with kWhoCount as their size. Time comes from the test
// clock, in milliseconds, which tests move by hand instead of waiting.
enum Who { None, Malformed, Expired, Other, Own, Admin, kWhoCount };
// The names label failures and also serve as the nick in the rank bodies, which is how the final
// check can tell whose write was kept.
const char* kWhoNames[] = {"none", "malformed", "expired", "other", "own", "admin"};

// The bodies "rank" and "version" are markers that the test swaps for real documents built per
// caller; other bodies are sent as they stand.
struct MatrixRow {
    const char* method;
    const char* path;  // {A} is the own player's id
    const char* body;  // {who} is the caller's name
    // One status per caller in the order of Who, so {200, 401, 401, 200, 200, 200} means that no
    // token is fine but a malformed or expired one is still refused.
    int expected[kWhoCount];
};

// Rows run in order, callers left to right; later rows may rely on earlier ones.
const MatrixRow kMatrix[] = {
    {"GET", "/v1/health", "", {200, 200, 200, 200, 200, 200}},
    {"GET", "/v1/players/me", "", {401, 401, 401, 200, 200, 403}},
    {"GET", "/v1/achievements", "", {401, 401, 401, 200, 200, 403}},
    {"POST", "/v1/achievements/skyhop_ach_01", R"({"percent":50})", {401, 401, 401, 200, 200, 403}},
    // Players' scores come only from verified runs; the operator may still set one.
    {"POST", "/v1/leaderboards/skyhop_lb_best/scores", R"({"score":5,"player_id":"{A}"})",
     {401, 401, 401, 403, 403, 200}},
    {"POST", "/v1/leaderboards/skyhop_lb_best/runs", "run", {401, 401, 401, 202, 202, 403}},
    {"GET", "/v1/runs/{S}", "", {401, 401, 401, 403, 200, 200}},
    {"GET", "/v1/leaderboards/skyhop_lb_best", "", {200, 401, 401, 200, 200, 200}},
    {"GET", "/v1/leaderboards/skyhop_lb_best/replays/{A}", "", {200, 401, 401, 200, 200, 200}},
    {"GET", "/v1/saves", "", {401, 401, 401, 200, 200, 403}},
    {"GET", "/v1/saves/game_save_name", "", {401, 401, 401, 404, 200, 403}},
    // The own slot holds a longer play time, so the own commit loses the conflict; the other
    // player writes their own, new slot.
    {"PUT",
     "/v1/saves/game_save_name",
     R"({"data":"e3dob30=","play_time_ms":1})",
     {401, 401, 401, 200, 409, 403}},
    {"GET", "/v1/documents/RANK/{A}", "", {200, 401, 401, 200, 200, 200}},
    {"PUT", "/v1/documents/RANK/{A}", "rank", {401, 401, 401, 403, 200, 200}},
    {"GET", "/v1/documents/RANK", "", {200, 401, 401, 200, 200, 200}},
    {"GET", "/v1/documents/Version/Version", "", {200, 401, 401, 200, 200, 200}},
    {"PUT", "/v1/documents/Version/Version", "version", {401, 401, 401, 403, 403, 200}},
    {"DELETE", "/v1/saves/game_save_name", "", {401, 401, 401, 200, 200, 403}},
    {"POST", "/v1/events", R"({"events":[{"id":"evt-0000001","name":"AppStart","at":1798000000000}]})",
     {401, 401, 401, 200, 200, 403}},
    {"POST", "/v1/players/me/link-code", "", {401, 401, 401, 201, 201, 403}},
    {"GET", "/v1/players/me/devices", "", {401, 401, 401, 200, 200, 403}},
    // Not the other player's device; the own player's only one.
    {"DELETE", "/v1/players/me/devices/device-own-0001", "", {401, 401, 401, 404, 409, 403}},
    // Open like the sign-in: any token is ignored, and a wrong code is refused for everyone.
    {"POST", "/v1/auth/link", R"({"device_id":"device-link-{who}","code":"ABCD-EFGH"})",
     {401, 401, 401, 401, 401, 401}},
    {"POST", "/v1/auth/device", R"({"device_id":"device-new-{who}"})", {201, 201, 201, 201, 201, 201}},
    {"GET", "/v1/health/live", "", {200, 200, 200, 200, 200, 200}},
    {"GET", "/metrics", "", {200, 401, 401, 200, 200, 200}},  // from loopback
    {"POST", "/v1/players/me/device-secret", "", {401, 401, 401, 200, 200, 403}},
    // The row above gave both players new secrets, which revoked the tokens they called with.
    {"DELETE", "/v1/players/me", "", {401, 401, 401, 401, 401, 403}},
};

class AuthMatrix : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        api = std::make_unique<TestApi>(**store, TestApiOptions(verifier));
        SeedVersionDocument(**store, *api->clock, "1.0.0");
    }
    TestVerifier verifier;
    std::unique_ptr<TestApi> api;
};

TEST_P(AuthMatrix, EveryRouteForEveryCaller) {
    auto own = api->SignIn("device-own-0001");
    auto other = api->SignIn("device-other-0002");
    ASSERT_EQ(
        api->Call("PUT", "/v1/saves/game_save_name", R"({"data":"b3du","play_time_ms":5000})", own.token)
            .status,
        200);
    ASSERT_EQ(api->Call("PUT", "/v1/documents/RANK/" + own.playerId, RankBody("Mine", 10), own.token).status,
              200);
    // A verified run of the own player, so its submission and replay can be read.
    ApiResponse run = api->Call("POST", "/v1/leaderboards/skyhop_lb_best/runs",
                                RunBody(TestReplay(own.playerId, 1, 300, 300), 1), own.token);
    ASSERT_EQ(run.status, 202) << run.body;
    VerificationQueue queue(**store, verifier, {}, [c = api->clock] { return c->load(); });
    ASSERT_TRUE(queue.VerifyOne());
    const std::string submission = std::to_string(json::parse(run.body)["submission"].get<int64_t>());
    const std::string tokens[kWhoCount] = {
        "",
        "not-a-token",
        TokenSigner(std::string(32, 'k')).Issue({own.playerId, "device-own-0001", 0, *api->clock / 1000 - 1}),
        other.token,
        own.token,
        TestApi::kAdminToken};

    for (const MatrixRow& row : kMatrix) {
        for (int who = 0; who < kWhoCount; ++who) {
            std::string path = row.path;
            if (size_t at = path.find("{A}"); at != std::string::npos) path.replace(at, 3, own.playerId);
            if (size_t at = path.find("{S}"); at != std::string::npos) path.replace(at, 3, submission);
            std::string body = row.body;
            if (size_t at = body.find("{A}"); at != std::string::npos) body.replace(at, 3, own.playerId);
            if (body == "run") {
                const std::string& id = who == Other ? other.playerId : own.playerId;
                body = RunBody(TestReplay(id, 100 + who, 400 + who, 400 + who), 100 + who);
            }
            if (body == "rank") body = RankBody(kWhoNames[who], 100 + who);
            if (size_t at = body.find("{who}"); at != std::string::npos) body.replace(at, 5, kWhoNames[who]);
            if (body == "version")
                body = json{{"fields", {{"Shop_Ad_Time", {{"integer", 100 + who}}}}}}.dump();
            std::string query = path == "/v1/documents/RANK" ? "order_by=Score" : "";
            ApiResponse r = api->Call(row.method, path, body, tokens[who], query);
            EXPECT_EQ(r.status, row.expected[who])
                << row.method << " " << row.path << " as " << kWhoNames[who] << ": " << r.body;
            EXPECT_EQ(r.body.find(own.token), std::string::npos);  // no answer echoes a token
        }
    }
    // Only the own player's and the operator's writes landed.
    EXPECT_EQ((*store)->GetRank(own.playerId)->nick, "admin");
    EXPECT_EQ((*store)->GetRank(other.playerId), std::nullopt);
    EXPECT_EQ(json::parse(*(*store)->GetDocument("Version", "Version")),
              json::parse(R"({"Shop_Ad_Time":{"integer":105}})"));
    EXPECT_FALSE((*store)->OpenSave(own.playerId, "game_save_name"));  // each deleted their own slot
    EXPECT_FALSE((*store)->OpenSave(other.playerId, "game_save_name"));
}

class EventsApi : public EngineTest {};

TEST_P(EventsApi, ARetriedBatchIsCountedOnceAndBadEventsAreLeftOut) {
    TestApi api(**store, TestApiOptions());
    auto a = api.SignIn("device-events-a"), b = api.SignIn("device-events-b");
    const int64_t day = *api.clock / 86'400'000;
    auto event = [&](const std::string& id, const std::string& name, int64_t dayOffset) {
        return json{{"id", id}, {"name", name}, {"params", {{"log_date", "261224"}}},
                    {"at", (day + dayOffset) * 86'400'000 + 1000}};
    };
    const json batch = {{"events", {event("id-00000001", "GameStart", 0), event("id-00000002", "GameStart", 0),
                                    event("id-00000003", "AppStart", -1), json{{"id", "x"}, {"name", "Bad"}},
                                    event("id-00000004", "Bad name!", 0)}}};
    ApiResponse first = api.Call("POST", "/v1/events", batch.dump(), a.token);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(json::parse(first.body), json::parse(R"({"stored":3,"duplicates":0,"rejected":2})"));
    ApiResponse retry = api.Call("POST", "/v1/events", batch.dump(), a.token);
    EXPECT_EQ(json::parse(retry.body)["stored"], 0) << "the same ids again are kept once";
    // Another player's ids are their own.
    EXPECT_EQ(json::parse(api.Call("POST", "/v1/events", batch.dump(), b.token).body)["stored"], 3);

    // Counted by the day the server took them: the event its game dated yesterday is today's.
    auto counts = (*store)->CountEvents((day - 1) * 86'400'000);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].day, day);
    EXPECT_EQ(counts[0].name, "AppStart");
    EXPECT_EQ(counts[0].count, 2);
    EXPECT_EQ(counts[1].name, "GameStart");
    EXPECT_EQ(counts[1].count, 4);
    *api.clock = (day + 1) * 86'400'000 + 1000;  // the next day, a batch dated a month back
    json late = {{"events", {event("id-00000009", "GameStart", -30)}}};
    ASSERT_EQ(json::parse(api.Call("POST", "/v1/events", late.dump(), a.token).body)["stored"], 1);
    counts = (*store)->CountEvents((day + 1) * 86'400'000);
    ASSERT_EQ(counts.size(), 1u) << "only the new day's";
    EXPECT_EQ(counts[0].day, day + 1);
    EXPECT_EQ(counts[0].count, 1);

    json tooMany = {{"events", json::array()}};
    for (int i = 0; i < 101; ++i) tooMany["events"].push_back(event("id-many-" + std::to_string(1000 + i), "E", 0));
    EXPECT_EQ(api.Call("POST", "/v1/events", tooMany.dump(), a.token).status, 400);
}

// The top lists keep their last answer until a commit; none may answer from before a write that
// was already answered, whichever way the write came (a player's route, the store's own calls as
// verification makes them, the operator's scores).
class TopListsApi : public EngineTest {};

TEST_P(TopListsApi, ATopListShowsEveryWriteAnsweredBeforeIt) {
    TestApi api{**store, TestApiOptions()};
    auto p = api.SignIn("device-top-0001");
    auto firstOf = [&](const std::string& path, const char* list, const std::string& query) {
        ApiResponse r = api.Call("GET", path, "", "", query);
        EXPECT_EQ(r.status, 200) << r.body;
        json entries = json::parse(r.body)[list];
        return entries.empty() ? json() : entries[0];
    };
    const std::string rank = "/v1/documents/RANK", board = "/v1/leaderboards/skyhop_lb_best";
    for (int round = 1; round <= 4; ++round) {
        (*store)->SetRank({p.playerId, "Top", 1000 * round, 1, 1});
        for (const char* limit : {"100", "1"})
            EXPECT_EQ(firstOf(rank, "documents", "order_by=Score&limit=" + std::string(limit))["fields"]["Score"]["integer"],
                      1000 * round)
                << round;
        const std::string nick = "Name" + std::to_string(round);
        ASSERT_EQ(api.Call("PUT", "/v1/documents/RANK/" + p.playerId, RankBody(nick, 1), p.token).status, 200);
        EXPECT_EQ(firstOf(rank, "documents", "order_by=Score&limit=100")["fields"]["Nick"]["string"], nick);

        const json score = {{"score", 50 * round}, {"player_id", p.playerId}};
        ASSERT_EQ(api.Call("POST", board + "/scores", score.dump(), TestApi::kAdminToken).status, 200);
        EXPECT_EQ(firstOf(board, "entries", "limit=10")["score"], 50 * round);
    }
    // Another process on the same database (the operator's `player delete` beside the server)
    // is not in this one's commit count; its change shows once a kept answer is a second old.
    auto operatorTool = OpenStore(store->url(), store->dir(), 1);
    ASSERT_TRUE(operatorTool->DeletePlayer(p.playerId));
    *api.clock += 1000;
    EXPECT_TRUE(firstOf(rank, "documents", "order_by=Score&limit=100").is_null());
    EXPECT_TRUE(firstOf(board, "entries", "limit=10").is_null());
}

INSTANTIATE_TEST_SUITE_P(Engines, TopListsApi, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Under a steady write load a commit lands between any two reads. Reads that wait while a list
// is rendered must take the next rendering together, not each make one in turn behind the others.
TEST(AnswerCacheTest, ReadsWaitingOnARenderingShareTheNextOne) {
    AnswerCache cache;
    std::atomic<uint64_t> count{0};
    std::mutex lookedMutex;
    std::set<std::thread::id> looked;
    auto commits = [&] {  // a commit between every two looks
        std::lock_guard<std::mutex> lock(lookedMutex);
        looked.insert(std::this_thread::get_id());
        return ++count;
    };
    auto lookers = [&] {
        std::lock_guard<std::mutex> lock(lookedMutex);
        return looked.size();
    };
    std::atomic<int> builds{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto build = [&] {
        if (builds.fetch_add(1) == 0) released.wait();  // the first rendering is slow
        return std::string("list");
    };
    constexpr int kReaders = 8;
    std::vector<std::thread> readers;
    readers.emplace_back([&] { EXPECT_EQ(cache.Get("RANK 100", commits, 0, build), "list"); });
    while (builds.load() == 0) std::this_thread::yield();
    for (int i = 1; i < kReaders; ++i)
        readers.emplace_back([&] { EXPECT_EQ(cache.Get("RANK 100", commits, 0, build), "list"); });
    // Every reader has looked at the count before the slow rendering ends.
    while (lookers() < kReaders) std::this_thread::yield();
    release.set_value();
    for (auto& t : readers) t.join();
    EXPECT_EQ(builds.load(), 2);
    // A commit since the kept rendering, or a second gone by, makes the next read render again.
    EXPECT_EQ(cache.Get("RANK 100", commits, 0, build), "list");
    EXPECT_EQ(builds.load(), 3);
    uint64_t frozen = count.load();
    auto still = [&] { return frozen; };
    EXPECT_EQ(cache.Get("RANK 100", still, 999, build), "list");
    EXPECT_EQ(builds.load(), 3);
    EXPECT_EQ(cache.Get("RANK 100", still, AnswerCache::kMaxAgeMs, build), "list");
    EXPECT_EQ(builds.load(), 4);
}

// A rendering that fails reaches its caller and keeps nothing: the next read renders afresh.
TEST(AnswerCacheTest, AFailedRenderingIsNotKept) {
    AnswerCache cache;
    auto commits = [] { return uint64_t{7}; };  // no commit meanwhile
    EXPECT_THROW(cache.Get("RANK 100", commits, 0, []() -> std::string { throw StoreError("gone"); }), StoreError);
    EXPECT_EQ(cache.Get("RANK 100", commits, 0, [] { return std::string("back"); }), "back");
    EXPECT_EQ(cache.Get("RANK 100", commits, 0, [] { return std::string("not again"); }), "back");
}

INSTANTIATE_TEST_SUITE_P(Engines, EventsApi, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// The engine name is the test parameter and, through the lambda, the suffix of the test name, so a
// failure shows which engine it came from.
INSTANTIATE_TEST_SUITE_P(Engines, AuthMatrix, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Linking a second device to a player with a one-time code, and taking a device off again.
class DeviceLinkApi : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        api = std::make_unique<TestApi>(**store, TestApiOptions());
    }
    std::string NewCode(const std::string& token) {
        ApiResponse r = api->Call("POST", "/v1/players/me/link-code", "", token);
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body).value("code", "");
    }
    ApiResponse Redeem(const std::string& code, const std::string& device, const std::string& secret = "") {
        json body = {{"code", code}, {"device_id", device}};
        if (!secret.empty()) body["device_secret"] = secret;
        return api->Call("POST", "/v1/auth/link", body.dump());
    }
    int Me(const std::string& token) { return api->Call("GET", "/v1/players/me", "", token).status; }
    std::unique_ptr<TestApi> api;
};

TEST_P(DeviceLinkApi, ASecondDeviceJoinsWithTheCodeOnceAndLeavesWhenRemoved) {
    auto a = api->SignIn("device-a-0001"), b = api->SignIn("device-b-0002");
    ApiResponse issued = api->Call("POST", "/v1/players/me/link-code", "", a.token);
    ASSERT_EQ(issued.status, 201);
    const json answer = json::parse(issued.body);
    const std::string code = answer["code"];
    EXPECT_EQ(code.size(), LinkCodeText::kLength);
    EXPECT_EQ(code.find_first_not_of(LinkCodeText::kAlphabet), std::string::npos) << code;
    EXPECT_EQ(answer["valid_seconds"], 600);
    EXPECT_EQ(answer["expires_at"], FormatTimestamp(*api->clock + 600'000));

    // Wrong, malformed and unknown codes, and a wrong device secret, link nothing.
    const ApiResponse wrong = Redeem("ZZZZZZZZ", "device-b-0002", b.secret);
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(Redeem("not a code!", "device-b-0002", b.secret).body, wrong.body);
    EXPECT_EQ(Redeem(code, "device-b-0002", "guess").status, 401);
    EXPECT_EQ(Redeem(code, "device-b-0002").status, 401) << "a known device needs its secret";

    // Typed as a person would (lower case, a dash) it links B to A; B's own player's token ends.
    std::string typed = code.substr(0, 4) + "-" + code.substr(4);
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ApiResponse linked = Redeem(typed, "device-b-0002", b.secret);
    ASSERT_EQ(linked.status, 200) << linked.body;
    const json asA = json::parse(linked.body);
    EXPECT_EQ(asA["player_id"], a.playerId);
    EXPECT_FALSE(asA.contains("device_secret")) << "B keeps its secret";
    EXPECT_EQ(Me(b.token), 401);
    EXPECT_EQ(Me(asA["token"]), 200);
    EXPECT_EQ(Redeem(code, "device-b-0002", b.secret).body, wrong.body) << "used once";
    // B's next sign-in with its own secret is A's player.
    ApiResponse again = api->Call("POST", "/v1/auth/device", json{{"device_id", "device-b-0002"}, {"device_secret", b.secret}}.dump());
    EXPECT_EQ(json::parse(again.body)["player_id"], a.playerId);

    // An expired code is refused as a wrong one; a device never seen joins with a new secret.
    const std::string late = NewCode(a.token);
    *api->clock += 600'000;
    EXPECT_EQ(Redeem(late, "device-c-0003").body, wrong.body);
    ApiResponse fresh = Redeem(NewCode(a.token), "device-c-0003");
    ASSERT_EQ(fresh.status, 200) << fresh.body;
    const json asC = json::parse(fresh.body);
    EXPECT_EQ(asC["player_id"], a.playerId);
    ASSERT_TRUE(asC.contains("device_secret"));

    // A's devices; removing B ends B's token, not A's; A keeps its last device.
    json devices = json::parse(api->Call("GET", "/v1/players/me/devices", "", a.token).body)["devices"];
    ASSERT_EQ(devices.size(), 3u) << devices;
    EXPECT_EQ(devices[0]["device_id"], "device-a-0001");
    EXPECT_TRUE(devices[0]["this_device"]);
    EXPECT_FALSE(devices[1]["this_device"]);
    EXPECT_EQ(api->Call("DELETE", "/v1/players/me/devices/device-b-0002", "", b.token).status, 401);
    EXPECT_EQ(api->Call("DELETE", "/v1/players/me/devices/device-b-0002", "", a.token).status, 200);
    EXPECT_EQ(Me(asA["token"]), 401);
    EXPECT_EQ(Me(a.token), 200);
    EXPECT_EQ(api->Call("DELETE", "/v1/players/me/devices/device-c-0003", "", asC["token"]).status, 200)
        << "a device may take itself off";
    EXPECT_EQ(api->Call("DELETE", "/v1/players/me/devices/device-a-0001", "", a.token).status, 409);
    // The removed device signs in as a new player of its own.
    EXPECT_EQ(api->Call("POST", "/v1/auth/device", json{{"device_id", "device-b-0002"}, {"device_secret", b.secret}}.dump()).status,
              201);
}

// With several devices: a secret reset on one replaces only that device's secret but ends every
// token of the player; deleting the player frees all their devices.
TEST_P(DeviceLinkApi, ASecretResetIsPerDeviceAndDeletionFreesEveryDevice) {
    auto a = api->SignIn("device-a-0001");
    ApiResponse linked = Redeem(NewCode(a.token), "device-c-0003");
    ASSERT_EQ(linked.status, 200) << linked.body;
    const json asC = json::parse(linked.body);
    auto signIn = [&](const std::string& device, const std::string& secret) {
        return api->Call("POST", "/v1/auth/device", json{{"device_id", device}, {"device_secret", secret}}.dump());
    };

    ApiResponse reset = api->Call("POST", "/v1/players/me/device-secret", "", asC["token"]);
    ASSERT_EQ(reset.status, 200) << reset.body;
    const json fresh = json::parse(reset.body);
    EXPECT_EQ(Me(a.token), 401) << "every token of the player ends";
    EXPECT_EQ(Me(asC["token"]), 401);
    EXPECT_EQ(Me(fresh["token"]), 200);
    EXPECT_EQ(signIn("device-c-0003", asC["device_secret"]).status, 401);
    EXPECT_EQ(signIn("device-c-0003", fresh["device_secret"]).status, 200);
    ApiResponse again = signIn("device-a-0001", a.secret);
    ASSERT_EQ(again.status, 200) << "the other device keeps its secret";
    const std::string aToken = json::parse(again.body)["token"];
    EXPECT_EQ(Me(aToken), 200);

    ASSERT_EQ(api->Call("DELETE", "/v1/players/me", "", aToken).status, 200);
    EXPECT_EQ(Me(fresh["token"]), 401);
    EXPECT_EQ(signIn("device-c-0003", fresh["device_secret"]).status, 201) << "a new player of its own";
    EXPECT_EQ(signIn("device-a-0001", a.secret).status, 201);
}

// Two instances on one database: each trusts the owner of a device it has read for a short
// while, yet a token of the device's new player works on the other at once.
TEST_P(DeviceLinkApi, ADeviceMovedOnAnotherInstanceTakesItsNewTokenAtOnce) {
    TestApi other{**store, TestApiOptions()};
    *other.clock = api->clock->load();
    auto a = api->SignIn("device-a-0001"), b = api->SignIn("device-b-0002");
    EXPECT_EQ(other.Call("GET", "/v1/players/me", "", b.token).status, 200);
    ApiResponse linked = Redeem(NewCode(a.token), "device-b-0002", b.secret);
    ASSERT_EQ(linked.status, 200) << linked.body;
    EXPECT_EQ(other.Call("GET", "/v1/players/me", "", json::parse(linked.body)["token"]).status, 200);
    *other.clock += 1000;  // the cache time of TestApiOptions
    EXPECT_EQ(other.Call("GET", "/v1/players/me", "", b.token).status, 401) << "the old player's token ends there too";
}

TEST_P(DeviceLinkApi, AskingAndGuessingAreRateLimited) {
    // Guesses from one address are limited whatever device they claim to be.
    auto guesses = [&](int from) {
        int refused = 0;
        while (refused < 30 && Redeem("ZZZZZZZZ", "device-guess-" + std::to_string(from + refused)).status == 401)
            ++refused;
        return refused;
    };
    EXPECT_EQ(guesses(1000), 10) << "the burst";
    ApiResponse limited = Redeem("ZZZZZZZZ", "device-guess-5000");
    EXPECT_EQ(limited.status, 429);
    ASSERT_FALSE(limited.headers.empty());
    EXPECT_EQ(limited.headers[0].first, "Retry-After");

    // A player asking for code after code waits too.
    *api->clock += 3600'000;
    auto a = api->SignIn("device-a-0001");
    int issued = 0;
    while (issued < 20 && api->Call("POST", "/v1/players/me/link-code", "", a.token).status == 201) ++issued;
    EXPECT_EQ(issued, 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeviceLinkApi, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Members are built in the order of declaration and destroyed in reverse, so the store must stay
// above the api that is made from it.
class ApiTest : public ::testing::Test {
protected:
    TestStore store{"sqlite"};
    TestApi api{*store, TestApiOptions()};
};

TEST_F(ApiTest, DeviceSignInCreatesOnceThenNeedsTheSecret) {
    ApiResponse first = api.Call("POST", "/v1/auth/device", R"({"device_id":"device-1234"})");
    ASSERT_EQ(first.status, 201);
    json j = json::parse(first.body);
    const std::string secret = j["device_secret"], id = j["player_id"];
    EXPECT_FALSE(j["display_name"].get<std::string>().empty());

    EXPECT_EQ(api.Call("POST", "/v1/auth/device", R"({"device_id":"device-1234"})").status, 401);
    EXPECT_EQ(
        api.Call("POST", "/v1/auth/device", R"({"device_id":"device-1234","device_secret":"guess"})").status,
        401);
    ApiResponse again = api.Call("POST", "/v1/auth/device",
                                 json{{"device_id", "device-1234"}, {"device_secret", secret}}.dump());
    ASSERT_EQ(again.status, 200);
    json k = json::parse(again.body);
    EXPECT_EQ(k["player_id"], id);
    EXPECT_FALSE(k.contains("device_secret"));  // handed out once only
    EXPECT_EQ(json::parse(api.Call("GET", "/v1/players/me", "", k["token"]).body)["player_id"], id);
    EXPECT_EQ((*store).FindPlayerByDevice("device-1234")->secretHash, crypto::Sha256Hex(secret));  // only its hash

    for (const char* bad :
         {R"({"device_id":"short"})", R"({"device_id":"has space 123"})", R"({"device_id":5})", R"([1])",
          "not json", R"({"device_id":"device-1234","device_secret":7})"})
        EXPECT_EQ(api.Call("POST", "/v1/auth/device", bad).status, 400) << bad;
}

// The clock moves by 24 hours and one second, 86,401,000 ms, between two identical calls, so the
// same token turns from 200 to 401 by its age alone.
TEST_F(ApiTest, TokensExpire) {
    auto p = api.SignIn("device-expiry");
    EXPECT_EQ(api.Call("GET", "/v1/players/me", "", p.token).status, 200);
    *api.clock += 24 * 3600 * 1000LL + 1000;
    EXPECT_EQ(api.Call("GET", "/v1/players/me", "", p.token).status, 401);
    std::string tampered = p.token;
    tampered[tampered.size() / 2] ^= 1;
    EXPECT_EQ(api.Call("GET", "/v1/players/me", "", tampered).status, 401);
}

// A token is the player's only at the generation it was issued in: a new device secret or a
// deletion ends every older token, on this instance at once and on another within its cache time.
TEST_F(ApiTest, TokensAreRevokedByASecretResetAndADeletion) {
    ApiOptions options = TestApiOptions();
    options.generationCacheMs = 1000;
    TestApi here(*store, options), there(*store, options);  // two instances on one store
    auto advance = [&](int64_t ms) {
        *here.clock += ms;
        *there.clock += ms;
    };
    auto p = here.SignIn("device-revoke");
    const std::string rank = "/v1/documents/RANK/" + p.playerId;
    EXPECT_EQ(there.Call("PUT", rank, RankBody("n", 1), p.token).status, 200);  // cached there now

    ApiResponse reset = here.Call("POST", "/v1/players/me/device-secret", "", p.token);
    ASSERT_EQ(reset.status, 200) << reset.body;
    json fresh = json::parse(reset.body);
    EXPECT_EQ(here.Call("PUT", rank, RankBody("n", 2), p.token).status, 401) << "at once where it was reset";
    EXPECT_EQ(there.Call("PUT", rank, RankBody("n", 3), p.token).status, 200) << "another instance trusts its cache";
    // …but a token newer than what it remembers makes it read again: the new token works there at once.
    EXPECT_EQ(there.Call("GET", "/v1/players/me", "", fresh["token"]).status, 200);
    EXPECT_EQ(there.Call("PUT", rank, RankBody("n", 3), p.token).status, 401) << "and the read ends the old one";
    advance(1000);
    EXPECT_EQ(there.Call("PUT", rank, RankBody("n", 4), p.token).status, 401) << "…for a second at most";
    EXPECT_EQ(there.Call("PUT", rank, RankBody("n", 5), fresh["token"]).status, 200);
    // Only the new secret signs the device in now, at the new generation.
    EXPECT_EQ(here.Call("POST", "/v1/auth/device", json{{"device_id", "device-revoke"}, {"device_secret", p.secret}}.dump())
                  .status,
              401);
    ApiResponse again = here.Call(
        "POST", "/v1/auth/device", json{{"device_id", "device-revoke"}, {"device_secret", fresh["device_secret"]}}.dump());
    ASSERT_EQ(again.status, 200);
    const std::string token = json::parse(again.body)["token"];
    EXPECT_EQ(there.Call("GET", "/v1/players/me", "", token).status, 200);

    ASSERT_EQ(here.Call("DELETE", "/v1/players/me", "", token).status, 200);
    EXPECT_FALSE((*store).FindPlayer(p.playerId));
    EXPECT_FALSE((*store).GetRank(p.playerId)) << "their data went with them";
    EXPECT_EQ(here.Call("PUT", rank, RankBody("n", 6), token).status, 401);
    advance(1000);
    EXPECT_EQ(there.Call("PUT", rank, RankBody("n", 7), token).status, 401);
    EXPECT_FALSE((*store).GetRank(p.playerId));
}

// Keys carry ids: a token signed by a key still held verifies, one whose key was retired does not.
TEST(TokenSignerTest, KeysRollOverByTheirIds) {
    const TokenKey oldKey{"k-old", std::string(32, 'o')}, newKey{"k-new", std::string(32, 'n')};
    TokenSigner before({oldKey}), during({newKey, oldKey}), after({newKey});
    const std::string issuedBefore = before.Issue({"p1", "d1", 3, 2000});
    auto claims = during.Verify(issuedBefore, 1000);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->playerId, "p1");
    EXPECT_EQ(claims->deviceId, "d1");
    EXPECT_EQ(claims->generation, 3);
    EXPECT_FALSE(after.Verify(issuedBefore, 1000));
    const std::string issuedDuring = during.Issue({"p1", "d1", 3, 2000});
    EXPECT_EQ(after.Verify(issuedDuring, 1000)->playerId, "p1");
    EXPECT_FALSE(after.Verify(issuedDuring, 2000)) << "expired";
    // A token naming the key it was signed by cannot be passed off as another key's; correctly
    // signed payloads of the earlier layouts (no device, or no key and generation) are refused.
    auto signedBy = [](const TokenKey& key, const std::string& payload) {
        return crypto::Base64Url(payload) + "." + crypto::Base64Url(crypto::HmacSha256(key.secret, payload));
    };
    for (const auto& [key, payload] : std::vector<std::pair<TokenKey, std::string>>{
             {oldKey, "v3|k-new|p1|d1|3|2000"},
             {newKey, "v2|k-new|p1|3|2000"},
             {newKey, "v2|p1|d1|2000"},
             {newKey, "v3|k-new|p1||3|2000"},
             {newKey, "v3|k-new|p1|d1|3|2000|x"}})
        EXPECT_FALSE(during.Verify(signedBy(key, payload), 1000)) << payload;
    EXPECT_TRUE(during.Verify(signedBy(newKey, "v3|k-new|p1|d1|3|2000"), 1000));
}

TEST_F(ApiTest, RankDocumentsAreValidated) {
    auto p = api.SignIn("device-rank");
    const std::string path = "/v1/documents/RANK/" + p.playerId;
    const std::string nick32(32, 'n'), nick33(33, 'n');
    std::string hangul32;
    for (int i = 0; i < 32; ++i) hangul32 += "\xea\xb0\x80";  // 가: three bytes, one character
    struct Case {
        std::string body;
        int status;
    };
    const Case cases[] = {
        {RankBody(nick32, 1), 200},
        {RankBody(hangul32, 1), 200},
        {RankBody(nick33, 1), 400},
        {RankBody("", 1), 400},
        {RankBody("tab\there", 1), 400},
        {RankBody("n", -1), 400},
        {RankBody("n", 2147483648LL), 400},
        {RankBody("n", 1, "2026-13-01T00:00:00Z"), 400},
        {RankBody("n", 1, "2026-12-01T10:00:00"), 400},  // no zone
        {RankBody("n", 1, "2026-12-01T19:00:00+09:00"), 400},  // UTC only
        {RankBody("n", 1, "Tuesday"), 400},
        {RankBody("n", 1, "2036-01-01T00:00:00Z"), 400},  // years ahead of the clock
        {RankBody("n", 1, "2019-12-31T23:59:59Z"), 400},
        {RankBody("n", 1, "2026-12-01T10:00:00Z", -3), 400},
        {R"({"fields":{"Nick":{"string":"n"},"Score":{"string":"5"},"Date":{"timestamp":"2026-12-01T10:00:00Z"},"Icon":{"integer":1}}})",
         400},
        {R"({"fields":{"Nick":{"string":"n"},"Score":{"integer":5},"Date":{"timestamp":"2026-12-01T10:00:00Z"}}})",
         400},
        {R"({"fields":{"Nick":{"string":"n"},"Score":{"integer":5},"Date":{"timestamp":"2026-12-01T10:00:00Z"},"Icon":{"integer":1},"Extra":{"integer":1}}})",
         400},
        {R"({"fields":{"Nick":{"string":"n"},"Score":{"integer":5.5},"Date":{"timestamp":"2026-12-01T10:00:00Z"},"Icon":{"integer":1}}})",
         400},
        {R"({"fields":[[[[[[[[[[[]]]]]]]]]]]})", 400},
        {"{\"fields\":", 400},
    };
    for (const Case& c : cases) {
        auto before = (*store).GetRank(p.playerId);
        ApiResponse r = api.Call("PUT", path, c.body, p.token);
        EXPECT_EQ(r.status, c.status) << c.body << " -> " << r.body;
        if (c.status != 200) {
            auto after = (*store).GetRank(p.playerId);
            EXPECT_EQ(after.has_value(), before.has_value());
            if (after && before) {
                EXPECT_EQ(after->nick, before->nick);
            }
        }
    }
    EXPECT_EQ((*store).GetRank(p.playerId)->dateMs, *ParseTimestamp("2026-12-01T10:00:00Z"));
}

// The ranking answers are written as text; they must be the bytes the json objects dump to,
// whatever the names hold (quotes, controls, non-ASCII, bytes that are not UTF-8).
TEST(RankingText, MatchesTheJsonItReplaces) {
    auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
    const std::string names[] = {"Hopper123456", "", "a\"b\\c", "tab\tline\n\x01\x1f\x7f", "\xea\xb0\x80\xe2\x80\xae",
                                 "bad\xff\xc3", "\xf0\x9f\x90\xb8 frog"};
    std::vector<RankRow> ranks;
    std::vector<ScoreRow> scores;
    json documents = json::array(), entries = json::array();
    int32_t n = 0;
    for (const std::string& name : names) {
        const RankRow r{"p" + name, name, 2147483647 - n, 1798000000123LL + n, n};
        ranks.push_back(r);
        const json doc = {{"collection", "RANK"},
                          {"id", r.playerId},
                          {"fields",
                           {{"Nick", {{"string", r.nick}}},
                            {"Score", {{"integer", r.score}}},
                            {"Date", {{"timestamp", FormatTimestamp(r.dateMs)}}},
                            {"Icon", {{"integer", r.icon}}}}}};
        EXPECT_EQ(RankDocumentText(r), dump(doc)) << name;
        documents.push_back(doc);
        scores.push_back({name + "id", name, INT64_MAX - n, 0});
        entries.push_back({{"rank", ++n}, {"player_id", name + "id"}, {"display_name", name}, {"score", INT64_MAX - n + 1}});
    }
    EXPECT_EQ(RankDocumentsText(ranks), dump({{"documents", documents}}));
    EXPECT_EQ(RankDocumentsText({}), dump({{"documents", json::array()}}));
    EXPECT_EQ(TopScoresText("skyhop_lb_best", scores), dump({{"leaderboard", "skyhop_lb_best"}, {"entries", entries}}));
    EXPECT_EQ(TopScoresText("b", {}), dump({{"leaderboard", "b"}, {"entries", json::array()}}));
}

// Text that passes the shape checks but would show wrongly, store something else than was sent,
// or be read differently by another parser.
TEST_F(ApiTest, StrictInputIsRefused) {
    auto p = api.SignIn("device-strict");
    const std::string rank = "/v1/documents/RANK/" + p.playerId;
    struct Nick {
        const char* text;
        const char* stored;  // nullptr: refused
    };
    const Nick nicks[] = {
        {"  Hopper  ", "Hopper"},                       // trimmed, then judged
        {"\xe2\x80\x83Hop\xc2\xa0per", "Hop\xc2\xa0per"},  // an em space ahead goes; one inside stays
        {"\xe2\x80\xae" "evil", nullptr},                    // right-to-left override
        {"a\xe2\x81\xa6" "b", nullptr},                      // left-to-right isolate
        {"\xe2\x80\x8b\xe2\x80\x8b", nullptr},              // zero-width spaces only
        {"   ", nullptr},
        {"\xc2\x85" "next", nullptr},                       // C1 control
        {"line\xe2\x80\xa8" "break", nullptr},               // line separator
        {"\xef\xbb\xbf" "bom", nullptr},                     // byte-order mark
        {"odd\xef\xbf\xbf", nullptr},                     // noncharacter U+FFFF
        {"odd\xef\xb7\x90", nullptr},                     // noncharacter U+FDD0
    };
    for (const Nick& n : nicks) {
        ApiResponse r = api.Call("PUT", rank, RankBody(n.text, 1), p.token);
        EXPECT_EQ(r.status, n.stored ? 200 : 400) << n.text << " -> " << r.body;
        if (n.stored) {
            EXPECT_EQ((*store).GetRank(p.playerId)->nick, n.stored);
        }
    }

    // A key given twice is refused, whichever of the two a reader would keep.
    const std::string scores = "/v1/leaderboards/skyhop_lb_best/scores";
    const std::string owner = R"("player_id":")" + p.playerId + R"(")";
    EXPECT_EQ(api.Call("POST", scores, R"({"score":1,"score":4242,)" + owner + "}", TestApi::kAdminToken).status, 400);
    ApiResponse twice = api.Call(
        "PUT", rank,
        R"({"fields":{"Nick":{"string":"a"},"Nick":{"string":"b"},"Score":{"integer":5},"Date":{"timestamp":"2026-12-01T10:00:00Z"},"Icon":{"integer":1}}})",
        p.token);
    EXPECT_EQ(json::parse(twice.body)["error"]["code"], "bad_json");
    EXPECT_EQ(api.Call("POST", scores, R"({"score":7,"other":{"a":1,"a":2},)" + owner + "}", TestApi::kAdminToken).status,
              400);
    EXPECT_EQ(api.Call("POST", scores, R"({"score":7,"x":[{"a":1},{"a":2}],)" + owner + "}", TestApi::kAdminToken).status,
              200);  // the same key in two objects is fine

    // Real calendar dates, in UTC; the game's own seven-digit fraction is taken.
    for (const char* date : {"2026-02-30T00:00:00Z", "2026-04-31T12:00:00Z", "2025-02-29T00:00:00Z",
                             "2026-12-01T10:00:00+01:00", "2026-12-01 10:00:00Z", "2026-12-01T10:00Z",
                             "2026-12-01T10:00:00.Z", "2026-12-01T10:00:00.12345678Z"})
        EXPECT_EQ(api.Call("PUT", rank, RankBody("n", 1, date), p.token).status, 400) << date;
    for (const char* date : {"2024-02-29T23:59:59Z", "2026-12-01T10:00:00.1234567Z", "2026-12-01T10:00:00.5Z"})
        EXPECT_EQ(api.Call("PUT", rank, RankBody("n", 1, date), p.token).status, 200) << date;
    EXPECT_EQ((*store).GetRank(p.playerId)->dateMs, *ParseTimestamp("2026-12-01T10:00:00Z") + 500);

    // Save slots are names, not path steps.
    const std::string save = R"({"data":"e30=","play_time_ms":1})";
    for (const char* name : {".", "..", "..."}) {
        EXPECT_EQ(api.Call("PUT", std::string("/v1/saves/") + name, save, p.token).status, 400) << name;
        EXPECT_EQ(api.Call("GET", std::string("/v1/saves/") + name, "", p.token).status, 400) << name;
    }
    EXPECT_EQ(api.Call("PUT", "/v1/saves/.hidden", save, p.token).status, 200);
    // Names hold ASCII letters, digits and their few marks, within their length (a NUL too is refused).
    const std::pair<std::string, int> slots[] = {
        {std::string(64, 's'), 200}, {std::string(65, 's'), 400}, {std::string("a\0b", 3), 400},
        {"caf\xc3\xa9", 400},         {"a b", 400},                 {"a:b", 400},
        {"a-b_c.D9", 200}};
    for (const auto& [name, status] : slots)
        EXPECT_EQ(api.Call("PUT", "/v1/saves/" + name, save, p.token).status, status) << name;

    // An error naming a field cuts its name between characters, never inside one.
    std::string field(63, 'f');
    field += "\xea\xb0\x80";  // three bytes across byte 64
    ApiResponse cut = api.Call(
        "PUT", rank,
        json{{"fields", {{field, {{"integer", 1}}}, {"Score", {{"integer", 5}}}, {"Date", {{"timestamp", "2026-12-01T10:00:00Z"}}},
                         {"Icon", {{"integer", 1}}}}}}
            .dump(),
        p.token);
    EXPECT_EQ(cut.status, 400) << cut.body;
    EXPECT_NE(cut.body.find(std::string(63, 'f') + " is unknown"), std::string::npos) << cut.body;
}

TEST_F(ApiTest, LimitsOnBodiesSavesAndQueries) {
    auto p = api.SignIn("device-limits");
    std::string big = json{{"percent", 1}, {"pad", std::string(Api::kMaxJsonBody, 'x')}}.dump();
    EXPECT_EQ(api.Call("POST", "/v1/achievements/skyhop_ach_01", big, p.token).status, 413);
    std::string tooBig(Api::kMaxSaveBytes + 1, 's');
    std::string body = json{{"data", KpCipher::Base64Encode(tooBig)}, {"play_time_ms", 1}}.dump();
    EXPECT_EQ(api.Call("PUT", "/v1/saves/game_save_name", body, p.token).status, 413);
    std::string fits(Api::kMaxSaveBytes, 's');
    body = json{{"data", KpCipher::Base64Encode(fits)}, {"play_time_ms", 1}}.dump();
    EXPECT_EQ(api.Call("PUT", "/v1/saves/game_save_name", body, p.token).status, 200);
    EXPECT_EQ((*store).OpenSave(p.playerId, "game_save_name")->data.size(), Api::kMaxSaveBytes);

    EXPECT_EQ(api.Call("POST", "/v1/achievements/nope", R"({"percent":1})", p.token).status, 404);
    EXPECT_EQ(api.Call("POST", "/v1/achievements/skyhop_ach_01", R"({"percent":101})", p.token).status, 400);
    EXPECT_EQ(api.Call("POST", "/v1/leaderboards/nope/scores", R"({"score":1})", p.token).status, 404);
    EXPECT_EQ(api.Call("POST", "/v1/leaderboards/skyhop_lb_best/scores", R"({"score":18446744073709551615})",
                       TestApi::kAdminToken)
                  .status,
              400);
    EXPECT_EQ(api.Call("GET", "/v1/documents/RANK", "", "", "order_by=Score&limit=101").status, 400);
    EXPECT_EQ(api.Call("GET", "/v1/documents/RANK", "", "", "order_by=Nick").status, 400);
    EXPECT_EQ(api.Call("GET", "/v1/documents/Secrets/x").status, 404);
    EXPECT_EQ(api.Call("GET", "/v1/documents/RANK/\xc3\x28").status, 400);  // PostgreSQL refuses bad UTF-8
    EXPECT_EQ(api.Call("PATCH", "/v1/saves/game_save_name", "", p.token).status, 405);
    EXPECT_EQ(api.Call("GET", "/v2/health").status, 404);
}

// With one call per second and a burst of two, the first two calls pass and the third must wait
// one second. Sign-in does not use up the player's burst, or the second call would already fail.
// No real time passes, so the outcome doesn't hang on the speed of the machine.
TEST_F(ApiTest, RateLimitsAnswerRetryAfter) {
    ApiOptions options = TestApiOptions();
    options.playerPerSecond = 1;
    options.playerBurst = 2;
    TestApi limited(*store, options);
    auto p = limited.SignIn("device-rate");
    EXPECT_EQ(limited.Call("GET", "/v1/players/me", "", p.token).status, 200);
    EXPECT_EQ(limited.Call("GET", "/v1/players/me", "", p.token).status, 200);
    ApiResponse r = limited.Call("GET", "/v1/players/me", "", p.token);
    EXPECT_EQ(r.status, 429);
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Retry-After", "1"}));
    *limited.clock += 1000;
    EXPECT_EQ(limited.Call("GET", "/v1/players/me", "", p.token).status, 200);

    // Starts again from the defaults so that the tight player limits don't carry over. At half a
    // call per second one new call takes two seconds to earn, hence the "2" below.
    options = TestApiOptions();
    options.addressPerSecond = 0.5;
    options.addressBurst = 1;
    TestApi byAddress(*store, options);
    EXPECT_EQ(byAddress.Call("GET", "/v1/health").status, 200);
    ApiResponse second = byAddress.Call("GET", "/v1/health");
    EXPECT_EQ(second.status, 429);
    EXPECT_EQ(second.headers.at(0).second, "2");
}

TEST_F(ApiTest, StorageFaultsAreUniform503s) {
    FaultyStore faulty(*store);
    TestApi over(faulty, TestApiOptions());
    auto p = over.SignIn("device-fault");
    faulty.failing = true;
    ApiResponse r = over.Call("PUT", "/v1/documents/RANK/" + p.playerId, RankBody("n", 1), p.token);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(json::parse(r.body)["error"]["code"], "storage_unavailable");
    EXPECT_EQ(r.body.find("injected"), std::string::npos);  // internals stay in the log
    faulty.failing = false;
    EXPECT_FALSE((*store).GetRank(p.playerId));

    faulty.busy = true;  // a timeout: the same 503, named apart, with a time to come back
    r = over.Call("PUT", "/v1/documents/RANK/" + p.playerId, RankBody("n", 1), p.token);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(json::parse(r.body)["error"]["code"], "storage_busy");
    EXPECT_EQ(r.headers.at(0), (std::pair<std::string, std::string>{"Retry-After", "1"}));
}

TEST_F(ApiTest, ReadinessFollowsStorageAndLivenessDoesNot) {
    FaultyStore faulty(*store);
    TestApi over(faulty, TestApiOptions());
    EXPECT_EQ(over.Call("GET", "/v1/health").status, 200);
    faulty.failing = true;
    EXPECT_EQ(over.Call("GET", "/v1/health").status, 200) << "the answer is kept a second";
    *over.clock += 1000;
    ApiResponse ready = over.Call("GET", "/v1/health");
    EXPECT_EQ(ready.status, 503);
    EXPECT_EQ(json::parse(ready.body)["status"], "not_ready");
    EXPECT_EQ(over.Call("GET", "/v1/health/live").status, 200);
    faulty.failing = false;
    *over.clock += 1000;
    EXPECT_EQ(over.Call("GET", "/v1/health").status, 200);
}

// The requests the event loop answers itself: exactly those that need no storage, answered as a
// worker would answer them, even while storage fails.
TEST_F(ApiTest, AnswersAtOnceOnlyWhatNeedsNoStorage) {
    auto p = api.SignIn("device-at-once");
    struct Case {
        const char* method;
        const char* path;
        bool withToken;
        bool atOnce;
    };
    const Case cases[] = {
        {"GET", "/v1/health/live", false, true}, {"GET", "/metrics", false, true},
        {"GET", "/v1/health/live", true, false},  // a token is looked up
        {"GET", "/metrics", true, false},         {"GET", "/v1/health", false, false},
        {"POST", "/v1/health/live", false, false}, {"HEAD", "/metrics", false, false},
        {"GET", "/v1/health/live/", false, false}, {"GET", "/v1/documents/RANK", false, false},
    };
    for (const Case& c : cases) {
        const ApiRequest request{c.method, c.path, {}, c.withToken ? "Bearer " + p.token : "", "", "127.0.0.1", {}};
        EXPECT_EQ(Api::AnswersAtOnce(request), c.atOnce) << c.method << " " << c.path;
    }
    FaultyStore faulty(*store);
    TestApi over(faulty, TestApiOptions());
    for (const char* remote : {"127.0.0.1", "203.0.113.9"}) {
        over.remoteAddr = remote;
        for (const char* path : {"/v1/health/live", "/metrics"}) {
            faulty.failing = false;
            const ApiResponse working = over.Call("GET", path);
            faulty.failing = true;
            const ApiResponse failing = over.Call("GET", path);
            EXPECT_EQ(failing.status, working.status) << path << " from " << remote;
            if (std::string(path) != "/metrics") {
                EXPECT_EQ(failing.body, working.body);  // the figures move on
            }
            EXPECT_EQ(failing.headers, working.headers);
        }
    }
}

TEST_F(ApiTest, MetricsCountRoutesForLoopbackOrTheOperator) {
    auto p = api.SignIn("device-metrics");
    api.Call("GET", "/v1/saves/one", "", p.token);
    api.Call("GET", "/v1/saves/two", "", p.token);
    api.Call("GET", "/no/such/route");
    ApiResponse m = api.Call("GET", "/metrics");
    ASSERT_EQ(m.status, 200);
    EXPECT_EQ(m.headers.at(0).second, "text/plain; version=0.0.4");
    for (const char* line : {"skyhop_requests_total{route=\"GET /v1/saves/:name\",status=\"404\"} 2\n",
                             "skyhop_requests_total{route=\"POST /v1/auth/device\",status=\"201\"} 1\n",
                             "skyhop_requests_total{route=\"unmatched\",status=\"404\"} 1\n",
                             "skyhop_request_duration_seconds_count{route=\"GET /v1/saves/:name\"} 2\n",
                             "skyhop_request_duration_seconds_bucket{route=\"GET /v1/saves/:name\",le=\"+Inf\"} 2\n",
                             "skyhop_storage_errors_total{kind=\"busy\"} 0\n", "# TYPE skyhop_open_connections gauge\n"})
        EXPECT_NE(m.body.find(line), std::string::npos) << line << m.body;
    EXPECT_EQ(m.body.find("/v1/saves/one"), std::string::npos) << "paths callers made up are not labels";

    api.remoteAddr = "203.0.113.9";  // from elsewhere only the operator reads them
    EXPECT_EQ(api.Call("GET", "/metrics").status, 401);
    EXPECT_EQ(api.Call("GET", "/metrics", "", p.token).status, 403);
    EXPECT_EQ(api.Call("GET", "/metrics", "", TestApi::kAdminToken).status, 200);
}

// A full disk: writes are refused whole, readiness says so, and space can still be freed through
// the service. Mounts a small tmpfs, so it needs root; skipped otherwise.
TEST(FullDisk, DeletesGoThroughAndReadinessFails) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    char pattern[] = "/tmp/skyhop-full-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=24m") != 0) {
        rmdir(dir.c_str());
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    struct Unmount {
        std::string dir;
        ~Unmount() {
            umount2(dir.c_str(), MNT_DETACH);
            rmdir(dir.c_str());
        }
    } unmount{dir};
    TestStore store("sqlite", dir);
    TestApi api(*store, TestApiOptions());
    ASSERT_EQ(api.Call("GET", "/v1/health").status, 200);
    const std::string body = json{{"data", KpCipher::Base64Encode(crypto::RandomBytes(900'000))}, {"play_time_ms", 1}}.dump();
    struct Saved {
        std::string token, playerId, slot;
    };
    std::vector<Saved> saved;
    bool full = false;
    for (int i = 0; i < 60 && !full; ++i) {
        auto p = api.SignIn("device-full-" + std::to_string(1000 + i));
        full = p.token.empty();
        for (int s = 0; s < 4 && !full; ++s) {
            const std::string slot = "slot" + std::to_string(s);
            ApiResponse r = api.Call("PUT", "/v1/saves/" + slot, body, p.token);
            full = r.status == 503;
            if (!full) {
                ASSERT_EQ(r.status, 200) << r.body;
                saved.push_back({p.token, p.playerId, slot});
            }
        }
    }
    ASSERT_TRUE(full) << "the disk never filled";
    ASSERT_GE(saved.size(), 2u);
    *api.clock += 1000;
    EXPECT_EQ(api.Call("GET", "/v1/health").status, 503);
    ApiResponse freed = api.Call("DELETE", "/v1/saves/" + saved.back().slot, "", saved.back().token);
    EXPECT_EQ(freed.status, 200) << freed.body;
    EXPECT_FALSE((*store).OpenSave(saved.back().playerId, saved.back().slot));
    saved.pop_back();
    for (const Saved& s : saved) EXPECT_TRUE((*store).OpenSave(s.playerId, s.slot)) << "acknowledged and kept";
}

TEST_F(ApiTest, VersionDocumentTypesAndQueries) {
    // Covers each value type this document is tested with: string, integer and boolean.
    const std::string body =
        R"({"fields":{"Ad_Frequency":{"string":"[[9,3]]"},"Shop_Ad_Time":{"integer":300},"FORCE_UPDATE_AOS":{"boolean":true},"Android_version_key":{"string":"1.0.10"}}})";
    ASSERT_EQ(api.Call("PUT", "/v1/documents/Version/Version", body, TestApi::kAdminToken).status, 200);
    json doc = json::parse(api.Call("GET", "/v1/documents/Version/Version").body);
    EXPECT_EQ(doc["fields"]["Shop_Ad_Time"]["integer"], 300);
    EXPECT_EQ(doc["fields"]["FORCE_UPDATE_AOS"]["boolean"], true);
    // In turn: a space in a field name, an unknown type, two types for one value, and no fields at
    // all.
    for (const char* bad : {R"({"fields":{"bad name":{"integer":1}}})", R"({"fields":{"A":{"float":1.5}}})",
                            R"({"fields":{"A":{"integer":1,"string":"x"}}})", R"({"fields":{}})"})
        EXPECT_EQ(api.Call("PUT", "/v1/documents/Version/Version", bad, TestApi::kAdminToken).status, 400)
            << bad;
    // Compares the whole document with the earlier read, so a refused body that changed just one
    // field would show.
    EXPECT_EQ(json::parse(api.Call("GET", "/v1/documents/Version/Version").body), doc);

    // Both players get 50 points. A is written first but carries the later date, so B on top
    // proves that the reported date breaks the tie and not the order of writing.
    auto a = api.SignIn("device-aaaa"), b = api.SignIn("device-bbbb");
    api.Call("PUT", "/v1/documents/RANK/" + a.playerId, RankBody("A", 50, "2026-12-02T00:00:00Z"), a.token);
    api.Call("PUT", "/v1/documents/RANK/" + b.playerId, RankBody("B", 50, "2026-12-01T00:00:00Z"), b.token);
    json top = json::parse(
        api.Call("GET", "/v1/documents/RANK", "", "", "order_by=Score&direction=desc&limit=2").body);
    ASSERT_EQ(top["documents"].size(), 2u);
    EXPECT_EQ(top["documents"][0]["id"], b.playerId);  // equal scores: the earlier report first
    EXPECT_EQ(top["documents"][0]["fields"]["Date"]["timestamp"], "2026-12-01T00:00:00Z");
}
}  // namespace
