#include "HttpFrontEnd.h"

// Boost.Beast on Asio: header-only in Debian's libboost-dev, so it builds with either standard
// library, and it has the parser limits (header bytes, body bytes) and per-operation deadlines
// this needs. Each event-loop thread runs an io_context of its own (no locking between loops);
// connections are dealt to them in turn and stay on theirs.
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using beast::error_code;

namespace {
ApiResponse ErrorAnswer(int status, const char* code, const char* message) {
    ApiResponse r;
    r.status = status;
    r.body = std::string("{\"error\":{\"code\":\"") + code + "\",\"message\":\"" + message + "\"}}";
    if (status == 503) r.headers.emplace_back("Retry-After", "1");
    return r;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

// Requests waiting for a worker, at most `capacity` of them; the workers finish what is queued
// before they stop. Threads start as they are needed, up to `threads`.
class WorkerPool {
public:
    WorkerPool(int threads, size_t capacity, std::atomic<int64_t>& waiting)
        : maxThreads_(static_cast<size_t>(std::max(1, threads))), capacity_(capacity), waiting_(waiting) {}
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }
    bool TryPost(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (jobs_.size() >= capacity_) return false;
            jobs_.push_back(std::move(job));
            ++waiting_;
            if (idle_ < jobs_.size() && threads_.size() < maxThreads_) {
                try {
                    threads_.emplace_back([this] { Run(); });
                    return true;
                } catch (const std::system_error& e) {
                    // Out of threads: the ones there are take it in turn.
                    spdlog::warn("http: cannot start a worker ({} running): {}", threads_.size(), e.what());
                    maxThreads_ = threads_.size();
                    if (threads_.empty()) {
                        jobs_.pop_back();
                        --waiting_;
                        return false;
                    }
                }
            }
        }
        ready_.notify_one();
        return true;
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ++idle_;
                ready_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                --idle_;
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                --waiting_;
            }
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    size_t idle_ = 0;
    size_t maxThreads_;
    size_t capacity_;
    std::atomic<int64_t>& waiting_;
    std::vector<std::thread> threads_;
};

class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Drain() = 0;  // from any thread
};

struct Server {
    Server(const HttpHandler& h, const HttpQuickHandler& q, Metrics& m, const HttpSettings& s, int workers,
           int ioThreads)
        : handler(h), quick(q), metrics(m), settings(s), loops(MakeLoops(ioThreads)), acceptor(loops[0]->get_executor()),
          acceptRetry(acceptor.get_executor()),
          readers(workers, static_cast<size_t>(std::max(1, s.queue)), m.waitingRequests),
          writers(s.writeThreads, static_cast<size_t>(std::max(1, s.queue)), m.waitingRequests) {}

    static std::vector<std::unique_ptr<net::io_context>> MakeLoops(int n) {
        std::vector<std::unique_ptr<net::io_context>> out;
        for (int i = 0; i < std::max(1, n); ++i) out.push_back(std::make_unique<net::io_context>(1));
        return out;
    }

    ApiResponse Answer(const ApiRequest& request) { return *Run(handler, request); }
    // On the event loop: the quick handler's answer, or nothing when it leaves the request to the workers.
    std::optional<ApiResponse> AnswerAtOnce(const ApiRequest& request) {
        if (!quick) return std::nullopt;
        return Run(quick, request);
    }

