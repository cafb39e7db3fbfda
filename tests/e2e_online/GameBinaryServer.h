#pragma once
// The game executable, headless, beside a real skyhop-server process on a loopback port of its
// own; both keep their files in one temporary folder that goes with the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "support/TinyHttpServer.h"

class GameBinaryServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("skyhop_online_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_ / "game");
    }
    void TearDown() override {
        StopServer();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // On `port` (0: a free one); answers the port once the server's health route answers.
    int StartServer(int port = 0) {
        if (port == 0) port = TinyHttpServer::UnusedPort();
        const std::string bin = std::string(SKYHOP_BINARY_DIR) + "/skyhop-server", p = std::to_string(port);
        const std::string data = ServerDir().string(), content = std::string(SKYHOP_SOURCE_DIR) + "/content";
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
    void StopServer() {
        if (server_ <= 0) return;
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        server_ = 0;
    }
    // One headless session on the test's game folder; its report, or null when it failed.
    nlohmann::json RunGame(const std::string& args) {
        const std::filesystem::path report = dir_ / "report.json";
        std::filesystem::remove(report);
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --data-dir '" +
                                GameDir().string() + "' --report '" + report.string() + "' " + args + " > '" +
                                (dir_ / "log.txt").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0) return nullptr;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The output of the last session.
    std::string Log() {
        std::ifstream in(dir_ / "log.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path GameDir() const { return dir_ / "game"; }
    std::filesystem::path ServerDir() const { return dir_ / "server"; }

    std::filesystem::path dir_;
    pid_t server_ = 0;
};
