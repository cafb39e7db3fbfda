#include "WebSite.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return static_cast<bool>(in) || in.eof();
}
}  // namespace

WebFileAnswer WebSite::Get(const std::string& path, const std::string& acceptEncoding,
                           const std::string& ifNoneMatch) const {
    WebFileAnswer a;
    std::string rel = path == "/" || path.empty() ? "index.html" : path.substr(1);
    const fs::path relPath = fs::path(rel).lexically_normal();
    // No way out of the root: no "..", no absolute path, no hidden files.
    bool safe = !rel.empty() && rel.find('\0') == std::string::npos && relPath.is_relative();
    for (const auto& part : relPath)
        if (part.string().empty() || part.string()[0] == '.') safe = false;
    const fs::path file = fs::path(root_) / relPath;
    std::error_code ec;
    if (!safe || !fs::is_regular_file(file, ec)) {
        a.status = 404;
        a.contentType = "text/plain";
        a.body = "not found\n";
        return a;
    }
    struct stat st {};
    ::stat(file.c_str(), &st);
    const std::string etag = "\"" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtime) + "\"";
    a.contentType = TypeOf(file.extension().string());
    a.headers.push_back({"ETag", etag});
    // The service worker keeps the files for offline play; the network is asked each time.
    a.headers.push_back({"Cache-Control", "no-cache"});
    a.headers.push_back({"Vary", "Accept-Encoding"});
    a.headers.push_back({"X-Content-Type-Options", "nosniff"});
    if (!ifNoneMatch.empty() && ifNoneMatch == etag) {
        a.status = 304;
        return a;
    }
    const fs::path gz = file.string() + ".gz";
    if (acceptEncoding.find("gzip") != std::string::npos && fs::is_regular_file(gz, ec) && Read(gz, a.body)) {
        a.headers.push_back({"Content-Encoding", "gzip"});
        return a;
    }
    if (!Read(file, a.body)) {
        a.status = 500;
        a.contentType = "text/plain";
        a.body = "cannot be read\n";
    }
    return a;
}

std::vector<std::pair<std::string, std::string>> CorsHeaders(const std::set<std::string>& allowed,
                                                             const std::string& origin, bool preflight) {
    std::vector<std::pair<std::string, std::string>> h;
    if (origin.empty() || !allowed.count(origin)) return h;
    h.push_back({"Access-Control-Allow-Origin", origin});
    h.push_back({"Vary", "Origin"});
    if (preflight) {
        h.push_back({"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE"});
        h.push_back({"Access-Control-Allow-Headers", "Authorization, Content-Type"});
        h.push_back({"Access-Control-Max-Age", "600"});
    }
    return h;
}