    template <class Handler>
    std::optional<ApiResponse> Run(const Handler& h, const ApiRequest& request) {
        const auto started = std::chrono::steady_clock::now();
        std::optional<ApiResponse> response;
        try {
            response = h(request);
        } catch (const std::exception& e) {
            spdlog::error("http: {} {}: {}", request.method, request.path, e.what());
            response = ErrorAnswer(500, "internal", "the request could not be completed");
        }
        if (response)
            spdlog::debug("{} {} {} {}us", request.method, request.path, response->status,
                          std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                started)
                              .count());
        return response;
    }

    uint64_t Register(std::weak_ptr<SessionBase> session) {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        sessions.emplace(++lastId, std::move(session));
        ++metrics.openConnections;
        return lastId;
    }
    void Unregister(uint64_t id) {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        sessions.erase(id);
        --metrics.openConnections;
    }
    size_t OpenSessions() {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        return sessions.size();
    }

    void Accept();
    void OnAccept(error_code ec, tcp::socket socket);
    void BeginDrain();

    const HttpHandler& handler;
    const HttpQuickHandler& quick;
    Metrics& metrics;
    const HttpSettings& settings;
    size_t maxConnections = 0;
    std::atomic<bool> draining{false};
    // Declared before the io_context: sessions still queued in it unregister when it goes.
    std::mutex sessionsMutex;
    std::unordered_map<uint64_t, std::weak_ptr<SessionBase>> sessions;
    uint64_t lastId = 0;
    std::optional<net::ssl::context> tls;
    std::vector<std::unique_ptr<net::io_context>> loops;
    size_t nextLoop = 0;
    tcp::acceptor acceptor;
    net::steady_timer acceptRetry;
    // Reads and writes wait apart: a write spends most of its time waiting for its commit to
    // reach the disk, and reads must not queue behind writes that wait. The write pool is large
    // so that as many writes as are waiting can share one commit.
    WorkerPool readers;
    WorkerPool writers;
};

template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    template <class... Args>
    Session(Server& server, bool refuse, tcp::socket&& socket, Args&... args)
        : server_(server), refuse_(refuse), stream_(std::move(socket), args...) {
        error_code ec;
        remote_ = Lowest().socket().remote_endpoint(ec).address().to_string();
    }
    ~Session() override {
        if (id_) server_.Unregister(id_);
    }

    void Start() {
        id_ = server_.Register(this->weak_from_this());
        net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
    }

    void Drain() override {
        // A connection between requests goes now; one with a request in hand answers it first.
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (self->state_ == State::Idle || self->state_ == State::Reading || self->state_ == State::Lingering)
                self->Close();
        });
    }

