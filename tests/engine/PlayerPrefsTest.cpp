/*
 * Checks that stored settings keep their kind, reach the disk as they are written and stay
 * untouched when the store is read-only. The last two need a second process: one child writes and
 * exits abruptly, the other tries to write without permission. In both cases the parent closes the
 * store first and reopens it afterwards to see what is really in the file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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
    // A key holds one value of one kind: the text replaces the integer 42, so GetInt falls back to
    // its default.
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
    // Closed before the fork so that parent and child do not share an open store; the child opens
    // its own.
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
    // The child's writes are finished once it has been reaped, so the store is reopened after
    // this.
    waitpid(child, &status, 0);
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetString("UserData"), "{\"coin\":100}");
    EXPECT_EQ(PlayerPrefs::GetInt("BGM_Status"), 1);
}

// A store the process may read but not write: as another user when the tests run as root (who
// may write anywhere), else by taking the write permissions away.
TEST_F(PlayerPrefsTest, AStoreThatCannotBeWrittenIsReadAndNeverWritten) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path("/tmp") / ("skyhop_readonly_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "settings.db").string();
    ASSERT_TRUE(PlayerPrefs::Open(db));
    PlayerPrefs::SetInt("coins", 777);
    PlayerPrefs::SetString("UserData", "{\"commonInfo\":{\"coin\":777}}");
    PlayerPrefs::Close();
    const auto sizeBefore = fs::file_size(db);
    // The directory loses its write permission too, so no file can be created beside the store.
    // Execute permission stays, as without it the file could not be reached.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The block runs in a child process, so the change of user does not affect the test itself.
    // The group is changed first, since setuid gives up the right to do so. Exit code 3 means that
    // change failed, 1 that a check failed.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
            bool ok = PlayerPrefs::Open(db) && PlayerPrefs::IsReadOnly();
            ok = ok && PlayerPrefs::GetInt("coins") == 777;
            PlayerPrefs::SetInt("coins", 5);
            PlayerPrefs::DeleteKey("UserData");
            ok = ok && PlayerPrefs::GetInt("coins") == 777 && PlayerPrefs::HasKey("UserData");
            PlayerPrefs::Close();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fs::file_size(db), sizeBefore);
    // Write permission has to return before the store can be reopened for writing and the folder
    // removed.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(PlayerPrefs::Open(db));
    EXPECT_FALSE(PlayerPrefs::IsReadOnly());
    // An overwritten number could leave the file size unchanged; reading 777 and not 5 rules that
    // out.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 777);
    PlayerPrefs::Close();
    fs::remove_all(dir);
}

}  // namespace
