#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/PlayerPrefs.h"
#include "support/EngineFixture.h"

namespace {

using PlayerPrefsTest = EngineFixture;

TEST_F(PlayerPrefsTest, TypedValuesWithDefaultsAndKinds) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    PlayerPrefs::SetInt("n", 42);
    PlayerPrefs::SetFloat("f", 0.25f);
    PlayerPrefs::SetString("s", "한글 text");
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "한글 text");
    EXPECT_EQ(PlayerPrefs::GetString("n", "dflt"), "dflt");  // stored as another kind
    PlayerPrefs::SetString("n", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("n", -1), -1);
    EXPECT_TRUE(PlayerPrefs::HasKey("s"));
    PlayerPrefs::DeleteKey("s");
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveAProcessRestart) {
    const std::string path = PlayerPrefs::Path();
    PlayerPrefs::Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::Open(path);
        PlayerPrefs::SetString("UserData", "{\"coin\":100}");
        PlayerPrefs::SetInt("BGM_Status", 1);
        _exit(0);  // no clean shutdown: the writes must already be on disk
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetString("UserData"), "{\"coin\":100}");
    EXPECT_EQ(PlayerPrefs::GetInt("BGM_Status"), 1);
}

}  // namespace