private:
    enum class State { Idle, Reading, Working, Writing, Lingering, Closed };
    // Kept between requests: a saved game of a few KB arrives in one read into it.
    static constexpr size_t kKeptBuffer = 8192;
    static constexpr std::uint64_t kBodyRoom = 64 * 1024;

    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
    const HttpSettings& Settings() const { return server_.settings; }
    static std::chrono::seconds Seconds(int s) { return std::chrono::seconds(std::max(1, s)); }

    void Begin() {
        if constexpr (kTls) {
            if (refuse_) return Close();  // an answer would need the handshake it is spared
            state_ = State::Reading;
            Lowest().expires_after(Seconds(Settings().headerTimeoutSec));
            stream_.async_handshake(net::ssl::stream_base::server,
                                    [self = this->shared_from_this()](error_code ec) {
                                        if (ec) return self->Close();
                                        self->WaitRequest();
                                    });
        } else {
            if (refuse_) return Fail(ErrorAnswer(503, "server_busy", "too many connections"));
            WaitRequest();
        }
    }

    // Between requests: wait for a first byte with the idle deadline, then read the headers with
    // theirs, so a slow sender is cut off however it paces its bytes.
    void WaitRequest() {
        if (state_ == State::Closed) return;
        if (server_.draining) return Close();
        if (buffer_.size() > 0) return ReadHeader();
        // A waiting connection keeps a small buffer; one that grew for a large request gives it back.
        if (buffer_.capacity() > kKeptBuffer) buffer_.shrink_to_fit();
        state_ = State::Idle;
        Lowest().expires_after(Seconds(Settings().idleTimeoutSec));
        // A connection that has served a request reads into the room its buffer kept.
        const size_t room = std::max<size_t>(512, buffer_.capacity() - buffer_.size());
        stream_.async_read_some(buffer_.prepare(room), [self = this->shared_from_this()](error_code ec, size_t n) {
            self->buffer_.commit(n);
            if (ec || self->state_ == State::Closed) return self->Close();
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        state_ = State::Reading;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(Settings().maxHeaderBytes));
        parser_->body_limit(Settings().maxBodyBytes);
        parser_->eager(true);
        Lowest().expires_after(Seconds(Settings().headerTimeoutSec));
        // What has arrived is parsed at once: a request read whole costs no further trips through the loop.
        error_code ec;
        while (buffer_.size() > 0 && !parser_->is_done()) {
            const size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) {
                ec = {};
                break;
            }
            if (ec || used == 0) break;
        }
        if (ec) {
            RefuseRead(ec);
            return;
        }
        if (parser_->is_header_done()) return OnHeader(ec);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](error_code e, size_t) { self->OnHeader(e); });
    }

    // A refusal for a read that failed; false when the connection just ended (or timed out).
    bool RefuseRead(error_code ec) {
        if (state_ == State::Closed) return true;
        if (ec == http::error::header_limit) {
            Fail(ErrorAnswer(431, "headers_too_large", "the request headers are too large"));
        } else if (ec == http::error::body_limit) {
            Fail(ErrorAnswer(413, "body_too_large", "the request body is too large"));
        } else if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
                   ec != http::error::end_of_stream && ec != http::error::partial_message) {
            Fail(ErrorAnswer(400, "bad_request", "the request was refused"));
        } else {
            Close();
        }
        return true;
    }

    void OnHeader(error_code ec) {
        if (ec) {
            RefuseRead(ec);
            return;
        }
        if (state_ == State::Closed) return;
        const auto& header = parser_->get();
        if (std::distance(header.begin(), header.end()) > Settings().maxHeaderCount)
            return Fail(ErrorAnswer(431, "headers_too_large", "the request has too many headers"));
        if (beast::iequals(header[http::field::expect], "100-continue") && !parser_->is_done()) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            Lowest().expires_after(Seconds(Settings().bodyTimeoutSec));
            net::async_write(stream_, net::buffer(kContinue), [self = this->shared_from_this()](error_code e, size_t) {
                if (e || self->state_ == State::Closed) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        if (parser_->is_done()) return Dispatch();
        // Room for the body, so it is read in as few trips through the loop as it arrives in; a
        // large one still grows as its bytes come, so a length alone makes the server hold little.
        if (const auto length = parser_->content_length())
            buffer_.reserve(buffer_.size() + static_cast<size_t>(std::min<std::uint64_t>(*length, kBodyRoom)));
        Lowest().expires_after(Seconds(Settings().bodyTimeoutSec));
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code ec, size_t) {
            if (ec) {
                self->RefuseRead(ec);
                return;
            }
            if (self->state_ != State::Closed) self->Dispatch();
        });
    }

    void Dispatch() {
        state_ = State::Working;
        Lowest().expires_never();
        http::request<http::string_body> req = parser_->release();
        parser_.reset();
        keepAlive_ = req.keep_alive();
        head_ = req.method() == http::verb::head;
        ApiRequest request;
        request.method = std::string(req.method_string());
        SplitTarget(std::string(req.target()), request.path, request.query);
        request.authorization = std::string(req[http::field::authorization]);
        request.body = std::move(req.body());
        request.remoteAddr = remote_;
        for (const auto& field : req)
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        if (auto answer = server_.AnswerAtOnce(request)) return Write(std::move(*answer));
        auto job = [self = this->shared_from_this(), request = std::move(request)]() mutable {
            ApiResponse response = self->server_.Answer(request);
            if constexpr (!kTls) {
                if (self->SendFromWorker(response)) return;
            }
            net::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
                self->Write(std::move(response));
            });
        };
        const bool reads = req.method() == http::verb::get || req.method() == http::verb::head;
        if (!(reads ? server_.readers : server_.writers).TryPost(std::move(job))) {
            ++server_.metrics.busyRequests;
            Write(ErrorAnswer(503, "server_busy", "every worker is busy"));
        }
    }

    // An answer that ends the connection: what the client sent after it is read and dropped for
    // a moment, so closing does not reset the connection before the client has read the answer.
    void Fail(ApiResponse answer) {
        keepAlive_ = false;
        linger_ = true;
        Write(std::move(answer));
    }

    http::response<http::string_body> Response(ApiResponse& answer, bool keep) const {
        http::response<http::string_body> res;
        res.version(11);
        res.result(static_cast<unsigned>(answer.status));
        std::string type = "application/json";
        for (auto& [name, value] : answer.headers) {
            if (name == "Content-Type")
                type = value;
            else
                res.set(name, value);
        }
        res.set(http::field::content_type, type);
        res.keep_alive(keep);
        res.body() = std::move(answer.body);
        res.prepare_payload();
        if (head_) res.body().clear();  // the length stays that of the answer to a GET
        return res;
    }

    void Write(ApiResponse answer) {
        if (state_ == State::Closed) return;
        state_ = State::Writing;
        const bool keep = keepAlive_ && !server_.draining;
        res_.emplace(Response(answer, keep));
        Lowest().expires_after(Seconds(Settings().bodyTimeoutSec));
        http::async_write(stream_, *res_, [self = this->shared_from_this(), keep](error_code ec, size_t) {
            self->res_.reset();
            if (ec) return self->Close();
            self->Written(keep);
        });
    }

    void Written(bool keep) {
        if (state_ == State::Closed) return Close();
        if (keep) return WaitRequest();
        if (linger_) return Linger();
        Close();
    }

    // On the worker: the answer goes straight into the socket, sparing the client two trips
    // through a busy event loop (there to the write and back from it). While a request is worked
    // on nothing else touches its socket, so this cannot race the loop; what the socket does not
    // take at once the loop writes. False when it is the loop's to write.
    bool SendFromWorker(ApiResponse& answer) {
        const bool keep = keepAlive_ && !server_.draining;
        auto res = Response(answer, keep);
        http::serializer<false, http::string_body> serializer(res);
        std::string out;
        error_code ec;
        do {
            serializer.next(ec, [&](error_code&, const auto& buffers) {
                for (const auto b : beast::buffers_range_ref(buffers))
                    out.append(static_cast<const char*>(b.data()), b.size());
                serializer.consume(beast::buffer_bytes(buffers));
            });
        } while (!ec && !serializer.is_done());
        if (ec) return false;
        const int fd = Lowest().socket().native_handle();
        size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        if (sent == out.size()) {
            net::post(stream_.get_executor(), [self = this->shared_from_this(), keep] {
                if (self->state_ == State::Closed) return;
                self->state_ = State::Writing;
                self->Written(keep);
            });
            return true;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            net::post(stream_.get_executor(), [self = this->shared_from_this()] { self->Close(); });
            return true;
        }
        out.erase(0, sent);
        net::post(stream_.get_executor(), [self = this->shared_from_this(), keep, rest = std::move(out)]() mutable {
            if (self->state_ == State::Closed) return;
            self->state_ = State::Writing;
            self->rest_ = std::move(rest);
            self->Lowest().expires_after(Seconds(self->Settings().bodyTimeoutSec));
            net::async_write(self->stream_, net::buffer(self->rest_), [self, keep](error_code e, size_t) {
                self->rest_.clear();
                self->rest_.shrink_to_fit();
                if (e) return self->Close();
                self->Written(keep);
            });
        });
        return true;
    }

    void Linger() {
        if constexpr (kTls) {
            Close();
        } else {
            state_ = State::Lingering;
            error_code ec;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            Lowest().expires_after(std::chrono::seconds(2));
            buffer_.clear();
            DropInput(0);
        }
    }
    void DropInput(size_t dropped) {
        if (dropped > (1u << 20)) return Close();
        stream_.async_read_some(buffer_.prepare(16384), [self = this->shared_from_this(), dropped](error_code ec, size_t n) {
            if (ec || self->state_ == State::Closed) return self->Close();
            self->buffer_.clear();
            self->DropInput(dropped + n);
        });
    }

    void Close() {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().close();
    }

    Server& server_;
    bool refuse_;
    Stream stream_;
    uint64_t id_ = 0;
    std::string remote_;
    State state_ = State::Idle;
    bool keepAlive_ = false, head_ = false, linger_ = false;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> res_;
    std::string rest_;  // of an answer the socket did not take from the worker at once
};

