/*
 * Answers web requests from plain values: static files under root_ and cross-origin preflights.
 * Answer decides whose request it is and returns nothing for those the API must handle; File maps
 * the path to a file and picks its encoding. Cors holds the origin rule for both the preflights
 * and the headers that ApiHeaders adds to API answers. Nothing is kept between requests beyond the
 * root and the origin set, and a file is looked up on disk anew each time.
 */
#include "WebSite.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {
std::string TypeOf(const std::string& ext) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"}, {".wasm", "application/wasm"},
        {".json", "application/json"}, {".webmanifest", "application/manifest+json"}, {".png", "image/png"},
        {".svg", "image/svg+xml"}, {".css", "text/css"}, {".data", "application/octet-stream"},
    };
    for (const auto& [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

bool Read(const fs::path& file, std::string& out) {
    auto text = ReadFileText(file.string());
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// Header names and content codings compare without regard to case; the casts keep tolower within
// the range it is defined for when char is signed.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Find(const WebHeaders& headers, const std::string& name) {
    for (const auto& [n, v] : headers)
        if (SameName(n, name)) return v;
    return "";
}

WebSiteAnswer Text(int status, const std::string& text) {
    return {status, {{"Content-Type", "text/plain"}}, text};
}

// Whether an Accept-Encoding list takes `coding` (a token of its own, not refused with q=0).
bool Accepts(const std::string& list, const std::string& coding) {
    std::istringstream in(list);
    std::string item;
    // For "gzip;q=0, br" the first item splits into token gzip and params q=0, so gzip is refused
    // while br, with no params, is taken. A "*" matches no coding here, which leaves the client
    // with the plain file.
    while (std::getline(in, item, ',')) {
        const size_t semi = item.find(';');
        std::string token = item.substr(0, semi), params = semi == std::string::npos ? "" : item.substr(semi + 1);
        auto trim = [](std::string& t) {
            t.erase(0, t.find_first_not_of(" \t"));
            t.erase(t.find_last_not_of(" \t") + 1);
        };
        trim(token);
        params.erase(std::remove_if(params.begin(), params.end(), [](char c) { return c == ' ' || c == '\t'; }), params.end());
        if (!SameName(token, coding)) continue;
        if (params.rfind("q=", 0) == 0 && std::strtod(params.c_str() + 2, nullptr) <= 0.0) return false;
        return true;
    }
    return false;
}

// The API's paths: everything under /v1/ and the operator's /metrics.
bool IsApi(const std::string& path) { return path.rfind("/v1/", 0) == 0 || path == "/v1" || path == "/metrics"; }
}  // namespace

std::string WebSiteRequest::Header(const std::string& name) const { return Find(headers, name); }
std::string WebSiteAnswer::Header(const std::string& name) const { return Find(headers, name); }

std::optional<WebSiteAnswer> WebSite::Answer(const WebSiteRequest& request) const {
    // Taken before the root and API checks, since a preflight asks about API paths too and must
    // work when no page is served.
    if (request.method == "OPTIONS") {
        const WebHeaders cors = Cors(request.Header("Origin"), true);
        return WebSiteAnswer{cors.empty() ? 403 : 204, cors, ""};
    }
    if (root_.empty() || IsApi(request.path) || (request.method != "GET" && request.method != "HEAD"))
        return std::nullopt;
    return File(request);  // for HEAD too: the front end sends its length without the body
}

WebHeaders WebSite::ApiHeaders(const WebSiteRequest& request) const { return Cors(request.Header("Origin"), false); }


WebSiteAnswer WebSite::File(const WebSiteRequest& request) const {
    const std::string& path = request.path;
    std::string rel = path == "/" || path.empty() ? "index.html" : path.substr(1);
    // Normalising first lets "a/../b" through as "b", while "../b" keeps its leading dots and is
    // caught below. In "//etc" the text after the first slash is absolute, and joining it would
    // replace the root.
    const fs::path relPath = fs::path(rel).lexically_normal();
    // No way out of the root: no "..", no absolute path, no hidden files.
    bool safe = !rel.empty() && rel.find('\0') == std::string::npos && relPath.is_relative();
    // A trailing slash leaves an empty last part, so "dir/" is refused as well.
    for (const auto& part : relPath)
        if (part.string().empty() || part.string()[0] == '.') safe = false;
    const fs::path file = fs::path(root_) / relPath;
    std::error_code ec;
    if (!safe || !fs::is_regular_file(file, ec)) return Text(404, "not found\n");
    struct stat st {};
    ::stat(file.c_str(), &st);
    // Built from the plain file's size and modification time, so no contents need reading before
    // the 304 below.
    const std::string etag = "\"" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtime) + "\"";
    WebSiteAnswer a;
    a.headers = {{"Content-Type", TypeOf(file.extension().string())},
                 {"ETag", etag},
                 // The service worker keeps the files for offline play; the network is asked each time.
                 {"Cache-Control", "no-cache"},
                 {"Vary", "Accept-Encoding"},
                 {"X-Content-Type-Options", "nosniff"}};
    if (request.Header("If-None-Match") == etag) {
        a.status = 304;
        return a;
    }
    // Compressed twins made at build time, the smaller (brotli) first.
    const std::string accepted = request.Header("Accept-Encoding");
    // The order here decides, not the client's q values. A twin that is missing or cannot be read
    // falls through to the next coding and finally to the plain file.
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        const fs::path twin = file.string() + suffix;
        if (Accepts(accepted, coding) && fs::is_regular_file(twin, ec) && Read(twin, a.body)) {
            a.headers.push_back({"Content-Encoding", coding});
            return a;
        }
    }
    if (!Read(file, a.body)) return Text(500, "cannot be read\n");
    return a;
}

WebHeaders WebSite::Cors(const std::string& origin, bool preflight) const {
    WebHeaders h;
    if (origin.empty() || !allowed_.count(origin)) return h;
    // One named origin is echoed back, so the answer differs by Origin and Vary tells caches to
    // keep the variants apart.
    h.push_back({"Access-Control-Allow-Origin", origin});
    h.push_back({"Vary", "Origin"});
    if (preflight) {
        h.push_back({"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE"});
        h.push_back({"Access-Control-Allow-Headers", "Authorization, Content-Type"});
        h.push_back({"Access-Control-Max-Age", "600"});
    }
    return h;
}
