// The page's files from --web: what is inside the folder and nothing else, compressed when asked,
// and cross-origin answers only for the named origins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "WebSite.h"

namespace fs = std::filesystem;

namespace {
class WebSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("skyhop-web-site-" + std::to_string(::getpid()));
        fs::create_directories(root / "site");
        Write(root / "site" / "index.html", "<html>");
        Write(root / "site" / "game.wasm", "wasm");
        Write(root / "site" / "game.wasm.gz", "gzipped");
        Write(root / "site" / ".hidden", "no");
        Write(root / "secret.txt", "outside");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    std::string Header(const WebFileAnswer& a, const std::string& name) {
        for (const auto& [n, v] : a.headers)
            if (n == name) return v;
        return "";
    }
    fs::path root;
};

TEST_F(WebSiteTest, ServesTheFolderAndNothingOutsideIt) {
    WebSite site((root / "site").string());
    const WebFileAnswer index = site.Get("/", "", "");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, "<html>");
    EXPECT_EQ(index.contentType, "text/html; charset=utf-8");
    for (const char* path : {"/../secret.txt", "/a/../../secret.txt", "/.hidden", "/missing.js", "//etc/passwd"})
        EXPECT_EQ(site.Get(path, "", "").status, 404) << path;
    EXPECT_TRUE(WebSite::Owns("/index.html"));
    EXPECT_FALSE(WebSite::Owns("/v1/ranking"));
}

TEST_F(WebSiteTest, CompressedTwinAndRevalidation) {
    WebSite site((root / "site").string());
    const WebFileAnswer plain = site.Get("/game.wasm", "identity", "");
    EXPECT_EQ(plain.body, "wasm");
    EXPECT_EQ(plain.contentType, "application/wasm");
    const WebFileAnswer gz = site.Get("/game.wasm", "gzip, deflate", "");
    EXPECT_EQ(gz.body, "gzipped");
    EXPECT_EQ(Header(gz, "Content-Encoding"), "gzip");
    const WebFileAnswer again = site.Get("/game.wasm", "gzip", Header(gz, "ETag"));
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
}

TEST(WebSiteCors, OnlyNamedOriginsAndNeverAStar) {
    const std::set<std::string> allowed = {"https://play.example"};
    EXPECT_TRUE(CorsHeaders(allowed, "https://evil.example", false).empty());
    EXPECT_TRUE(CorsHeaders(allowed, "", true).empty());
    const auto h = CorsHeaders(allowed, "https://play.example", true);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h[0].second, "https://play.example");
    for (const auto& [name, value] : h) EXPECT_NE(value, "*") << name;
}
}  // namespace
