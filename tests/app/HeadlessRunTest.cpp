#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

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
    EXPECT_EQ(doc["scene"], "Main");
    const auto roots = doc["rootObjects"];
    EXPECT_NE(std::find(roots.begin(), roots.end(), "GameManager"), roots.end());
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, TheReportTellsTheMetaGameAndAPressedUpgradeReachesIt) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_run_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    // The upgrade screen opens over the lobby; the first card (magnet, 50 coins) is pressed.
    ASSERT_EQ(RunSkyhop("--frames 200 --seed 1 --view UI_Upgrade@150 --press 606,322@170 --report '" + report.string() + "'", dir),
              0);
    std::ifstream in(report);
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    const auto meta = doc["meta"];
    std::vector<std::string> keys;
    for (auto it = meta.begin(); it != meta.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"boostLevels", "owned", "questIndex", "questProgress", "questsClaimed",
                                              "selected"}));
    EXPECT_EQ(meta["owned"], nlohmann::json({1, 5}));
    EXPECT_EQ(meta["selected"], 1);
    EXPECT_EQ(meta["boostLevels"]["5"], 2);
    EXPECT_EQ(meta["boostLevels"]["1"], 1);
    EXPECT_EQ(meta["questIndex"], 0);
    EXPECT_EQ(meta["questsClaimed"], 0);
    EXPECT_EQ(doc["visibleScreens"], nlohmann::json({"UI_Upgrade"}));
    std::filesystem::remove_all(dir);
}

}  // namespace
