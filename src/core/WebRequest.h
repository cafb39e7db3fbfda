#pragma once
// HTTP requests: on the desktop on a worker thread (libcurl), in the browser through its fetch;
// either way the answer is handed to the main thread through GameManager::CallAtMainThread, so
// callbacks run in the frame pump like all game logic.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WebResponse {
    bool transferOk = false;  // the server answered (whatever the status)
    long status = 0;          // HTTP status of the last response
    std::string error;        // what went wrong, for the log; empty on success
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case; the last response's only

    bool ok() const { return transferOk && status >= 200 && status < 300; }
    std::optional<std::string> Header(std::string_view name) const;
    // "connection refused", "HTTP 404" …: one phrase for a log line.
    std::string Describe() const;
};

struct WebRequestOptions {
    long connectTimeoutMs = 5000;
    long timeoutMs = 30000;                 // whole transfer
    size_t maxBodyBytes = 64u * 1024 * 1024;  // larger answers fail instead of exhausting memory
    bool keepBody = true;                   // false: the body is read and dropped
};

// A request other than a plain GET: a method, extra header lines and a body.
struct WebRequestCall {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
};

class WebRequest {
public:
    using Callback = std::function<void(WebResponse)>;

    // Starts the request at once; `done` runs on the main thread during a later pump.
    static void Get(std::string url, WebRequestOptions options, Callback done);
    static void Send(WebRequestCall call, WebRequestOptions options, Callback done);
    // Blocks until every request started so far has posted its answer (tests and tools).
    static void WaitUntilIdle();
    static size_t InFlight();
    // Requests started since the process began (every Get counts, answered or not).
    static size_t Started();
    // Percent-encodes one URL path segment (everything but unreserved characters).
    static std::string EscapeSegment(std::string_view segment);
    // Unix seconds of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); nullopt when unreadable.
    static std::optional<int64_t> ParseHttpDate(const std::string& text);

private:
    static void CountStart();  // every Send, for Started()
};
