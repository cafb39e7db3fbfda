#pragma once
// The built web page served beside the API (skyhop-server --web DIR), so the page and /v1/ share
// one origin; and the CORS answer for pages on other origins named by --allow-origin.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct WebFileAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

class WebSite {
public:
    explicit WebSite(std::string root) : root_(std::move(root)) {}
    // Requests outside /v1/ are the site's.
    static bool Owns(const std::string& path) { return path.rfind("/v1/", 0) != 0 && path != "/v1"; }
    // A file under the root ("/" is index.html), gzip-compressed when a ".gz" twin exists and the
    // client takes it; 304 when `ifNoneMatch` names its current version; 404 for anything
    // outside the root or missing.
    WebFileAnswer Get(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch) const;

private:
    std::string root_;
};

// Cross-origin access for the origins of the setting only (never "*": the routes take a token).
// The headers to add for a request from `origin`; none when it is not allowed.
std::vector<std::pair<std::string, std::string>> CorsHeaders(const std::set<std::string>& allowed,
                                                             const std::string& origin, bool preflight);
