// The game executable, headless, with and without a services server: what its report says of
// the online state, and what the server holds after the game has played.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e_online/ServerProcess.h"
#include "core/KpCipher.h"
#include "engine/PlayerPrefs.h"
#include "services/OnlineServices.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kRankingButton = "640,64";

class GameBinaryOnlineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        fs::create_directories(gameDir());
    }
    void TearDown() override {
        server.reset();
        EngineFixture::TearDown();
    }
    std::string StartServer(const std::string& engine = "sqlite") {
        server = std::make_unique<ServerProcess>(engine, tempDir());
        EXPECT_TRUE(server->usable());
        EXPECT_TRUE(server->Start());
        return server->address();
    }
    fs::path gameDir() const { return tempDir() / "game"; }
    // One headless start of the game on the test's data folder; null when it did not end cleanly.
    json Run(const std::string& args) { return RunIn(gameDir(), args); }
    // The same on another device's data folder (another player).
    json RunIn(const fs::path& dataDir, const std::string& args) {
        const fs::path report = tempDir() / "report.json";
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --seed 1 --data-dir '" +
                                dataDir.string() + "' --report '" + report.string() + "' " + args + " > '" +
                                (tempDir() / "log.txt").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0) return nullptr;
        std::ifstream in(report);
        return json::parse(in, nullptr, false);
    }
    // The lobby's ranking button pressed once the lobby is up.
    json RunToRanking(const std::string& args) { return Run(std::string("--frames 400 --press ") + kRankingButton + "@200 " + args); }
    std::string Log() {
        std::ifstream in(tempDir() / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    json Get(const std::string& path, const std::string& token = "") {
        return json::parse(server->Request("GET", path, nullptr, token).body, nullptr, false);
    }
    // The game's stored settings, opened in this process between two of its sessions.
    bool OpenGameSettings() {
        PlayerPrefs::Close();
        return PlayerPrefs::Open((gameDir() / "settings.db").string());
    }
    // Signs in as the game did, with the device id and secret the game kept in its data folder.
    std::string SignInAsTheGame() {
        std::ifstream idFile(gameDir() / "device_id");
        std::string deviceId;
        idFile >> deviceId;
        EXPECT_TRUE(OpenGameSettings());
        const std::string secret = PlayerPrefs::GetString(OnlineServices::kSecretKey);
        PlayerPrefs::Close();
        json answer = json::parse(server->Request("POST", "/v1/auth/device", {{"device_id", deviceId}, {"device_secret", secret}}).body,
                                  nullptr, false);
        return answer.is_object() && answer.contains("token") ? answer["token"].get<std::string>() : "";
    }

    std::unique_ptr<ServerProcess> server;
};

class GameBinaryBotTest : public GameBinaryOnlineTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameBinaryOnlineTest::SetUp();
        if (GetParam() == "postgresql" && PgUrl().empty()) GTEST_SKIP() << "SKYHOP_TEST_PG_URL is not set";
    }
};
}  // namespace

TEST_F(GameBinaryOnlineTest, OfflineTheRankingOpensEmptyWithTheNotSignedInToast) {
    json r = RunToRanking("");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["visibleScreens"], json::array({"UI_Ranking"}));
    EXPECT_FALSE(r["online"]["signedIn"]);
    EXPECT_EQ(r["online"]["rankingRows"], 0);
    EXPECT_EQ(r["online"]["myPlace"], 0);
    EXPECT_NE(r["lastToast"].get<std::string>().find("Sign in"), std::string::npos) << r["lastToast"];
}

// The cloud dialog opened as the settings screen's button does (the dialog, then which one);
// offline its confirm button's sign-in fails and the load failure is told.
TEST_F(GameBinaryOnlineTest, OfflineTheCloudLoadDialogSaysTheLoadFailedAndStaysOpen) {
    json r = Run("--lang en --frames 300 --view UI_CloudAlarm:load@200 --press 500,810@240");
    ASSERT_TRUE(r.is_object()) << Log();
    EXPECT_EQ(r["visibleScreens"], json::array({"UI_Main", "UI_CloudAlarm"}));
    EXPECT_EQ(r["lastToast"], "Cloud load failed.");
    EXPECT_EQ(r["online"]["lastCloudResult"], "");
}

