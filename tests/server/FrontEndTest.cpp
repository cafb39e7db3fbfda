// The HTTP front end in-process, with a handler the test controls: what reaches the handler, a
// full worker queue, the connection limit, and a drain with a request still being answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "HttpFrontEnd.h"

namespace {
// A connected socket to 127.0.0.1:port with a receive timeout, closed when it goes.
struct Client {
    // -1 stands for no connection: a failed connect puts it back, the destructor then closes
    // nothing, and the stop test reads it to see that the port refuses.
    int fd = -1;
    explicit Client(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Ten seconds without data makes recv fail, so a server that never answers fails a test's
        // expectations instead of hanging it.
        timeval tv{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Client() {
        if (fd >= 0) close(fd);
    }
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an error; a SIGPIPE
    // would end the test process. A failed ASSERT leaves only Send, and the calling test goes on.
    void Send(const std::string& raw) const { ASSERT_EQ(send(fd, raw.data(), raw.size(), MSG_NOSIGNAL), static_cast<ssize_t>(raw.size())); }
    // One answer: its head and body (by Content-Length), or empty when the connection ended first.
    std::string Answer() const {
        // Reads until head and body are complete. Bytes past the first answer are dropped with the
        // local buffer, so a caller reads one answer before it sends the next request on the
        // connection.
        std::string data;
        char buf[4096];
        for (;;) {
            const size_t end = data.find("\r\n\r\n");
            if (end != std::string::npos) {
                const size_t at = data.find("Content-Length: ");
                // 16 is the length of "Content-Length: ", and stoul stops at the line's CR. A head
                // without that field counts as having no body, which is how a 100 Continue returns
                // at its blank line.
                const size_t length = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
                if (data.size() >= end + 4 + length) return data.substr(0, end + 4 + length);
            }
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            // End of stream, timeout and error end up here alike; what came so far is returned,
            // possibly cut short.
            if (n <= 0) return data;
            data.append(buf, static_cast<size_t>(n));
        }
    }
    bool ClosedByServer() const {
        char c;
        // Only an orderly close gives 0. A timeout or a reset gives -1 and a stray byte gives 1,
        // so both count as not closed.
        return recv(fd, &c, 1, 0) == 0;
    }
};

std::string Get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: t\r\n\r\n"; }

// ServeHttp on a thread of its own (the stop signals blocked there only), on a port it picks.
class FrontEnd {
public:
    FrontEnd(HttpSettings settings, HttpHandler handler, HttpQuickHandler quick = {})
        : handler_(std::move(handler)), quick_(std::move(quick)) {
        settings.host = "127.0.0.1";
        // Port 0 lets the system choose a free port; the server reports its choice through the
        // port file.
        settings.port = 0;
        // Process id and counter keep the file apart from those of other test processes and of
        // earlier servers in this one.
        settings.portFile = (std::filesystem::temp_directory_path() /
                             ("skyhop-frontend-" + std::to_string(getpid()) + "-" + std::to_string(++count_)))
                                .string();
        // A leftover file of the same name would hand the loop below a stale port.
        std::filesystem::remove(settings.portFile);
        settings_ = settings;
        thread_ = std::thread([this] {
            // The signal mask belongs to the thread. An unblocked SIGTERM would by default end the
            // whole test process, so this has to come before ServeHttp.
            BlockStopSignals();
            result_ = ServeHttp(handler_, metrics_, settings_, quick_);
        });
        // Tries for about five seconds (500 times 10 ms). A file that is missing or still empty
        // leaves port_ at 0, and it stays 0 if the server never came up.
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::ifstream(settings_.portFile) >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FrontEnd() {
        // A test that called Stop itself has already joined the thread, which must not be
        // signalled again. One still joinable must be joined here, since destroying it would call
        // std::terminate.
        if (thread_.joinable()) Stop();
        std::filesystem::remove(settings_.portFile);
    }
    int Stop() {
        // The signal goes to the server's thread alone, not to the process, where another thread
        // with SIGTERM unblocked could receive it.
        pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
        // result_ is written on the server thread without a lock; the join makes reading it here
        // well ordered.
        return result_;
    }
    int port() const { return port_; }
    Metrics& metrics() { return metrics_; }

private:
    static inline int count_ = 0;
    HttpHandler handler_;
    HttpQuickHandler quick_;
    HttpSettings settings_;
    Metrics metrics_;
    std::thread thread_;
    int port_ = 0, result_ = -1;
};

// A handler that holds requests to /hold until released.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool open = false;
    ApiResponse Pass(const ApiRequest& r) {
        std::unique_lock<std::mutex> lock(mutex);
        // Counts requests that have entered and never goes down, so WaitInside takes a running
        // total: an earlier finished request still counts.
        ++inside;
        // Held requests and WaitInside sleep on the same condition variable, so notify_one could
        // wake the wrong one.
        changed.notify_all();
        // The wait gives up the mutex, so other requests can pass and Open can get in. Once open
        // is set it stays set, and a later /hold goes straight through.
        if (r.path == "/hold") changed.wait(lock, [this] { return open; });
        return ApiResponse{200, "{\"path\":\"" + r.path + "\"}", {}};
    }
    void WaitInside(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        // Gives up silently after ten seconds; the expectations that follow in the test then fail.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside >= n; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// In "HTTP/1.1 503 ..." the three digits start at offset 9. An empty or cut answer gives 0, which
// no test expects.
int StatusOf(const std::string& answer) { return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0; }
}  // namespace

TEST(FrontEnd, HandsTheHandlerTheDecodedRequestAndWritesItsAnswer) {
    // Declared before the server, so it outlives the server thread that writes to it. The test
    // reads it only after the answer has arrived.
    ApiRequest seen;
    FrontEnd server({}, [&seen](const ApiRequest& r) {
        seen = r;
        return ApiResponse{201, "{\"ok\":true}", {{"Retry-After", "3"}, {"Content-Type", "text/plain"}}};
    });
    ASSERT_NE(server.port(), 0);
    Client c(server.port());
    // Here %20 becomes a space in the path, "%41+b" becomes "A b", and of the two limit values the
    // first, 5, is the one kept.
    c.Send("PUT /v1/saves/a%20b?limit=5&x=%41+b&limit=7 HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer tok\r\n"
           "Content-Length: 4\r\n\r\nbody");
    const std::string answer = c.Answer();
    EXPECT_EQ(StatusOf(answer), 201);
    EXPECT_NE(answer.find("Retry-After: 3\r\n"), std::string::npos);
    EXPECT_NE(answer.find("Content-Type: text/plain\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\n\r\n{\"ok\":true}"), std::string::npos);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.path, "/v1/saves/a b");
    EXPECT_EQ(seen.query, (std::map<std::string, std::string>{{"limit", "5"}, {"x", "A b"}}));
    EXPECT_EQ(seen.authorization, "Bearer tok");
    EXPECT_EQ(seen.body, "body");
    EXPECT_EQ(seen.remoteAddr, "127.0.0.1");
    // The connection stays open for the next request, and one that waits for 100-continue gets it.
    c.Send("POST /x HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_EQ(StatusOf(c.Answer()), 100);
    c.Send("{}");
    EXPECT_EQ(StatusOf(c.Answer()), 201);
    EXPECT_EQ(seen.body, "{}");
}

TEST(FrontEnd, SplitsTargets) {
    struct Case {
        const char* target;
        const char* path;
        std::map<std::string, std::string> query;
    };
    // In the last target "a" without '=' gets an empty value, "=c" keeps its empty name, the gap
    // in "&&" adds nothing, and only the first '=' splits, so d is "1=2".
    for (const Case& c : {Case{"/v1/health", "/v1/health", {}},
                          {"/a%2Fb%zz%4", "/a/b%zz%4", {}},  // a bad escape stays as it is
                          {"/p+q?", "/p+q", {}},             // '+' is a space only in the query
                          {"/r?a&b=&=c&&d=1=2", "/r", {{"a", ""}, {"b", ""}, {"", "c"}, {"d", "1=2"}}}}) {
        std::string path;
        std::map<std::string, std::string> query;
        SplitTarget(c.target, path, query);
        EXPECT_EQ(path, c.path) << c.target;
        EXPECT_EQ(query, c.query) << c.target;
    }
}

TEST(FrontEnd, AFullQueueIsAnswered503WithRetryAfter) {
    Gate gate;
    HttpSettings settings;
    settings.threads = 1;
    settings.queue = 1;
    FrontEnd server(settings, [&gate](const ApiRequest& r) { return gate.Pass(r); });
    Client working(server.port()), queued(server.port()), refused(server.port());
    working.Send(Get("/hold"));
    // The first request must be in the handler before the second is sent; otherwise it could still
    // fill the one queue place and the second would be refused.
    gate.WaitInside(1);
    queued.Send(Get("/hold"));
    // Waits until the second request is counted as waiting, or the third could take the queue
    // place itself.
    for (int i = 0; i < 500 && server.metrics().waitingRequests.load() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    refused.Send(Get("/v1/health"));
    const std::string answer = refused.Answer();
    EXPECT_EQ(StatusOf(answer), 503);
    EXPECT_NE(answer.find("Retry-After: 1\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\"code\":\"server_busy\""), std::string::npos);
    EXPECT_EQ(server.metrics().busyRequests.load(), 1);
    gate.Open();
    EXPECT_EQ(StatusOf(working.Answer()), 200);
    EXPECT_EQ(StatusOf(queued.Answer()), 200);
    // The refused client's connection is still usable once a worker is free.
    refused.Send(Get("/v1/health"));
    EXPECT_EQ(StatusOf(refused.Answer()), 200);
}

TEST(FrontEnd, ConnectionsPastTheLimitAreAnswered503) {
    HttpSettings settings;
    settings.maxConnections = 3;
    FrontEnd server(settings, [](const ApiRequest&) { return ApiResponse{200, "{}", {}}; });
    std::vector<std::unique_ptr<Client>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<Client>(server.port()));
        // A full round trip shows that the server has taken the connection. A connect alone can
        // succeed from the kernel's backlog, and the vector keeps the three open so that their
        // places stay taken.
        open.back()->Send(Get("/"));
        ASSERT_EQ(StatusOf(open.back()->Answer()), 200);
    }
    Client extra(server.port());
    // Nothing was sent on this connection: the 503 answers the connecting itself.
    const std::string answer = extra.Answer();
    EXPECT_EQ(StatusOf(answer), 503);
    EXPECT_NE(answer.find("server_busy"), std::string::npos);
    EXPECT_EQ(server.metrics().refusedConnections.load(), 1);
}

TEST(FrontEnd, StopSignalLetsTheRequestInFlightFinishAndClosesIdleConnections) {
    Gate gate;
    FrontEnd server({}, [&gate](const ApiRequest& r) { return gate.Pass(r); });
    Client idle(server.port()), busy(server.port());
    idle.Send(Get("/"));
    ASSERT_EQ(StatusOf(idle.Answer()), 200);
    busy.Send(Get("/hold"));
    // Two, because the idle client's finished request was the first to enter the gate.
    gate.WaitInside(2);
    // Stop blocks in the join until the drain is over, and the drain waits for the gate, which
    // this thread opens below. Called here directly it would never return.
    std::thread stopper([&server] { EXPECT_EQ(server.Stop(), 0); });
    // Checked before the gate opens, so the idle connection is closed while the other request is
    // still being answered.
    EXPECT_TRUE(idle.ClosedByServer());
    gate.Open();
    const std::string answer = busy.Answer();
    EXPECT_EQ(StatusOf(answer), 200);
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
    stopper.join();
    EXPECT_TRUE(busy.ClosedByServer());
    EXPECT_EQ(Client(server.port()).fd, -1);  // no longer listening
}

TEST(FrontEnd, TheQuickHandlerAnswersOnTheEventLoopWhileEveryWorkerIsBusy) {
    Gate gate;
    HttpSettings settings;
    settings.threads = 1;
    settings.queue = 1;
    // Atomic because the quick handler counts on the server's side while the test reads it here.
    std::atomic<int> declined{0};
    FrontEnd server(
        settings, [&gate](const ApiRequest& r) { return gate.Pass(r); },
        [&declined](const ApiRequest& r) -> std::optional<ApiResponse> {
            if (r.path != "/quick") {
                ++declined;
                return std::nullopt;
            }
            // The throw has to become a 500 for this one request; the same connection is used
            // again further down.
            if (r.query.count("throw")) throw std::runtime_error("a fault of the quick handler");
            return ApiResponse{200, "{\"quick\":true}", {{"Retry-After", "2"}}};
        });
    Client held(server.port()), quick(server.port());
    held.Send(Get("/hold"));
    gate.WaitInside(1);
    // The one worker is held and the queue is empty: the quick answer needs neither.
    for (int i = 0; i < 3; ++i) {
        quick.Send(Get("/quick"));
        const std::string answer = quick.Answer();
        EXPECT_EQ(StatusOf(answer), 200);
        EXPECT_NE(answer.find("Retry-After: 2\r\n"), std::string::npos);
        EXPECT_NE(answer.find("Content-Type: application/json\r\n"), std::string::npos);
        EXPECT_NE(answer.find("\r\n\r\n{\"quick\":true}"), std::string::npos);
    }
    quick.Send(Get("/quick?throw=1"));
    EXPECT_EQ(StatusOf(quick.Answer()), 500);
    EXPECT_EQ(server.metrics().waitingRequests.load(), 0);
    gate.Open();
    EXPECT_EQ(StatusOf(held.Answer()), 200);
    // Only /hold has been declined so far; /after below is the second.
    EXPECT_EQ(declined.load(), 1);  // what it declines goes to the workers
    quick.Send(Get("/after"));
    EXPECT_EQ(StatusOf(quick.Answer()), 200);
    EXPECT_EQ(declined.load(), 2);
}
