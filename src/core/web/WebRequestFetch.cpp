// The browser's side of WebRequest: emscripten_fetch, whose answers arrive on the main thread
// between frames and are queued for the frame pump like the desktop's worker answers.
#include <emscripten/fetch.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/GameManager.h"
#include "core/WebRequest.h"

namespace {
size_t inFlight = 0;

// What one request needs after Send has returned: the fetch attributes point into its strings.
// Send hands it over through userData and Finish takes it back.
struct Pending {
    WebRequestOptions options;
    WebRequest::Callback done;
    std::vector<std::string> headerStrings;  // name, value, name, value …
    std::vector<const char*> headerPointers;
    std::string body;
};

void ReadHeaders(emscripten_fetch_t* fetch, WebResponse& response) {
    const size_t n = emscripten_fetch_get_response_headers_length(fetch);
    if (n == 0) return;
    // The extra byte is for the terminating zero, which n does not count.
    std::string text(n + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), n + 1);
    size_t start = 0;
    while (start < n) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at n. For "age: 1\r\n", n is 8 and the newline is at
        // 7, so the line is "age: 1\r" and start becomes 8, which ends the loop; "age" is stored
        // with "1".
        if (end == std::string::npos || end > n) end = n;
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(line.substr(0, colon));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
        response.headers[name] = std::string(value);
    }
}

// Serves as both the success and the error handler, because emscripten reports statuses such as
// 404 as errors. The status decides instead: 0 means no answer, and anything else within the size
// limit counts as a completed transfer, as on the desktop.
void Finish(emscripten_fetch_t* fetch) {
    // Owning the Pending again frees it on each path out of here.
    std::unique_ptr<Pending> p(static_cast<Pending*>(fetch->userData));
    WebResponse response;
    response.status = fetch->status;
    if (fetch->status == 0) {
        response.error = "no answer";
    } else if (static_cast<size_t>(fetch->numBytes) > p->options.maxBodyBytes) {
        response.error = "answer larger than " + std::to_string(p->options.maxBodyBytes) + " bytes";
    } else {
        response.transferOk = true;
        if (p->options.keepBody && fetch->data) response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        ReadHeaders(fetch, response);
    }
    // Closing frees the fetch and its data, so the body and headers have to be copied before this.
    emscripten_fetch_close(fetch);
    // Drops before the callback is queued, so InFlight can be 0 while an answer still waits for
    // the pump.
    --inFlight;
    if (p->done)
        GameManager::CallAtMainThread(
            [done = std::move(p->done), response = std::move(response)]() mutable { done(std::move(response)); });
}
}  // namespace

void WebRequest::Send(WebRequestCall call, WebRequestOptions options, Callback done) {
    CountStart();
    auto p = std::make_unique<Pending>();
    p->options = options;
    p->done = std::move(done);
    p->body = std::move(call.body);
    for (const std::string& h : call.headers) {
        // Splits "Range: bytes=0-9" into "Range" and "bytes=0-9", as the fetch wants names and
        // values apart. A line without a colon is left out.
        const size_t colon = h.find(':');
        if (colon == std::string::npos) continue;
        size_t v = colon + 1;
        while (v < h.size() && h[v] == ' ') ++v;
        p->headerStrings.push_back(h.substr(0, colon));
        p->headerStrings.push_back(h.substr(v));
    }
    // Pointers are taken only once headerStrings is complete: a growing vector moves its strings,
    // and a short string keeps its text inside itself. The null marks the end of the list.
    for (const std::string& s : p->headerStrings) p->headerPointers.push_back(s.c_str());
    p->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // requestMethod is a fixed array inside attr, so the name is copied, and cut if it is too
    // long.
    std::snprintf(attr.requestMethod, sizeof(attr.requestMethod), "%s", call.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.timeoutMs);
    attr.requestHeaders = p->headerPointers.data();
    if (!p->body.empty() || call.method == "POST" || call.method == "PUT") {
        attr.requestData = p->body.data();
        attr.requestDataSize = p->body.size();
    }
    attr.onsuccess = Finish;
    attr.onerror = Finish;
    // From here Finish owns the Pending, so p must not be used again. The count goes up before the
    // fetch starts, so that Finish has something to take away.
    attr.userData = p.release();
    ++inFlight;
    emscripten_fetch(&attr, call.url.c_str());
}

// A page cannot block: the answers come between frames.
void WebRequest::WaitUntilIdle() {}

size_t WebRequest::InFlight() { return inFlight; }

// The IMF form every server sends today: "Sun, 06 Nov 1994 08:49:37 GMT".
std::optional<int64_t> WebRequest::ParseHttpDate(const std::string& text) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char weekday[4] = {}, month[4] = {}, zone[4] = {};
    std::tm tm{};
    if (std::sscanf(text.c_str(), "%3s %d %3s %d %d:%d:%d %3s", weekday, &tm.tm_mday, month, &tm.tm_year,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, zone) != 8 ||
        std::strcmp(zone, "GMT") != 0)
        return std::nullopt;
    tm.tm_mon = -1;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kMonths[i]) == 0) tm.tm_mon = i;
    if (tm.tm_mon < 0 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return std::nullopt;
    // std::tm counts years from 1900, so 1994 becomes 94; timegm then reads the fields as UTC,
    // whatever the local time zone.
    tm.tm_year -= 1900;
    return static_cast<int64_t>(timegm(&tm));
}
