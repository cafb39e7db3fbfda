#include "HttpFrontEnd.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "Api.h"
#include "WebSite.h"

namespace {
// The library's pool, counting the connections it holds (one job each) and those still waiting
// for a thread, for the metrics.
class CountingPool : public httplib::TaskQueue {
public:
    CountingPool(size_t threads, Metrics& metrics) : pool_(threads), metrics_(metrics) {}
    void enqueue(std::function<void()> fn) override {
        ++metrics_.openConnections;
        ++metrics_.waitingRequests;
        pool_.enqueue([this, fn = std::move(fn)] {
            --metrics_.waitingRequests;
            fn();
            --metrics_.openConnections;
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    Metrics& metrics_;
};
// Written aside and renamed, so whoever waits for the file never reads half a number.
bool WritePortFile(const std::string& path, int port) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
}  // namespace

void BlockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int ServeHttp(Api& api, const HttpSettings& settings) {
    std::unique_ptr<httplib::Server> server;
    if (!settings.tlsCert.empty() || !settings.tlsKey.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(settings.tlsCert.c_str(), settings.tlsKey.c_str());
        if (!tls->is_valid()) {
            spdlog::error("tls: the certificate or key does not load");
            return 1;
        }
        server = std::move(tls);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    const int threads = settings.threads;
    server->new_task_queue = [threads, &api] { return new CountingPool(static_cast<size_t>(threads), api.Counters()); };
    server->set_read_timeout(settings.timeoutSec, 0);
    server->set_write_timeout(settings.timeoutSec, 0);
    server->set_keep_alive_timeout(settings.timeoutSec);
    // A game keeps one connection for its session; the library default of 5 requests a connection
    // would make it reconnect every few calls.
    server->set_keep_alive_max_count(1000);
    server->set_tcp_nodelay(true);  // answers leave in two writes; do not let them wait for an ACK
    server->set_payload_max_length(Api::MaxBody());

    const WebSite site(settings.webDir, settings.allowedOrigins);
    auto handler = [&api, &site](const httplib::Request& req, httplib::Response& res) {
        auto started = std::chrono::steady_clock::now();
        WebSiteRequest ask{req.method, req.path, {req.headers.begin(), req.headers.end()}};
        if (auto answer = site.Answer(ask)) {
            res.status = answer->status;
            std::string type;
            for (const auto& [name, value] : answer->headers)
                if (name == "Content-Type") type = value;
                else res.set_header(name, value);
            if (!answer->body.empty()) res.set_content(answer->body, type);
            else if (!type.empty()) res.set_header("Content-Type", type);
            return;
        }
        for (const auto& [name, value] : site.ApiHeaders(ask)) res.set_header(name, value);
        ApiRequest request{req.method, req.path,       {}, req.get_header_value("Authorization"),
                           req.body,   req.remote_addr};
        for (const auto& [key, value] : req.params) request.query.try_emplace(key, value);
        ApiResponse response = api.Handle(request);
        res.status = response.status;
        std::string type = "application/json";
        for (const auto& [name, value] : response.headers) {
            if (name == "Content-Type")
                type = value;
            else
                res.set_header(name, value);
        }
        res.set_content(response.body, type);
        spdlog::debug(
            "{} {} {} {}us", req.method, req.path, response.status,
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                .count());
    };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);
    // Errors raised by the library itself (a body over the cap, a bad request line) get our shape.
    server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const char* code = res.status == 413   ? "body_too_large"
                           : res.status == 404 ? "not_found"
                                               : "bad_request";
        res.set_content(
            std::string("{\"error\":{\"code\":\"") + code + "\",\"message\":\"the request was refused\"}}",
            "application/json");
    });
    server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(
            "{\"error\":{\"code\":\"internal\",\"message\":\"the request could not be completed\"}}",
            "application/json");
    });

    int port = settings.port;
    if (port == 0) {
        port = server->bind_to_any_port(settings.host.c_str());
        if (port <= 0) port = -1;
    } else if (!server->bind_to_port(settings.host.c_str(), port)) {
        port = -1;
    }
    if (port < 0) {
        spdlog::error("http: cannot listen on {}:{}", settings.host, settings.port);
        return 1;
    }
    if (!settings.portFile.empty() && !WritePortFile(settings.portFile, port)) {
        spdlog::error("http: cannot write the port to {}", settings.portFile);
        return 1;
    }
    std::atomic<bool> signalled{false};
    std::thread waiter([&server, &signalled] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        int sig = 0;
        sigwait(&set, &sig);
        if (signalled.exchange(true)) return;  // woken by the listener ending on its own
        spdlog::info("signal {}: draining requests in flight", sig);
        server->stop();
    });
    spdlog::info("listening on {}://{}:{}", settings.tlsCert.empty() ? "http" : "https", settings.host, port);
    bool clean = server->listen_after_bind();
    if (!signalled.exchange(true)) pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    if (!clean) spdlog::error("http: the listener stopped on an error");
    spdlog::info("stopped");
    return 0;
}
