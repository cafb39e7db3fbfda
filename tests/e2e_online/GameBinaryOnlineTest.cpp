// The game executable, headless, with and without a services server: what its report says of
// the online state after the lobby's ranking button.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "support/TinyHttpServer.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kRankingButton = "640,64";

class GameBinaryOnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("skyhop_online_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_ / "game");
    }
    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGKILL);
            waitpid(server_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    int StartServer() {
        const int port = TinyHttpServer::UnusedPort();
        const std::string bin = std::string(SKYHOP_BINARY_DIR) + "/skyhop-server", p = std::to_string(port);
        const std::string data = (dir_ / "server").string(), content = std::string(SKYHOP_SOURCE_DIR) + "/content";
        server_ = fork();
        if (server_ == 0) {
            execl(bin.c_str(), bin.c_str(), "--data-dir", data.c_str(), "--port", p.c_str(), "--content",
                  content.c_str(), "--log-level", "warn", static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string probe = "curl -s -o /dev/null --retry 50 --retry-delay 0 --retry-connrefused http://127.0.0.1:" + p + "/v1/health";
        EXPECT_EQ(std::system(probe.c_str()), 0);
        return port;
    }
    nlohmann::json Run(const std::string& args) {
        const fs::path report = dir_ / "report.json";
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --seed 1 --frames 400 --data-dir '" +
                                (dir_ / "game").string() + "' --report '" + report.string() + "' --press " + kRankingButton +
                                "@200 " + args + " > '" + (dir_ / "log.txt").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0) return nullptr;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string Log() {
        std::ifstream in(dir_ / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
    pid_t server_ = 0;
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
