#pragma once
// A real skyhop-server for the online end-to-end tests: its own port on 127.0.0.1, its own data
// folder, SQLite or (when SKYHOP_TEST_PG_URL names a scratch cluster) a PostgreSQL database of its
// own, killed, paused and restarted on demand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/WebRequest.h"
#include "support/TinyHttpServer.h"

inline std::string PgUrl() {
    const char* url = std::getenv("SKYHOP_TEST_PG_URL");
    return url ? url : "";
}

// The same URL naming another database.
inline std::string WithDatabase(const std::string& url, const std::string& database) {
    const size_t query = url.find('?');
    std::string base = url.substr(0, query), rest = query == std::string::npos ? "" : url.substr(query);
    const size_t slash = base.find('/', base.find("://") + 3);
    return (slash == std::string::npos ? base : base.substr(0, slash)) + "/" + database + rest;
}

// Both strings reach the shell inside single quotes, so neither may contain one. A psql that is
// missing or fails gives a non-zero status, hence false.
inline bool AdminSql(const std::string& sql) {
    const std::string cmd = "psql '" + PgUrl() + "' -q -c '" + sql + "' > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// One skyhop-server process on a port of its own, killed and restarted on demand.
class ServerProcess {
public:
    using json = nlohmann::json;
    ServerProcess(std::string engine, std::filesystem::path dir) : engine_(std::move(engine)), dir_(std::move(dir)) {
        std::ofstream(dir_ / "admin_token") << kAdminToken;
        if (engine_ == "postgresql") {
            static int serial = 0;
            database_ = "skyhop_e2e_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
            created_ = AdminSql("CREATE DATABASE " + database_);
        }
    }
    ~ServerProcess() {
        Kill();
        if (created_) AdminSql("DROP DATABASE IF EXISTS " + database_);
    }
    // The first start lets the server pick a free port and learns it from the port file, so tests
    // running side by side never meet on one port; a restart takes the same port again.
    bool Start() {
        const std::string server = std::string(SKYHOP_BINARY_DIR) + "/skyhop-server";
        const std::string portText = std::to_string(port_), data = (dir_ / "server").string();
        const std::string portFile = (dir_ / "server.port").string();
        const std::string content = std::string(SKYHOP_SOURCE_DIR) + "/content";
        const std::string token = (dir_ / "admin_token").string();
        const std::string db = database_.empty() ? "" : WithDatabase(PgUrl(), database_);
        std::filesystem::create_directories(data);
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<const char*> args = {server.c_str(), "--data-dir", data.c_str(), "--port", portText.c_str(),
                                             "--content", content.c_str(), "--admin-token-file", token.c_str(),
                                             "--port-file", portFile.c_str(), "--rate-per-address", "0",
                                             "--rate-per-player", "0", "--log-level", "warn"};
            if (!db.empty()) args.insert(args.end(), {"--db", db.c_str()});
            args.push_back(nullptr);
            execv(server.c_str(), const_cast<char* const*>(args.data()));
            _exit(127);
        }
        for (int i = 0; i < 500; ++i) {  // until it listens and answers its health route
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return false;  // it could not start (its log says why)
            }
            if (port_ == 0) {
                std::ifstream in(portFile);
                if (!(in >> port_)) port_ = 0;
            }
            if (port_ != 0 && Request("GET", "/v1/health").ok()) return true;
            usleep(10000);
        }
        return false;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    // For a test that needs the address before the server first starts.
    void ReservePort() { port_ = TinyHttpServer::UnusedPort(); }
    void Pause() { kill(pid_, SIGSTOP); }
    void Resume() { kill(pid_, SIGCONT); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    bool usable() const { return engine_ == "sqlite" || created_; }

    // A request of the test itself (another player, the operator), answered before it returns.
    WebResponse Request(const std::string& method, const std::string& path, const json& body = nullptr,
                        const std::string& token = "") {
        WebRequestCall call;
        call.method = method;
        call.url = "http://" + address() + path;
        if (!body.is_null()) {
            call.body = body.dump();
            call.headers.push_back("Content-Type: application/json");
        }
        if (!token.empty()) call.headers.push_back("Authorization: Bearer " + token);
        WebResponse out;
        WebRequestOptions options;
        options.connectTimeoutMs = 200;
        // The callback writes to the local out by reference, so it has to run before the return;
        // hence the wait and the pump.
        WebRequest::Send(call, options, [&out](WebResponse r) { out = std::move(r); });
        WebRequest::WaitUntilIdle();
        GameManager::Pump();
        return out;
    }
    // Signs a device in and sets its RANK document.
    void OtherPlayerScores(const std::string& device, const std::string& nick, int score) {
        // With exceptions off, a malformed body parses to a discarded value, which fails the
        // is_object() check below instead of throwing.
        json signIn = json::parse(Request("POST", "/v1/auth/device", {{"device_id", device}}).body, nullptr, false);
        ASSERT_TRUE(signIn.is_object() && signIn.contains("token"));
        json fields = {{"Nick", {{"string", nick}}},
                       {"Score", {{"integer", score}}},
                       {"Date", {{"timestamp", "2026-12-01T10:00:00Z"}}},
                       {"Icon", {{"integer", 2}}}};
        WebResponse r = Request("PUT", "/v1/documents/RANK/" + signIn["player_id"].get<std::string>(),
                                {{"fields", fields}}, signIn["token"]);
        ASSERT_TRUE(r.ok()) << r.body;
    }
    static constexpr const char* kAdminToken = "e2e-operator-token-0123456789";

private:
    std::string engine_;
    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = 0;
    std::string database_;
    bool created_ = false;
};
