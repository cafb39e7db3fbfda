/*
 * Runs each request as a blocking libcurl transfer on a detached thread of its own and queues the
 * answer for the main thread. Send counts the worker in before its thread exists, Perform collects
 * the answer in a Transfer through the curl callbacks, and the worker counts itself out only after
 * posting. When WaitUntilIdle returns, answers are therefore queued, but their callbacks may not
 * have run. All threads share the Workers object: a count under a mutex and an atomic cancel flag.
 */
#include "core/WebRequest.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/GameManager.h"

namespace {
// Worker bookkeeping. At process exit the destructor cancels running transfers and waits for
// them, so no worker touches the main-thread queue after it is gone.
class Workers {
public:
    static Workers& Get() {
        static Workers workers;
        return workers;
    }
    ~Workers() {
        // Must come before the wait: OnProgress then returns 1 and libcurl aborts, where the wait
        // could otherwise last for a whole transfer timeout.
        cancel = true;
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return running == 0; });
    }
    void Begin() {
        std::lock_guard<std::mutex> lock(mutex);
        ++running;
    }
    void End() {
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        // Notifies with the mutex still held, so the waiting destructor cannot move on and destroy
        // the condition variable during this call.
        idle.notify_all();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return running == 0; });
    }
    size_t Running() {
        std::lock_guard<std::mutex> lock(mutex);
        return running;
    }

    std::atomic<bool> cancel{false};

private:
    std::mutex mutex;
    std::condition_variable idle;
    size_t running = 0;
};

struct Transfer {
    WebRequestOptions options;
    WebResponse response;
    bool overflow = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->options.maxBodyBytes) {
        // Lets Perform name the size limit instead of reporting libcurl's general write error.
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    if (t->options.keepBody) t->response.body.append(data, n);
    return n;
}

// Gets one header line per call, without a terminating zero. "Content-Type: text/html\r\n" is
// stored as "content-type" with "text/html"; a repeated name keeps its last value. Lines without a
// colon, such as the blank one that ends the headers, still return n, because any other count
// aborts the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new response after a redirect or "100 Continue"
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    t->response.headers[name] = std::string(value);
    return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return Workers::Get().cancel ? 1 : 0; }

WebResponse Perform(const WebRequestCall& call, const WebRequestOptions& options) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Transfer t;
    t.options = options;
    CURL* curl = curl_easy_init();
    if (!curl) {
        t.response.error = "cannot start a transfer";
        return t.response;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
    curl_slist* headerList = nullptr;
    for (const std::string& h : call.headers) headerList = curl_slist_append(headerList, h.c_str());
    if (headerList) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    // libcurl does not copy POSTFIELDS, so call.body must live until the transfer ends. The
    // explicit size allows zero bytes inside the body, and an empty POST or PUT still goes out
    // with a length of 0.
    if (call.method == "POST" || call.method == "PUT" || !call.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
    }
    if (call.method != "GET" && call.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts, which is not sound with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Skyhop");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    // The progress function is not called while NOPROGRESS has its default of 1, and cancel would
    // go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.response.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headerList);
    // A 404 also ends in CURLE_OK, since the server did answer; ok() is what checks the status.
    if (code == CURLE_OK) {
        t.response.transferOk = true;
    } else if (t.overflow) {
        t.response.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    } else {
        t.response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    return t.response;
}
}  // namespace

void WebRequest::Send(WebRequestCall call, WebRequestOptions options, Callback done) {
    CountStart();
    Workers::Get().Begin();
    std::thread([call = std::move(call), options, done = std::move(done)]() mutable {
        WebResponse response = Perform(call, options);
        // After a cancel the answer is dropped, but End still has to run, because the Workers
        // destructor waits for the count to reach zero.
        if (!Workers::Get().cancel && done)
            GameManager::CallAtMainThread(
                [done = std::move(done), response = std::move(response)]() mutable { done(std::move(response)); });
        Workers::Get().End();
    }).detach();
}

void WebRequest::WaitUntilIdle() { Workers::Get().WaitIdle(); }

size_t WebRequest::InFlight() { return Workers::Get().Running(); }

std::optional<int64_t> WebRequest::ParseHttpDate(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const time_t t = curl_getdate(text.c_str(), nullptr);
    if (t < 0) return std::nullopt;
    return static_cast<int64_t>(t);
}
