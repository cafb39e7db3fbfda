#pragma once
// The built web page served beside the API (skyhop-server --web DIR), so the page and /v1/ share
// one origin; and cross-origin access for pages on the origins named by --allow-origin only
// (never "*": the routes take a token).
//
// A piece on its own: a request's method, path and headers in, status, headers and body out. The
// HTTP front end asks it first and hands the API what it leaves.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebSiteRequest {
    std::string method;
    std::string path;
    WebHeaders headers;
    // The value of header `name` (any case), empty when absent.
    std::string Header(const std::string& name) const;
};

struct WebSiteAnswer {
    int status = 200;
    WebHeaders headers;  // Content-Type among them when there is a body
    std::string body;
    std::string Header(const std::string& name) const;
};

class WebSite {
public:
    // `root` empty: no page is served, only the cross-origin rules apply.
    WebSite(std::string root, std::set<std::string> allowedOrigins)
        : root_(std::move(root)), allowed_(std::move(allowedOrigins)) {}
    // The whole answer when the request is the site's: a file of the page (GET or HEAD outside
    // /v1/) or a cross-origin preflight (OPTIONS). Nothing: it is the API's.
    std::optional<WebSiteAnswer> Answer(const WebSiteRequest& request) const;
    // Headers the API's answer to `request` carries (cross-origin access for a named origin).
    WebHeaders ApiHeaders(const WebSiteRequest& request) const;

private:
    // A file under the root ("/" is index.html), gzip-compressed when a ".gz" twin exists and the
    // client takes it; 304 when If-None-Match names its current version; 404 for anything outside
    // the root or missing.
    WebSiteAnswer File(const WebSiteRequest& request) const;
    WebHeaders Cors(const std::string& origin, bool preflight) const;

    std::string root_;
    std::set<std::string> allowed_;
};
