// A save is one durable write: a process killed with SIGKILL at any moment while saving leaves
// the last complete record behind, never a torn one, and never loses a save it finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Paths.h"
#include "progress/DataManager.h"

namespace {

namespace fs = std::filesystem;

// A child process saves numbered records without pause while the parent kills it at varying
// moments and inspects what is stored, once for each of these rounds. The child sends a record's
// number through a pipe after its save returns, which tells the parent the newest save known to be
// finished. The stored record must match its own number in every shaped field, and that number may
// be at most one ahead of the last report. Numbering carries on from the stored record, so all
// rounds work on one growing history.
constexpr int kKills = 60;

// Every field the writer touches follows from one number, so a torn or mixed record shows.
void Shape(UserData& d, int32_t n) {
    d.commonInfo.coin = n;
    d.commonInfo.highScore = n * 3;
    // The shift puts the number above the low 32 bits, so a half-written or narrowed counter
    // shows.
    d.commonInfo.UserDieCount = static_cast<uint64_t>(n) << 33;
    d.characterInfo.ownedCharacterList.assign(static_cast<size_t>(n % 40 + 1), n);
    // The text is 0 to 4200 bytes long and its length changes with each number, so a long record
    // is often followed by a much shorter one: 6 gives 4200 bytes, 7 gives none.
    d.characterInfo.newAddCharacter = {{n, std::string(static_cast<size_t>(n % 7) * 700, 'k')}};
    d.questInfo.progressList.resize(static_cast<size_t>(n % 30));
    for (auto& q : d.questInfo.progressList) q.value1 = n;
    d.logInfo.LogData = {n, -n};
}

::testing::AssertionResult Complete(const UserData& d, int32_t n) {
    // Reshaping a copy leaves the fields that Shape does not touch equal by construction, so the
    // comparison judges only the shaped ones.
    UserData expected = d;
    Shape(expected, n);
    if (KpJson::Serialize(expected) != KpJson::Serialize(d))
        return ::testing::AssertionFailure() << "record " << n << " is not the one its writer saved";
    return ::testing::AssertionSuccess();
}

// The child: saves ever newer records and reports each finished save on `out`, until killed.
[[noreturn]] void RunWriter(const std::string& db, int out) {
    if (!PlayerPrefs::Open(db)) _exit(2);
    UserData& d = DataManager::GetData();
    // Coin doubles as the record number, so a restarted writer goes on right after the record that
    // survived.
    for (int32_t n = d.commonInfo.coin + 1;; ++n) {
        Shape(d, n);
        DataManager::SetUserData();
        // Reported only after the save returns, so a number in the pipe stands for a finished
        // save. A write this small to a pipe is not split, so a kill cannot leave half a number.
        if (write(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
    }
}

class SaveCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random name keeps runs at the same time out of each other's database.
        dir = fs::temp_directory_path() / ("skyhop_crash_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
        Paths::SetUserDataDir(dir.string());
        DeviceId::SetOverride("crash-test-device");
        db = (dir / "settings.db").string();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        DataManager::ResetForTests();
        DeviceId::SetOverride(std::nullopt);
        std::error_code ec;
        // The error_code form does not throw if the folder cannot be removed.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string db;
};

TEST_F(SaveCrashTest, KilledWhileSavingTheStoredRecordIsAlwaysComplete) {
    // The fixed seed repeats the same waits and spins, though where the kill lands still depends
    // on scheduling.
    std::mt19937 rng(20261222);
    int32_t lastSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            RunWriter(db, pipeFds[1]);
        }
        // With this end left open, the draining loop after the kill would never see the end of the
        // pipe.
        close(pipeFds[1]);

        // Let it finish a few saves, then kill it somewhere inside the next ones.
        const int waitFor = std::uniform_int_distribution<int>(1, 6)(rng);
        int32_t acked = lastSeen;
        for (int i = 0; i < waitFor; ++i)
            ASSERT_EQ(read(pipeFds[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked))
                << "writer died";
        // volatile keeps the compiler from removing the empty loop.
        volatile int spin = std::uniform_int_distribution<int>(0, 400000)(rng);
        while (spin > 0) spin = spin - 1;
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        // Collects saves that were reported between the last read and the kill; without this,
        // acked would be too low and the upper limit would fail wrongly.
        for (int32_t n = 0; read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) acked = n;
        close(pipeFds[0]);

        ASSERT_TRUE(PlayerPrefs::Open(db));
        const std::string text = PlayerPrefs::GetString("UserData");
        // Closed before the next round forks, so the child never inherits an open connection.
        PlayerPrefs::Close();
        auto stored = UserData::FromJsonText(text);
        ASSERT_TRUE(stored) << "kill " << kill << ": the stored text does not read (" << text.size()
                            << " bytes)";
        const int32_t n = stored->commonInfo.coin;
        EXPECT_TRUE(Complete(*stored, n)) << "kill " << kill;
        EXPECT_GE(n, acked) << "kill " << kill << ": a finished save was lost";
        // One ahead is allowed because the kill can fall between the save and its report: with 42
        // reported, 42 or 43 may be stored.
        EXPECT_LE(n, acked + 1) << "kill " << kill << ": a save nobody made";
        lastSeen = n;
    }
    // Each round waits for at least one new save, so the number has to climb; this shows that the
    // kills hit a writer that was making progress.
    EXPECT_GT(lastSeen, kKills);
}

}  // namespace
