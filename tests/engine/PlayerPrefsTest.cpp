#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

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

// Held writes (a run being watched): read back while held, never on disk, gone when let go or
// when the store closes; the values from before are untouched.
TEST_F(PlayerPrefsTest, HeldWritesAreReadBackAndThenForgotten) {
    const std::string path = PlayerPrefs::Path();
    PlayerPrefs::SetString("UserData", "mine");
    PlayerPrefs::SetInt("kept", 1);
    for (bool closeInstead : {false, true}) {
        SCOPED_TRACE(closeInstead ? "closed while held" : "let go");
        PlayerPrefs::HoldWrites(true);
        PlayerPrefs::SetString("UserData", "watched");
        PlayerPrefs::SetInt("new", 5);
        PlayerPrefs::DeleteKey("kept");
        EXPECT_EQ(PlayerPrefs::GetString("UserData"), "watched");
        EXPECT_EQ(PlayerPrefs::GetInt("new"), 5);
        EXPECT_FALSE(PlayerPrefs::HasKey("kept"));
        PlayerPrefs::DeleteAll();
        EXPECT_FALSE(PlayerPrefs::HasKey("UserData"));
        PlayerPrefs::SetInt("after", 2);
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 2);
        if (closeInstead) {
            PlayerPrefs::Close();
            ASSERT_TRUE(PlayerPrefs::Open(path));
        } else {
            PlayerPrefs::HoldWrites(false);
        }
        EXPECT_FALSE(PlayerPrefs::HoldingWrites());
        EXPECT_EQ(PlayerPrefs::GetString("UserData"), "mine");
        EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey("new"));
        EXPECT_FALSE(PlayerPrefs::HasKey("after"));
    }
    PlayerPrefs::SetInt("new", 6);  // writes land again
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("new"), 6);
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

// A store another program holds the write lock of: writes wait in memory and land once the lock
// is gone, and nothing in between stalls on it.
TEST_F(PlayerPrefsTest, AWriteToALockedStoreWaitsInMemoryAndLandsLater) {
    const std::string path = PlayerPrefs::Path();
    PlayerPrefs::SetString("UserData", "{\"coin\":100}");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto storedByOther = [other] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'UserData'", -1, &s, nullptr);
        std::string v = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        return v;
    };

    PlayerPrefs::SetString("UserData", "{\"coin\":250}");
    PlayerPrefs::SetInt("BGM_Status", 0);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(PlayerPrefs::PendingCount(), 3u);
    EXPECT_EQ(PlayerPrefs::GetString("UserData"), "{\"coin\":250}");  // the game reads what it wrote
    EXPECT_EQ(PlayerPrefs::GetInt("BGM_Status", 1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    PlayerPrefs::RetryPending(100.0);  // still locked: still waiting
    EXPECT_EQ(PlayerPrefs::PendingCount(), 3u);
    EXPECT_EQ(storedByOther(), "{\"coin\":100}");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    PlayerPrefs::RetryPending(100.5);  // within a second of the last try: not yet
    EXPECT_EQ(PlayerPrefs::PendingCount(), 3u);
    PlayerPrefs::RetryPending(101.0);
    EXPECT_EQ(PlayerPrefs::PendingCount(), 0u);
    EXPECT_EQ(storedByOther(), "{\"coin\":250}");

    // A lock that outlasts the frames: closing lands what waits.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::SetString("UserData", "{\"coin\":300}");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    PlayerPrefs::Close();
    EXPECT_EQ(storedByOther(), "{\"coin\":300}");
    sqlite3_close(other);
}

// A real store damaged three ways. The damaged file is kept as it was; a new store starts with
// what could still be read from it, and the next start finds a healthy store.
namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Overwrite(const fs::path& p, size_t at, size_t count, unsigned seed) {
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    std::mt19937 gen(seed);
    std::string junk(count, '\0');
    for (char& c : junk) c = static_cast<char>(gen());
    f.seekp(static_cast<std::streamoff>(at));
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(PlayerPrefsTest, ADamagedStoreIsKeptAndWhatStillReadsStartsANewOne) {
    const fs::path path = PlayerPrefs::Path();
    // Progress and switches first, then a long analytics queue: the table stays one page (page
    // 2), the progress text overflows into pages 4 and 5, the queue into pages 6 to 11.
    const std::string progress = "{\"commonInfo\":{\"coin\":4321}," + std::string(6000, ' ') + "}";
    const auto fill = [&] {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("BGM_Status", 0);
        PlayerPrefs::SetString("UserData", progress);
        PlayerPrefs::SetFloat("volume", 0.5f);
        PlayerPrefs::SetString("AnalyticsQueue", std::string(30000, 'q'));
        PlayerPrefs::Close();  // checkpointed: the store is one file
    };
    struct Case {
        const char* how;
        std::function<void()> damage;
        bool progressBack;
    };
    const std::vector<Case> cases = {
        {"truncated", [&] { fs::resize_file(path, fs::file_size(path) * 6 / 10); }, true},
        {"garbage", [&] { Overwrite(path, 0, fs::file_size(path), 1); }, false},
        {"garbage pages", [&] { Overwrite(path, 7 * 4096, 3 * 4096, 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        PlayerPrefs::Close();
        fs::remove(path);  // each way from a fresh file, so the pages lie as a first save puts them
        ASSERT_TRUE(PlayerPrefs::Open(path.string()));
        fill();
        ASSERT_EQ(fs::file_size(path), 11u * 4096);
        c.damage();
        const std::string damaged = Bytes(path);

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(path.string()));
        const auto r = PlayerPrefs::LastRecovery();
        ASSERT_TRUE(r);
        EXPECT_EQ(Bytes(r->keptAs), damaged);
        EXPECT_EQ(log.Matching("is damaged").size(), 1u);
        EXPECT_EQ(r->Recovered("UserData"), c.progressBack);
        if (c.progressBack) {
            EXPECT_EQ(PlayerPrefs::GetString("UserData"), progress);
            EXPECT_EQ(PlayerPrefs::GetInt("BGM_Status", 1), 0);
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
            EXPECT_FALSE(PlayerPrefs::HasKey("AnalyticsQueue"));  // its pages were the damaged ones
        } else {
            EXPECT_TRUE(r->keys.empty());
            EXPECT_FALSE(PlayerPrefs::HasKey("UserData"));
        }
        PlayerPrefs::SetInt("after", 7);
        ASSERT_TRUE(PlayerPrefs::Open(path.string()));
        EXPECT_FALSE(PlayerPrefs::LastRecovery());
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 7);
    }
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(path.parent_path()))
        if (e.path().filename().string().find(".damaged") != std::string::npos) kept.push_back(e.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"settings.db.damaged", "settings.db.damaged-2", "settings.db.damaged-3"}));
}

}  // namespace
