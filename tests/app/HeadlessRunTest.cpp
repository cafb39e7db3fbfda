#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace {

// Runs the real game binary headless and returns its exit code; the report lands in `report`.
int RunSkyhop(const std::string& args, const std::filesystem::path& dataDir) {
    const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --data-dir '" +
                            dataDir.string() + "' " + args + " > '" + (dataDir / "log.txt").string() + "' 2>&1";
    return std::system(cmd.c_str());
}

TEST(HeadlessRunTest, BootReachesMainAndWritesTheReport) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_run_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    ASSERT_EQ(RunSkyhop("--frames 180 --seed 1 --report '" + report.string() + "'", dir), 0);
    std::ifstream in(report);
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["frames"], 180);
    EXPECT_EQ(doc["version"], SKYHOP_PROJECT_VERSION);
    EXPECT_EQ(doc["scene"], "Main");
    const auto roots = doc["rootObjects"];
    EXPECT_NE(std::find(roots.begin(), roots.end(), "GameManager"), roots.end());
    std::filesystem::remove_all(dir);
}

}  // namespace
