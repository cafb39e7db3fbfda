// The running version comes from project(VERSION) alone; a hand copy would drift at a release.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "core/AppVersion.h"
#include "core/AssetBundleManager.h"

namespace {

// Binary mode hands back the bytes unchanged. A path that can't be opened yields an empty string
// instead of an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AppVersionTest, TheVersionIsTheProjectVersionAndTypedNowhereElse) {
    const std::filesystem::path root = SKYHOP_SOURCE_DIR;
    std::smatch m;
    const std::string top = ReadAll(root / "CMakeLists.txt");
    // The captured group is the digits and dots after VERSION. The test stops here without a
    // match, because an empty version would make the literal below a bare pair of quotes, found in
    // almost any source.
    ASSERT_TRUE(std::regex_search(top, m, std::regex(R"(project\([^)]*VERSION ([0-9.]+))")));
    const std::string version = m[1];
    EXPECT_EQ(std::string(kSkyhopVersion), version);
    EXPECT_EQ(std::string(AssetBundleManager::kApplicationVersion), version);

    // The quotes are part of the search, so only a string that is exactly the version counts, not
    // one that merely contains it.
    const std::string literal = "\"" + version + "\"";
    for (const char* folder : {"src", "tools"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (!e.is_regular_file()) continue;
            const auto ext = e.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            EXPECT_EQ(ReadAll(e.path()).find(literal), std::string::npos)
                << e.path() << " types the version by hand";
        }
}

}  // namespace