TEST_F(GameBinaryOnlineTest, WithAServerTheGameSignsInAndShowsTheRanking) {
    const std::string address = StartServer();
    json r = RunToRanking("--services " + address);
    ASSERT_TRUE(r.is_object());
    EXPECT_TRUE(r["online"]["signedIn"]);
    EXPECT_TRUE(r["online"]["servicesReady"]);
    EXPECT_EQ(r["online"]["playerId"].get<std::string>().rfind("p", 0), 0u);
    EXPECT_EQ(r["online"]["rankingRequests"], 1);
    EXPECT_FALSE(r["online"]["versionBadge"]);
    const std::string log = Log();
    // The bearer token and the device secret never reach the log.
    EXPECT_EQ(log.find("Bearer"), std::string::npos);
    EXPECT_EQ(log.find("device_secret"), std::string::npos);
    // A second start signs in as the same player with the kept device secret.
    json again = RunToRanking("--services " + address);
    ASSERT_TRUE(again.is_object());
    EXPECT_TRUE(again["online"]["signedIn"]);
    EXPECT_EQ(again["online"]["playerId"], r["online"]["playerId"]);
}

// What ./scripts/play.sh would give the game (the script's own --print-game-args), one a line.
std::vector<std::string> PlayScriptArgs(const std::string& env, const std::string& args) {
    const std::string cmd = env + " '" SKYHOP_SOURCE_DIR "/scripts/play.sh' --print-game-args " + args;
    std::vector<std::string> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        if (!l.empty() && l.back() == '\n') l.pop_back();
        out.push_back(l);
    }
    EXPECT_EQ(pclose(p), 0) << cmd;
    return out;
}

TEST_F(GameBinaryOnlineTest, PlayShGivesTheGameItsServerAndTheGameSignsIn) {
    const std::string address = StartServer();
    const std::string port = address.substr(address.rfind(':') + 1);
    const std::vector<std::string> args = PlayScriptArgs("SKYHOP_SERVER_PORT=" + port, "--lang en");
    EXPECT_EQ(args, (std::vector<std::string>{"--lang", "en", "--services", address}));
    std::string line;
    for (const std::string& a : args) line += "'" + a + "' ";
    json r = RunToRanking(line);
    ASSERT_TRUE(r.is_object()) << Log();
    EXPECT_TRUE(r["online"]["signedIn"]);
    EXPECT_EQ(r["online"]["rankingRequests"], 1);
    // The player's own choice stands: a server named, or none at all.
    EXPECT_EQ(PlayScriptArgs("SKYHOP_SERVER_PORT=" + port, "--services 10.0.0.1:9"),
              (std::vector<std::string>{"--services", "10.0.0.1:9"}));
    EXPECT_TRUE(PlayScriptArgs("", "--offline").empty());
}

