/*
 * Holds what every platform's WebRequest shares: looking up and wording an answer, counting starts
 * and escaping path segments. Get only wraps its URL in a default WebRequestCall, so it takes the
 * same route through Send.
 */
#include "core/WebRequest.h"

#include <atomic>
#include <cctype>

namespace {
std::atomic<size_t> startedRequests{0};
}  // namespace

std::optional<std::string> WebResponse::Header(std::string_view name) const {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = headers.find(key);
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

std::string WebResponse::Describe() const {
    if (!transferOk) return error.empty() ? "no answer" : error;
    return "HTTP " + std::to_string(status);
}

void WebRequest::Get(std::string url, WebRequestOptions options, Callback done) {
    WebRequestCall call;
    call.url = std::move(url);
    Send(std::move(call), options, std::move(done));
}

size_t WebRequest::Started() { return startedRequests; }

void WebRequest::CountStart() { ++startedRequests; }

std::string WebRequest::EscapeSegment(std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : segment) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            // Writes the high four bits, then the low four: '/' is 0x2F and becomes "%2F". The
            // unsigned byte keeps both indexes within 0 to 15 for UTF-8 bytes too.
            out += {'%', kHex[u >> 4], kHex[u & 15]};
        }
    }
    return out;
}
