#pragma once
// Serves an Api over HTTP (or HTTPS) with cpp-httplib until SIGTERM or SIGINT, then lets the
// requests in flight finish and returns.
#include <set>
#include <string>

class Api;

struct HttpSettings {
    std::string host = "127.0.0.1";
    int port = 8080;      // 0: any free port, chosen by the system
    std::string portFile;  // when set, the bound port is written here once listening
    int threads = 64;     // a keep-alive connection holds one while it is open
    int timeoutSec = 10;  // read, write and keep-alive idle
    std::string tlsCert, tlsKey;
    std::string webDir;                     // the built web page, served outside /v1/; empty: none
    std::set<std::string> allowedOrigins;   // pages on other origins that may call the API
};

// 0 after a clean drain; 1 when the port cannot be bound or TLS does not load. Call
// BlockStopSignals first, before any thread starts, so only the waiter sees them.
int ServeHttp(Api& api, const HttpSettings& settings);
void BlockStopSignals();
