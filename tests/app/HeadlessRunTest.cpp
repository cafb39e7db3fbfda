/*
 * Runs the built game as a child process through the shell, each test with a data folder of its
 * own, and judges it from outside by exit status, JSON report and printed lines. RunSkyhop starts
 * it headless, while RunWindowed leaves the window on and sets the environment that decides which
 * display and sound device it finds. The exit codes tell the endings apart: 0 for a normal end, 2
 * without a display, 3 when boot stopped and 64 for a usage error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <sys/wait.h>

#include "app/GameBinary.h"

namespace {

TEST(HeadlessRunTest, BootReachesMainAndWritesTheReport) {
    // The random number keeps runs that share the temp folder out of each other's data.
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_run_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "r.json";
    // RunSkyhop returns the raw status of std::system. Comparing it with 0 works because 0 means a
    // normal exit with code 0. Other codes need WEXITSTATUS first.
    ASSERT_EQ(RunSkyhop("--frames 180 --seed 1 --report '" + report.string() + "'", dir), 0);
    std::ifstream in(report);
    // Exceptions are off, so a missing or broken report gives a discarded value, and the is_object
    // check stops the test there.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["frames"], 180);
    EXPECT_EQ(doc["version"], SKYHOP_PROJECT_VERSION);
    EXPECT_EQ(doc["scene"], "Main");
    const auto roots = doc["rootObjects"];
    // The manager is created while booting, so its place among the root objects of "Main" shows
    // that it survived the scene change.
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
    // The keys come out in alphabetical order, as nlohmann::json sorts them, and the list is
    // compared whole. A field added to "meta" has to be added here in its sorted place.
    std::vector<std::string> keys;
    for (auto it = meta.begin(); it != meta.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"boostItems", "boostLevels", "coin", "owned", "questIndex", "questProgress",
                                              "questsClaimed", "selected"}));
    EXPECT_EQ(meta["owned"], nlohmann::json({1, 5}));
    EXPECT_EQ(meta["selected"], 1);
    // The press at frame 170 comes 20 frames after the screen opens and leaves 30 for its effect.
    // It lifts item 5 to level 2 while item 1 stays at 1.
    EXPECT_EQ(meta["boostLevels"]["5"], 2);
    EXPECT_EQ(meta["boostLevels"]["1"], 1);
    EXPECT_EQ(meta["questIndex"], 0);
    EXPECT_EQ(meta["questsClaimed"], 0);
    // The screen opened over the lobby is the only one listed, so the lobby does not count as
    // visible beneath it.
    EXPECT_EQ(doc["visibleScreens"], nlohmann::json({"UI_Upgrade"}));
    std::filesystem::remove_all(dir);
}

// Runs the game binary with a window under `env` (an env(1) prefix); status and output lines.
std::pair<int, std::vector<std::string>> RunWindowed(const std::string& env, const std::filesystem::path& dataDir) {
    const auto out = dataDir / "out.txt";
    // The prefix stays unquoted so that the shell splits it into separate options and assignments
    // for env. Both output streams go to one file, so warnings and plain prints are seen together.
    const std::string cmd = "env " + env + " " + SKYHOP_BINARY_DIR + "/skyhop --frames 30 --data-dir '" +
                            dataDir.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // A child ended by a signal gives -1, which no exit code can equal, so a crash never passes
    // for an expected ending.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, lines};
}

TEST(HeadlessRunTest, WithoutADisplayAWindowedStartSaysHowToRunHeadless) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_run_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // All three variables are removed, so the result does not depend on the desktop or the video
    // driver setting under which the tests run.
    const auto [code, lines] = RunWindowed("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", dir);
    EXPECT_EQ(code, 2);
    // Exactly one line is allowed. The message checks for an empty list first, since back() needs
    // an element.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back());
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, AMissingSoundDeviceIsOneShortWarning) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_run_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // A window on SDL's offscreen driver; ALSA asked for a sound card that does not exist. (The
    // system's video libraries keep memory to the end, which a sanitizer build would report.)
    const auto [code, lines] =
        RunWindowed("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=hw:97,0 ASAN_OPTIONS=detect_leaks=0", dir);
    EXPECT_EQ(code, 0);
    // Whatever lacks the "[info]" tag is kept, including text that the sound libraries print by
    // themselves. The single warning must be all that remains.
    std::vector<std::string> noise;
    for (const std::string& l : lines)
        if (l.find("[info]") == std::string::npos) noise.push_back(l);
    ASSERT_EQ(noise.size(), 1u) << noise.front();
    EXPECT_NE(noise[0].find("[warning] audio: no sound device"), std::string::npos) << noise[0];
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, ARunWhoseBootStoppedEndsWithAFailureAndTheReason) {
    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_run_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // No asset server answers on port 1: the tables cannot be obtained.
    const int status = RunSkyhop("--frames 600 --seed 1 --asset-bundle --asset-server 127.0.0.1:1", dir);
    // The process has to end by itself. WEXITSTATUS has meaning only after a normal exit.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(dir / "log.txt");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("skyhop: boot stopped: the tables could not be obtained"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRunTest, ALanguageOutsideTheTenIsAUsageErrorThatNamesThem) {
    TempDir dir;
    // "zh-TW" is refused although "zh" is accepted, so a region suffix is not cut off to find a
    // match.
    for (const char* bad : {"xx", "zh-TW", "it", ""}) {
        const int status = RunSkyhop(std::string("--frames 1 --lang '") + bad + "'", dir.path);
        EXPECT_TRUE(WIFEXITED(status)) << bad;
        EXPECT_EQ(WEXITSTATUS(status), 64) << bad;
        // The shell truncates log.txt at each start, so the text read here belongs to this run
        // alone although the folder is shared by all of them.
        std::ifstream in(dir.path / "log.txt");
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("en, ko, pt, es, fr, de, ja, zh, pl, id"), std::string::npos) << log;
    }
    EXPECT_EQ(RunSkyhop("--frames 1 --lang ja", dir.path), 0);
    // Upper case is accepted, so the code is compared without regard to case.
    EXPECT_EQ(RunSkyhop("--frames 1 --lang EN", dir.path), 0);
}

}  // namespace
