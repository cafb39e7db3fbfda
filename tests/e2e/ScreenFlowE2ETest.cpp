// The real game, headless, driven by scripted presses and keys; what it shows is read back from
// its report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using S = std::vector<std::string>;

// Canvas points of the 720 × 1280 layout.
constexpr const char* kStartButton = "360,980";  // above the banner
constexpr const char* kQuitConfirm = "500,790";
constexpr const char* kQuitBack = "220,790";
// The extra 40 frames leave room for the lobby to come up after the title's 120.
constexpr int kLobbyFrame = 160;  // the title stays 2 s (120 frames) after the main scene starts

// Each Run() starts the game as a new process, but runs within one test share the data folder, so
// what one run stores is there for the next. A test sees the game only through the report written
// at its end, so checking two moments takes two runs of different length.
class ScreenFlowE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("skyhop_e2e_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the game with `args` and returns its report (null when it failed).
    nlohmann::json Run(const std::string& args) {
        const fs::path report = dir_ / "report.json";
        // Without this, a run that wrote no report could be judged by the previous run's file.
        fs::remove(report);
        const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --seed 1 --data-dir '" +
                                dir_.string() + "' --report '" + report.string() + "' " + args + " > '" +
                                (dir_ / "log.txt").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0) return nullptr;
        std::ifstream in(report);
        // With exceptions off, broken JSON gives a discarded value, which the tests' is_object()
        // check rejects just as it does null.
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The spaces at both ends let these argument pieces be joined in any order.
    static std::string Frames(int n) { return " --frames " + std::to_string(n) + " "; }
    static std::string Key(int frame) { return " --key Escape@" + std::to_string(frame) + " "; }
    static std::string Press(const char* at, int frame) {
        return std::string(" --press ") + at + "@" + std::to_string(frame) + " ";
    }

    fs::path dir_;
};

TEST_F(ScreenFlowE2ETest, BootShowsTheTitleForTwoSecondsThenTheLobby) {
    nlohmann::json early = Run(Frames(100));
    ASSERT_TRUE(early.is_object());
    EXPECT_EQ(early["scene"], "Main");
    EXPECT_EQ(early["visibleScreens"], S{"UI_Title"});
    // The title is visible without being on the screen stack; the lobby is the first entry there.
    EXPECT_EQ(early["screenStack"], S{});

    nlohmann::json lobby = Run(Frames(kLobbyFrame));
    ASSERT_TRUE(lobby.is_object());
    EXPECT_EQ(lobby["visibleScreens"], S{"UI_Main"});
    EXPECT_EQ(lobby["screenStack"], S{"UI_Main"});
    EXPECT_EQ(lobby["dimOverlay"], false);
    EXPECT_EQ(lobby["timeScale"], 1.0);
}

TEST_F(ScreenFlowE2ETest, TheBackKeyOnTheLobbyAsksToQuitAndAgainReturns) {
    // The key falls on frame 165 and the run ends at 170, leaving five frames for the prompt to
    // open.
    nlohmann::json asked = Run(Key(kLobbyFrame + 5) + Frames(kLobbyFrame + 10));
    ASSERT_TRUE(asked.is_object());
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(asked["screenStack"], (S{"UI_Main", "UI_GameQuit"}));
    EXPECT_EQ(asked["visibleScreens"], S{"UI_GameQuit"});
    EXPECT_EQ(asked["dimOverlay"], true);

    nlohmann::json back = Run(Key(kLobbyFrame + 5) + Key(kLobbyFrame + 15) + Frames(kLobbyFrame + 20));
    ASSERT_TRUE(back.is_object());
    EXPECT_EQ(back["screenStack"], S{"UI_Main"});
    EXPECT_EQ(back["visibleScreens"], S{"UI_Main"});
    EXPECT_EQ(back["dimOverlay"], false);

    nlohmann::json pressedBack = Run(Key(kLobbyFrame + 5) + Press(kQuitBack, kLobbyFrame + 15) + Frames(kLobbyFrame + 20));
    ASSERT_TRUE(pressedBack.is_object());
    EXPECT_EQ(pressedBack["visibleScreens"], S{"UI_Main"});
}

TEST_F(ScreenFlowE2ETest, ConfirmingTheQuitPromptEndsTheGame) {
    // 600 frames is only the upper limit: the press comes at frame 175, so a lower count in the
    // report shows that the game ended itself.
    nlohmann::json quit = Run(Key(kLobbyFrame + 5) + Press(kQuitConfirm, kLobbyFrame + 15) + Frames(600));
    ASSERT_TRUE(quit.is_object());
    EXPECT_LT(quit["frames"].get<int>(), 600);
}

TEST_F(ScreenFlowE2ETest, TheStartButtonEmptiesTheScreenStack) {
    nlohmann::json started = Run(Press(kStartButton, kLobbyFrame + 5) + Frames(kLobbyFrame + 10));
    ASSERT_TRUE(started.is_object());
    EXPECT_EQ(started["screenStack"], S{}) << "a run start empties the stack";
}

TEST_F(ScreenFlowE2ETest, TheScreenSizeChoosesTheClassAndTheCanvasHeight) {
    struct Case {
        const char* size;
        int resolution;
        double height;
    };
    // The canvas stays 720 wide and its height follows the screen's shape: 1080x2340 gives 720 *
    // 2340 / 1080 = 1560, and 1536x2048 gives 960.
    const std::vector<Case> cases = {{"720x1280", 0, 1280}, {"1080x2340", 5, 1560}, {"1536x2048", 1, 960},
                                     {"1080x2160", 4, 1440}, {"1200x1920", 2, 1152}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        nlohmann::json r = Run(std::string(" --size ") + c.size + Frames(kLobbyFrame));
        ASSERT_TRUE(r.is_object());
        EXPECT_EQ(r["resolution"], c.resolution);
        EXPECT_EQ(r["canvas"][1], c.height);
        EXPECT_EQ(r["visibleScreens"], S{"UI_Main"});
    }
}

}  // namespace
