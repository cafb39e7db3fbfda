// The game executable, headless, with and without a services server: what its report says of
// the online state after the lobby's ranking button.
#include "GameBinaryServer.h"

namespace {
constexpr const char* kRankingButton = "640,64";

class GameBinaryOnlineTest : public GameBinaryServerTest {
protected:
    nlohmann::json Run(const std::string& args) {
        return RunGame(std::string("--seed 1 --frames 400 --press ") + kRankingButton + "@200 " + args);
    }
};
}  // namespace

TEST_F(GameBinaryOnlineTest, OfflineTheRankingOpensEmptyWithTheNotSignedInToast) {
    nlohmann::json r = Run("");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["visibleScreens"], nlohmann::json::array({"UI_Ranking"}));
    EXPECT_FALSE(r["online"]["signedIn"]);
    EXPECT_EQ(r["online"]["rankingRows"], 0);
    EXPECT_EQ(r["online"]["myPlace"], 0);
    EXPECT_NE(r["lastToast"].get<std::string>().find("Sign in"), std::string::npos) << r["lastToast"];
}

TEST_F(GameBinaryOnlineTest, WithAServerTheGameSignsInAndShowsTheRanking) {
    const int port = StartServer();
    nlohmann::json r = Run("--services 127.0.0.1:" + std::to_string(port));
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
    nlohmann::json again = Run("--services 127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(again.is_object());
    EXPECT_TRUE(again["online"]["signedIn"]);
    EXPECT_EQ(again["online"]["playerId"], r["online"]["playerId"]);
}
