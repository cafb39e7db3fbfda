// The page's files from --web: what is inside the folder and nothing else, compressed when asked,
// and cross-origin answers only for the named origins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "WebSite.h"

namespace fs = std::filesystem;

namespace {
// Checks what WebSite answers by calling Answer and ApiHeaders directly, with no socket. The
// fixture builds a small folder on disk before each test and removes it after, with secret.txt one
// level above the served site folder, so that a path climbing out has something to find. Get sends
// a GET and turns an empty answer into status -1, which lets a test tell a refusal by the site
// from a path it leaves to the API. The cross-origin test at the end needs no files and uses a
// site without a folder.
class WebSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process share the path, so TearDown must clear it between them.
        root = fs::temp_directory_path() / ("skyhop-web-site-" + std::to_string(::getpid()));
        fs::create_directories(root / "site");
        Write(root / "site" / "index.html", "<html>");
        Write(root / "site" / "game.wasm", "wasm");
        // The twins hold plain words instead of compressed data, so the body alone shows which
        // file was chosen.
        Write(root / "site" / "game.wasm.gz", "gzipped");
        Write(root / "site" / "game.wasm.br", "brotli");
        Write(root / "site" / ".hidden", "no");
        Write(root / "secret.txt", "outside");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    // The answer the site gives to a GET of `path` with these headers.
    static WebSiteAnswer Get(const WebSite& site, const std::string& path, WebHeaders headers = {}) {
        const auto a = site.Answer({"GET", path, std::move(headers)});
        return a ? *a : WebSiteAnswer{-1, {}, "left to the API"};
    }
    fs::path root;
};

TEST_F(WebSiteTest, ServesTheFolderAndNothingOutsideIt) {
    const WebSite site((root / "site").string(), {});
    const WebSiteAnswer index = Get(site, "/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<html>");
    EXPECT_EQ(index.Header("content-type"), "text/html; charset=utf-8");
    // "/a/../../secret.txt" goes into a, back up to site and then up to root, where secret.txt
    // does exist. A 404 there is a refusal and not just a missing file.
    for (const char* path : {"/../secret.txt", "/a/../../secret.txt", "/.hidden", "/missing.js", "//etc/passwd"})
        EXPECT_EQ(Get(site, path).status, 404) << path;
    // The API's paths and methods are left to it.
    for (const char* path : {"/v1/ranking", "/v1", "/metrics"}) EXPECT_EQ(Get(site, path).status, -1) << path;
    // The file exists, yet a POST gets an empty answer and no error status, so the API can still
    // handle it.
    EXPECT_FALSE(site.Answer({"POST", "/index.html", {}}));
    const auto head = site.Answer({"HEAD", "/", {}});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->body, Get(site, "/").body);  // the front end sends its length, not the body
    // Without a folder the site serves nothing.
    EXPECT_FALSE(WebSite("", {}).Answer({"GET", "/", {}}));
}

TEST_F(WebSiteTest, CompressedTwinAndRevalidation) {
    const WebSite site((root / "site").string(), {});
    const WebSiteAnswer plain = Get(site, "/game.wasm", {{"Accept-Encoding", "identity"}});
    EXPECT_EQ(plain.body, "wasm");
    EXPECT_EQ(plain.Header("Content-Type"), "application/wasm");
    // The smallest twin the client takes; a token inside another name or refused with q=0 is not taken.
    const struct {
        const char* accept;
        const char* body;
        const char* coding;
    } kCases[] = {
        {"gzip, deflate, br, zstd", "brotli", "br"}, {"gzip, deflate", "gzipped", "gzip"},
        {"gzip, br;q=0", "gzipped", "gzip"},         {"GZIP;q=0.5", "gzipped", "gzip"},
        {"brx, xgzip", "wasm", ""},                  {"br;q=0, gzip;q=0", "wasm", ""},
    };
    // "brx, xgzip" contains both names as parts of longer ones, so a plain substring search would
    // fail that row. In "gzip, br;q=0" both twins are on disk and the refused one is passed over.
    for (const auto& c : kCases) {
        const WebSiteAnswer a = Get(site, "/game.wasm", {{"Accept-Encoding", c.accept}});
        EXPECT_EQ(a.body, c.body) << c.accept;
        EXPECT_EQ(a.Header("Content-Encoding"), c.coding) << c.accept;
    }
    // The ETag comes from a gzip request and goes back with another gzip request, so both are
    // about the same coding.
    const WebSiteAnswer gz = Get(site, "/game.wasm", {{"accept-encoding", "gzip, deflate"}});
    const WebSiteAnswer again = Get(site, "/game.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", gz.Header("ETag")}});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
}

TEST(WebSiteCors, OnlyNamedOriginsAndNeverAStar) {
    const WebSite site("", {"https://play.example"});
    // An empty origin leaves the header out altogether, which is not the same as sending it with
    // an empty value.
    const auto ask = [](const char* method, std::string origin) {
        return WebSiteRequest{method, "/v1/ranking", origin.empty() ? WebHeaders{} : WebHeaders{{"Origin", origin}}};
    };
    EXPECT_TRUE(site.ApiHeaders(ask("GET", "https://evil.example")).empty());
    EXPECT_TRUE(site.ApiHeaders(ask("GET", "")).empty());
    EXPECT_EQ(site.Answer(ask("OPTIONS", "https://evil.example"))->status, 403);
    EXPECT_EQ(site.Answer(ask("OPTIONS", ""))->status, 403);
    const auto preflight = site.Answer(ask("OPTIONS", "https://play.example"));
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->Header("Access-Control-Allow-Origin"), "https://play.example");
    // Browsers send Authorization across origins only when the preflight answer lists it by name.
    EXPECT_NE(preflight->Header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    const WebHeaders api = site.ApiHeaders(ask("POST", "https://play.example"));
    // Without this check an empty list would pass the loop below with nothing compared.
    ASSERT_FALSE(api.empty());
    for (const auto& [name, value] : api) EXPECT_NE(value, "*") << name;
}
}  // namespace