void Server::Accept() {
    nextLoop = (nextLoop + 1) % loops.size();
    acceptor.async_accept(loops[nextLoop]->get_executor(),
                          [this](error_code ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void Server::OnAccept(error_code ec, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (ec) {
        // Out of descriptors, most likely: pause rather than spin on the failing accept.
        spdlog::warn("http: accept: {}", ec.message());
        acceptRetry.expires_after(std::chrono::milliseconds(100));
        acceptRetry.async_wait([this](error_code e) {
            if (!e && acceptor.is_open()) Accept();
        });
        return;
    }
    socket.set_option(tcp::no_delay(true), ec);  // answers leave in one write; let none wait for an ACK
    const bool refuse = OpenSessions() >= maxConnections;
    if (refuse) ++metrics.refusedConnections;
    if (tls)
        std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, refuse, std::move(socket), *tls)->Start();
    else
        std::make_shared<Session<beast::tcp_stream>>(*this, refuse, std::move(socket))->Start();
    Accept();
}

void Server::BeginDrain() {
    draining = true;
    net::post(acceptor.get_executor(), [this] {
        error_code ec;
        acceptor.close(ec);
        acceptRetry.cancel();
    });
    std::vector<std::shared_ptr<SessionBase>> open;
    {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        for (auto& [id, weak] : sessions)
            if (auto s = weak.lock()) open.push_back(std::move(s));
    }
    for (auto& s : open) s->Drain();
}

// Keeps room for the database pool, log and data files under the descriptor limit.
size_t ConnectionCap(int wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    const auto room = limit.rlim_cur > 256 ? static_cast<size_t>(limit.rlim_cur - 256) : size_t{16};
    return std::min(static_cast<size_t>(std::max(1, wanted)), room);
}
}  // namespace

void SplitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query) {
    const size_t mark = target.find('?');
    path = PercentDecode(std::string_view(target).substr(0, mark), false);
    if (mark == std::string::npos) return;
    std::string_view rest = std::string_view(target).substr(mark + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        query.try_emplace(PercentDecode(pair.substr(0, eq), true),
                          eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1), true));
    }
}

