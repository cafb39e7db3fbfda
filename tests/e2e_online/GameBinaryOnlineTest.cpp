// The game executable, headless, with and without a services server: what its report says of
// the online state, and what the server holds after the game has played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "e2e_online/ServerProcess.h"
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
    json Run(const std::string& args) {
        const fs::path report = tempDir() / "report.json";
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --seed 1 --data-dir '" +
                                gameDir().string() + "' --report '" + report.string() + "' " + args + " > '" +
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
    // Signs in as the game did, with the device id and secret the game kept in its data folder.
    std::string SignInAsTheGame() {
        std::ifstream idFile(gameDir() / "device_id");
        std::string deviceId;
        idFile >> deviceId;
        PlayerPrefs::Close();
        EXPECT_TRUE(PlayerPrefs::Open((gameDir() / "settings.db").string()));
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

    // The server's side: the leaderboard's best, the ranking document, the unlocked achievements.
    json board = Get("/v1/leaderboards/skyhop_lb_best?limit=100");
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
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open((gameDir() / "settings.db").string()));
    const json cached = json::parse(PlayerPrefs::GetString("VersionCheck"), nullptr, false);
    PlayerPrefs::Close();
    EXPECT_EQ(cached["Ad_Frequency"], "[[3,1]]") << cached;
    EXPECT_EQ(cached["Shop_Ad_Time"], 90) << cached;
}

INSTANTIATE_TEST_SUITE_P(Engines, GameBinaryBotTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