// The bot plays three runs against a server whose remote configuration paces an interstitial at
// every game over from the second on and names a newer version; the runs reach the leaderboard, the world ranking
// and the achievements, and a later start reads its own place back.
TEST_P(GameBinaryBotTest, ThreeBotRunsReachTheServerAndTheRemotePacingTakesEffect) {
    const std::string address = StartServer(GetParam());
    json config = {{"Ad_Frequency", {{"string", "[[3,1]]"}}},
                   {"Shop_Ad_Time", {{"integer", 90}}},
                   {"Android_version_key", {{"string", "99.0.0"}}}};
    ASSERT_TRUE(server->Request("PUT", "/v1/documents/Version/Version", {{"fields", config}}, ServerProcess::kAdminToken).ok());

    // Skill 0.9 climbs far enough for a few achievements in well under a minute of game time a run.
    json r = Run("--bot --runs 3 --bot-skill 0.9 --bot-revive no --frames 216000 --services " + address);
    ASSERT_TRUE(r.is_object()) << Log();
    EXPECT_EQ(r["run"]["runsFinished"], 3);
    const json& online = r["online"];
    EXPECT_TRUE(online["signedIn"]);
    EXPECT_TRUE(online["servicesReady"]);
    EXPECT_TRUE(online["versionBadge"]);
    // The built-in pacing shows nothing before the fourth game over; the fetched one from the second.
    EXPECT_EQ(r["ads"]["interstitialAtGameOver"], json::array({2, 3}));
    const int best = r["run"]["highScore"];
    ASSERT_GT(best, 0);

    // The server's side: the leaderboard's best and the ranking document, both from the bot's run
    // replays as the server re-simulated them (verification runs after the upload: wait for it),
    // and the unlocked achievements.
    json board;
    for (int wait = 0; wait < 1800; ++wait) {
        board = Get("/v1/leaderboards/skyhop_lb_best?limit=100");
        if (board.is_object() && board["entries"].size() == 1 && board["entries"][0]["score"] == best) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(board.is_object()) << board;
    ASSERT_EQ(board["entries"].size(), 1u) << board;
    const std::string playerId = board["entries"][0]["player_id"];
    const std::string shortId = online["playerId"];
    EXPECT_EQ(playerId.rfind(shortId.substr(0, 8), 0), 0u) << playerId << " vs " << shortId;
    EXPECT_EQ(board["entries"][0]["score"], best);
    json top = Get("/v1/documents/RANK?order_by=Score&direction=desc&limit=100");
    ASSERT_EQ(top["documents"].size(), 1u) << top;
    json mine = Get("/v1/documents/RANK/" + playerId);
    EXPECT_EQ(mine["fields"]["Score"]["integer"], best) << mine;
    EXPECT_EQ(mine["fields"]["Nick"]["string"], board["entries"][0]["display_name"]);
    // The best's verified run is served for watching, and it is the one the game kept as its best.
    json watched = Get("/v1/leaderboards/skyhop_lb_best/replays/" + playerId);
    EXPECT_EQ(watched["score"], best) << watched;
    const std::string token = SignInAsTheGame();
    ASSERT_FALSE(token.empty());
    json achievements = Get("/v1/achievements", token);
    int unlocked = 0;
    for (const json& a : achievements["achievements"]) unlocked += a["unlocked"].get<bool>();
    EXPECT_GE(unlocked, 1) << achievements;
    EXPECT_EQ(online["achievementsUnlocked"], unlocked) << achievements;

    // The next start reads the top 100 back with the player in first place; the cached pacing
    // and cool-down came with the fetched document.
    json again = RunToRanking("--services " + address);
    ASSERT_TRUE(again.is_object()) << Log();
    EXPECT_EQ(again["online"]["rankingRows"], 1);
    EXPECT_EQ(again["online"]["myPlace"], 1);
    EXPECT_EQ(again["online"]["watchButtons"].size(), 1u) << "the verified best offers its run";

    // Another player watches that run from the ranking: it plays to the verified score, and their
    // own record and the leaderboard stay as they were (the watched run is nobody's upload).
    const fs::path watcherDir = tempDir() / "watcher";
    fs::create_directories(watcherDir);
    json look = RunIn(watcherDir, std::string("--frames 400 --press ") + kRankingButton + "@200 --services " + address);
    ASSERT_TRUE(look.is_object()) << Log();
    ASSERT_EQ(look["online"]["watchButtons"].size(), 1u) << look["online"];
    const json at = look["online"]["watchButtons"][0];
    const std::string press = std::to_string(at[0].get<float>()) + "," + std::to_string(at[1].get<float>());
    const std::string replayText = *KpCipher::Base64Decode(watched["replay"].get<std::string>());
    const size_t ticksAt = replayText.find("\nticks ");
    ASSERT_NE(ticksAt, std::string::npos);
    const long ticks = std::stol(replayText.substr(ticksAt + 7));
    json w = RunIn(watcherDir, "--frames " + std::to_string(420 + ticks + 900) + " --press " + kRankingButton +
                                   "@200 --press " + press + "@400 --services " + address);
    ASSERT_TRUE(w.is_object()) << Log();
    EXPECT_EQ(w["online"]["watchedRuns"], 1) << w["online"];
    EXPECT_EQ(w["online"]["lastWatchedScore"], best) << w["online"];
    EXPECT_FALSE(w["online"]["watching"]);
    EXPECT_EQ(w["run"]["highScore"], 0) << w["run"];
    EXPECT_EQ(w["meta"]["coin"], look["meta"]["coin"]);
    EXPECT_NE(w["visibleScreens"].dump().find("UI_Ranking"), std::string::npos) << w["visibleScreens"];
    EXPECT_FALSE(fs::exists(watcherDir / "replays"));
    board = Get("/v1/leaderboards/skyhop_lb_best?limit=100");
    EXPECT_EQ(board["entries"].size(), 1u) << board;

    ASSERT_TRUE(OpenGameSettings());
    const json cached = json::parse(PlayerPrefs::GetString("VersionCheck"), nullptr, false);
    PlayerPrefs::Close();
    EXPECT_EQ(cached["Ad_Frequency"], "[[3,1]]") << cached;
    EXPECT_EQ(cached["Shop_Ad_Time"], 90) << cached;

    // Forgeries of that run are refused. Another player uploading it (with any salt): not their seed.
    const std::string original = *KpCipher::Base64Decode(watched["replay"].get<std::string>());
    json thief = json::parse(server->Request("POST", "/v1/auth/device", {{"device_id", "e2e-thief-device"}}).body);
    WebResponse stolen = server->Request("POST", "/v1/leaderboards/skyhop_lb_best/runs",
                                         {{"replay", KpCipher::Base64Encode(original)}, {"salt", 1}}, thief["token"]);
    EXPECT_EQ(stolen.status, 422) << stolen.body;
    EXPECT_NE(stolen.body.find("foreign_replay"), std::string::npos) << stolen.body;
    // The operator's report lists the verified best and the refused theft with its reason.
    FILE* report = popen((std::string(SKYHOP_BINARY_DIR) + "/skyhop-server report scores --days 2 " +
                          server->OperatorFlags() + " 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(report);
    std::string listed;
    for (char buf[512]; fgets(buf, sizeof buf, report);) listed += buf;
    EXPECT_EQ(pclose(report), 0) << listed;
    EXPECT_NE(listed.find("foreign_replay 1"), std::string::npos) << listed;
    EXPECT_NE(listed.find("foreign_replay: the run's seed was not drawn for this player"), std::string::npos) << listed;
    const std::regex totals(R"(total\s+(\d+)\s+(\d+)\s+(\d+))");
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(listed, counts, totals)) << listed;
    EXPECT_GE(std::stoi(counts[1]), 1) << listed;  // verified
    EXPECT_EQ(std::stoi(counts[2]), 1) << listed;  // refused
    // Edited copies, re-simulated the way the server does it (its verify-replay child).
    const auto verdict = [&](const std::string& replay) {
        const fs::path in = tempDir() / "forged.txt", out = tempDir() / "verdict.json";
        std::ofstream(in) << replay;
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop-server verify-replay --verify-cpu-seconds 60 --log-level warn < '" +
                                in.string() + "' > '" + out.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream answer(out);
        return json::parse(answer, nullptr, false);
    };
    const auto edited = [&](const std::string& from, const std::function<std::string(const std::string&)>& change) {
        std::istringstream lines(original);
        std::string line, text;
        bool done = false;
        while (std::getline(lines, line)) {
            if (!done && line.rfind(from, 0) == 0) line = change(line), done = true;
            text += line + "\n";
        }
        EXPECT_TRUE(done) << from;
        return text;
    };
    EXPECT_TRUE(verdict(original)["verified"]) << verdict(original);
    // The session's first run, its climb laid out again once the sign-in had ended, replays too.
    std::ifstream firstRun(gameDir() / "replays" / "last-3.txt");
    const std::string first(std::istreambuf_iterator<char>(firstRun), {});
    EXPECT_TRUE(verdict(first)["verified"]) << first.substr(0, 200);
    const std::string claim = "outcome score " + std::to_string(best) + " ";
    ASSERT_NE(original.find(claim), std::string::npos) << original;
    std::string raised = original;
    raised.replace(raised.find(claim), claim.size(), "outcome score " + std::to_string(best + 100) + " ");
    EXPECT_EQ(verdict(raised)["code"], "claim_mismatch") << raised;
    // (Inputs shifted by one tick: RunReplayTest, on a run where the shift shows.)
    EXPECT_EQ(verdict(edited("tables ", [](const std::string&) { return std::string("tables 0123456789abcdef"); }))["code"],
              "unknown_content");
    EXPECT_EQ(verdict(edited("content ", [](const std::string&) { return std::string("content 0.0.1"); }))["code"],
              "unknown_content");
}

INSTANTIATE_TEST_SUITE_P(Engines, GameBinaryBotTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Product events: made while the server is down they wait in the game's stored queue, the bot's
// runs send theirs live, a batch sent again is counted once, and the operator's report counts each
// milestone once.
namespace {
// A returning player two runs and one ad short of the play-count and ad milestones, so a short bot
// session reaches them.
constexpr int kPlaysBefore = 18;
constexpr int kAdsBefore = 9;
constexpr int kBotRuns = 2;

// skyhop-server report events on a server's data folder: event name → count, summed over the
// days it lists.
std::map<std::string, int> ReportedEventCounts(const fs::path& serverData) {
    const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop-server report events --days 2 --data-dir '" +
                            serverData.string() + "' 2>&1";
    std::map<std::string, int> counts;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return counts;
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    EXPECT_EQ(pclose(pipe), 0) << out;
    std::istringstream lines(out);
    const std::regex row(R"(^\d{4}-\d{2}-\d{2}\s+(\S+)\s+(\d+)\s*$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) counts[m[1]] += std::stoi(m[2]);
    }
    return counts;
}

// The names that carry a two-digit number n, in the order n = 1, 2, …: none missing in between.
std::vector<int> Numbers(const std::map<std::string, int>& counts, const std::string& prefix) {
    std::vector<int> out;
    for (const auto& [name, count] : counts)
        if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 2) out.push_back(std::stoi(name.substr(prefix.size())));
    return out;
}

void ExpectOneToN(const std::vector<int>& numbers, const std::string& what) {
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 1) << what;
}

}  // namespace

TEST_F(GameBinaryOnlineTest, ABotsEventsWaitOfflineArriveOnceAndEachMilestoneIsCountedOnce) {
    // 1. The server is down: the app start waits in the stored queue.
    server = std::make_unique<ServerProcess>("sqlite", tempDir());
    server->ReservePort();  // its address, not yet listening
    const std::string services = "--services " + server->address();
    json first = Run("--frames 240 " + services);
    ASSERT_TRUE(first.is_object()) << Log();
    EXPECT_EQ(first["analytics"]["sent"], 0);
    EXPECT_EQ(first["analytics"]["queued"], 1);

    // The player has played before; the queue of that session is kept to be sent again later.
    ASSERT_TRUE(OpenGameSettings());
    json user = json::parse(PlayerPrefs::GetString("UserData"), nullptr, false);
    ASSERT_TRUE(user.is_object());
    user["commonInfo"]["InGamePlayCount"] = kPlaysBefore;
    user["commonInfo"]["RewardAdShowCount"] = kAdsBefore;
    PlayerPrefs::SetString("UserData", user.dump());
    const json offlineQueue = json::parse(PlayerPrefs::GetString("AnalyticsQueue"), nullptr, false);
    PlayerPrefs::Close();
    ASSERT_TRUE(offlineQueue.is_array());
    ASSERT_EQ(offlineQueue.size(), 1u);

    // 2. The server is up; the bot plays its runs, reviving by ad.
    ASSERT_TRUE(server->Start());
    json played = Run("--bot --bot-skill 0.8 --bot-revive ad --runs " + std::to_string(kBotRuns) +
                      " --frames 200000 " + services);
    ASSERT_TRUE(played.is_object()) << Log();
    EXPECT_TRUE(played["online"]["signedIn"]);
    ASSERT_EQ(played["run"]["runsFinished"], kBotRuns);
    const int runsStarted = played["run"]["runsStarted"].get<int>();

    // 3. The first session's batch goes again, as after an answer that never came back.
    ASSERT_TRUE(OpenGameSettings());
    json queue = json::parse(PlayerPrefs::GetString("AnalyticsQueue", "[]"), nullptr, false);
    ASSERT_TRUE(queue.is_array());
    queue.insert(queue.begin(), offlineQueue.begin(), offlineQueue.end());
    PlayerPrefs::SetString("AnalyticsQueue", queue.dump());
    PlayerPrefs::Close();
    json last = Run("--frames 240 " + services);
    ASSERT_TRUE(last.is_object()) << Log();
    EXPECT_EQ(last["analytics"]["queued"], 0);
    EXPECT_GE(last["analytics"]["sent"].get<int>(), 2);

    const std::map<std::string, int> counts = ReportedEventCounts(tempDir() / "server");
    std::ostringstream all;
    for (const auto& [name, count] : counts) all << name << " " << count << "\n";
    SCOPED_TRACE(all.str());

    // Once per start and per run; every milestone once.
    const std::regex known(
        R"(AppStart|GameStart|Day1_clearstage\d\d|Stage_clear\d\d|Sore_200|Score_(400|600|800|1000)|)"
        R"(Play_(20|40|60)|Day1_ad_reward\d\d|Ad_Watch(10|20|30)|Costume_get\d\d)");
    for (const auto& [name, count] : counts) {
        EXPECT_TRUE(std::regex_match(name, known)) << name << " is no event of the game";
        if (name == "AppStart")
            EXPECT_EQ(count, 3);
        else if (name == "GameStart")
            EXPECT_EQ(count, runsStarted);
        else
            EXPECT_EQ(count, 1) << name;
    }
    // The milestones this player reaches: stages climbed (on the first day, both kinds), a score,
    // the twentieth play, the tenth rewarded ad.
    for (const char* name : {"Stage_clear01", "Day1_clearstage01", "Sore_200", "Play_20", "Ad_Watch10",
                             "Day1_ad_reward01"})
        EXPECT_EQ(counts.count(name), 1u) << name;
    EXPECT_EQ(counts.count("Play_40"), 0u);
    const std::vector<int> stages = Numbers(counts, "Stage_clear");
    EXPECT_EQ(Numbers(counts, "Day1_clearstage"), stages);
    ExpectOneToN(stages, "Stage_clear");
    ExpectOneToN(Numbers(counts, "Day1_ad_reward"), "Day1_ad_reward");
    ExpectOneToN(Numbers(counts, "Costume_get"), "Costume_get");
    // One score level a run, from the lowest up.
    const char* scores[] = {"Sore_200", "Score_400", "Score_600", "Score_800", "Score_1000"};
    bool gap = false;
    int levels = 0;
    for (const char* s : scores) {
        if (!counts.count(s)) gap = true;
        else EXPECT_FALSE(gap) << s << " without the level below it";
        levels += static_cast<int>(counts.count(s));
    }
    EXPECT_LE(levels, kBotRuns);
}