// Threads inherit the mask of the thread that creates them, so one call before the first thread
// covers the process. Left unblocked, a signal could take its default action and end the process
// instead of reaching sigwait.
void BlockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int ServeHttp(const HttpHandler& handler, Metrics& metrics, const HttpSettings& settings,
              const HttpQuickHandler& quick) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int ioThreads = settings.ioThreads > 0 ? settings.ioThreads : static_cast<int>(std::min(4u, (cores + 3) / 4));
    Server server(handler, quick, metrics, settings, std::max(1, settings.threads), ioThreads);
    server.maxConnections = ConnectionCap(settings.maxConnections);
    const bool useTls = !settings.tlsCert.empty() || !settings.tlsKey.empty();
    if (useTls) {
        try {
            server.tls.emplace(net::ssl::context::tls_server);
            server.tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                                    net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                                    net::ssl::context::no_tlsv1_1);
            server.tls->use_certificate_chain_file(settings.tlsCert);
            server.tls->use_private_key_file(settings.tlsKey, net::ssl::context::pem);
        } catch (const std::exception&) {
            spdlog::error("tls: the certificate or key does not load");
            return 1;
        }
    }
    error_code ec;
    const auto address = net::ip::make_address(settings.host, ec);
    if (ec) {
        spdlog::error("http: {} is not an address to listen on", settings.host);
        return 1;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    server.acceptor.open(endpoint.protocol(), ec);
    if (!ec) server.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) server.acceptor.bind(endpoint, ec);
    if (!ec) server.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        spdlog::error("http: cannot listen on {}:{}", settings.host, settings.port);
        return 1;
    }
    const int port = server.acceptor.local_endpoint().port();
    if (!settings.portFile.empty()) {
        // Whole or not at all: a test polling for the file never reads half a number.
        const std::string temporary = settings.portFile + ".tmp";
        FILE* f = std::fopen(temporary.c_str(), "w");
        const bool written = f && std::fprintf(f, "%d\n", port) > 0;
        if (f) std::fclose(f);
        if (!written || std::rename(temporary.c_str(), settings.portFile.c_str()) != 0) {
            spdlog::error("http: cannot write the port to {}", settings.portFile);
            return 1;
        }
    }

    server.Accept();
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> loops;
    for (auto& loop : server.loops) {
        work.push_back(net::make_work_guard(*loop));
        loops.emplace_back([&loop] { loop->run(); });
    }
    spdlog::info("listening on {}://{}:{} ({} workers, {} connections at most)", useTls ? "https" : "http",
                 settings.host, port, settings.threads, server.maxConnections);

    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    int sig = 0;
    sigwait(&set, &sig);
    spdlog::info("signal {}: draining requests in flight", sig);
    server.BeginDrain();
    // Requests in hand get their answers; past the write deadline whatever is left is cut.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(std::max(1, settings.bodyTimeoutSec) + 2);
    while (server.OpenSessions() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    work.clear();
    for (auto& loop : server.loops) loop->stop();
    for (auto& t : loops) t.join();
    spdlog::info("stopped");
    return 0;
}
