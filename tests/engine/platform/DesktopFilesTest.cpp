// What the share sheet needs of the desktop: file links of our own pictures, helper programs
// run without a shell, and the user's cache and pictures folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "engine/platform/Paths.h"
#include "engine/platform/Subprocess.h"
#include "engine/platform/UrlOpener.h"
#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// Gives the file link tests a directory with a random name and catches opened links in a list, so
// no real viewer or browser starts.
class DesktopFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skyhop_desktop_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "folder");
        // The handler returns true, so a false from Open in these tests comes from the link being
        // refused before it got here.
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be gone before the fixture is destroyed.
        UrlOpener::SetHandler(nullptr);
        fs::remove_all(dir);
    }
    // The content is a dummy text; the tests need the file to exist, not to be a picture.
    fs::path Touch(const std::string& name) {
        std::ofstream(dir / name) << "png";
        return dir / name;
    }
    fs::path dir;
    std::vector<std::string> opened;
};

TEST_F(DesktopFilesTest, FileLinksOpenOnlyExistingFilesNamedPlainly) {
    const std::string shot = Touch("shot one.png").string();
    const std::string base = dir.string();
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {UrlOpener::FileUrl(shot), true},
        {"file://localhost" + UrlOpener::FileUrl(shot).substr(7), true},
        {"FILE://" + UrlOpener::FileUrl(shot).substr(7), true},
        {UrlOpener::FileUrl(base + "/missing.png"), false},
        {UrlOpener::FileUrl(base + "/folder"), false},  // not a file
        {UrlOpener::FileUrl(base + "/folder/../shot one.png"), false},
        {UrlOpener::FileUrl(base + "/./shot one.png"), false},
        {"file://" + base + "%2Fshot%20one.png", false},  // an encoded slash
        {"file://" + base + "/shot%00one.png", false},
        {"file://" + base + "/shot%2", false},  // a broken escape
        {UrlOpener::FileUrl(shot) + "?x=1", false},
        {"file:shot%20one.png", false},
        {"file://otherhost" + UrlOpener::FileUrl(shot).substr(7), false},
        {"javascript:alert(1)", false},
        {"https://example.org/page", true},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(UrlOpener::Open(c.url), c.opens) << c.url;
        // A refused link must also never reach the handler, not just return false.
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    // What reaches the viewer is the link in one plain form.
    opened.clear();
    UrlOpener::Open("file://localhost" + UrlOpener::FileUrl(shot).substr(7));
    ASSERT_EQ(opened.size(), 1u);
    // The localhost form was passed in, but the handler receives the form with an empty host that
    // FileUrl builds.
    EXPECT_EQ(opened[0], UrlOpener::FileUrl(shot));
}

TEST_F(DesktopFilesTest, AFileLinkCarriesAnyNameThereAndBack) {
    // Slashes stay as separators, while the space, "#", "?" and "%" are escaped; "ü" becomes its
    // two UTF-8 bytes, C3 BC.
    EXPECT_EQ(UrlOpener::FileUrl("/a b/ü#?%.png"), "file:///a%20b/%C3%BC%23%3F%25.png");
    const fs::path odd = Touch("ü #1 ?&'$(x).png");
    EXPECT_EQ(UrlOpener::ExistingFileOf(UrlOpener::FileUrl(odd.string())), odd.string());
}

TEST(SubprocessTest, ArgumentsReachTheProgramAsTheyAreAndFailuresGiveNothing) {
    // No shell stands between: quotes, separators and substitutions are plain text.
    const std::string tricky = "a;b && $(echo x) `id` 'q' \"w\" | c";
    // The text goes in as the argument of a fixed "%s" format, so printf itself does not interpret
    // it either.
    EXPECT_EQ(Subprocess::Output({"printf", "%s", tricky}), tricky);
    EXPECT_EQ(Subprocess::Output({"false"}), std::nullopt);
    EXPECT_EQ(Subprocess::Output({"skyhop-no-such-program"}), std::nullopt);
    EXPECT_EQ(Subprocess::Output({}), std::nullopt);
    // The last two arguments are the time limit in seconds and the output limit: "too long" has 8
    // characters against 3, and the result is nothing rather than a cut text.
    EXPECT_EQ(Subprocess::Output({"printf", "%s", "too long"}, 2.0, 3), std::nullopt);
    EXPECT_EQ(Subprocess::Output({"sleep", "30"}, 0.05), std::nullopt) << "a hanging helper is stopped";
}

TEST_F(DesktopFilesTest, TheCacheAndPicturesFoldersFollowTheUsersSettings) {
    const std::string home = (dir / "home").string();
    ScopedEnv homeVar("HOME", home);
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());  // no user-dirs file: nothing set
    {
        // The inner blocks end the life of one cache override before the next one is made.
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(Paths::UserCacheDir(), home + "/.cache/skyhop");
    }
    {
        ScopedEnv cache("XDG_CACHE_HOME", (dir / "c").string());
        EXPECT_EQ(Paths::UserCacheDir(), (dir / "c" / "skyhop").string());
    }
    {
        ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");  // not absolute: ignored, as the standard says
        EXPECT_EQ(Paths::UserCacheDir(), home + "/.cache/skyhop");
    }
    EXPECT_EQ(Paths::UserPicturesDir(), home + "/Pictures");
    // The fallback above is checked on any machine; the configured folder needs this tool, so the
    // rest is skipped without it.
    if (!Subprocess::Output({"xdg-user-dir", "PICTURES"})) GTEST_SKIP() << "xdg-user-dir is not installed";
    fs::create_directories(dir / "config");
    // The file stores $HOME literally, and the expected path shows it replaced by the test's own
    // home.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(Paths::UserPicturesDir(), home + "/Bilder");
}

}  // namespace
