#pragma once
// Serves HTTP (or HTTPS) until SIGTERM or SIGINT, then lets the requests in flight finish and
// returns. Connections live on an event loop: one that waits for its next request costs a socket
// and a small buffer, never a thread. Requests, once read whole, are answered by a bounded pool of
// worker threads (reads and writes apart), so a handler may block on the database without
// holding a connection up.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Api.h"

struct HttpSettings {
    std::string host = "127.0.0.1";
    int port = 8080;        // 0: any free port (see portFile)
    std::string portFile;   // when set, the bound port is written here once listening
    int threads = 64;       // workers answering reads (GET, HEAD)
    int writeThreads = 256;  // workers answering the other requests (each mostly waits for its commit)
    int queue = 1024;       // requests read and waiting for a worker; past it 503 and Retry-After
    int maxConnections = 20000;  // past it a new connection is answered 503 and closed
    int ioThreads = 0;      // event loop threads; 0: a few, from the cores
    int idleTimeoutSec = 10;     // a keep-alive connection waiting for its next request
    int headerTimeoutSec = 5;    // from a request's first byte (or the TLS hello) to its last header
    int bodyTimeoutSec = 10;     // reading a body, writing an answer
    size_t maxHeaderBytes = 16 * 1024;  // the request line and every header, together
    int maxHeaderCount = 100;
    size_t maxBodyBytes = 1 << 20;
    std::string tlsCert, tlsKey;
};

// Answers one request; runs on a worker thread and may block. Anything outside /v1/ goes through
// it too, so a second handler (static files, say) can be put in front of the Api's.
using HttpHandler = std::function<ApiResponse(const ApiRequest&)>;
// Answers a request on the event loop itself, sparing it the trip to a worker and back, or
// declines (nullopt) and the workers get it. It must never block: no storage, no files.
using HttpQuickHandler = std::function<std::optional<ApiResponse>(const ApiRequest&)>;

// 0 after a clean drain; 1 when the port cannot be bound or TLS does not load. Call
// BlockStopSignals first, before any thread starts, so only this call's wait sees them.
int ServeHttp(const HttpHandler& handler, Metrics& metrics, const HttpSettings& settings,
              const HttpQuickHandler& quick = {});
void BlockStopSignals();

// The path of a request target, percent-decoded, and its query (first value of a name wins;
// '+' is a space there).
void SplitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query);
