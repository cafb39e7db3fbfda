// Starts of the real game on damaged or contested data: a data table cut short or emptied stops
// boot as a missing one does, a damaged settings store comes back with a toast, and a second
// game on one data folder is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/GameBinary.h"
#include "engine/platform/DataFolderLock.h"

namespace {
namespace fs = std::filesystem;

std::string Text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The installed content with its data table replaced by `table`.
fs::path ContentWithDataTable(const fs::path& root, const std::string& table) {
    const fs::path installed = fs::path(SKYHOP_BINARY_DIR) / "content";
    fs::create_directories(root / "DataTables");
    for (const auto& e : fs::directory_iterator(installed))
        if (e.path().filename() != "DataTables") fs::create_directory_symlink(e.path(), root / e.path().filename());
    for (const char* t : {"DT_QH_Caption.json", "DT_QH_Sound.json"})
        fs::create_symlink(installed / "DataTables" / t, root / "DataTables" / t);
    std::ofstream(root / "DataTables" / "DT_QH_Datas.json", std::ios::binary) << table;
    return root;
}

TEST(DamagedDataStartTest, ADataTableCutShortOrEmptiedStopsBootAndNamesTheFileRead) {
    const std::string full = Text(fs::path(SKYHOP_BINARY_DIR) / "content/DataTables/DT_QH_Datas.json");
    ASSERT_GT(full.size(), 1000u);
    for (const std::string& table : {full.substr(0, full.size() / 2), std::string(), std::string("{}")}) {
        SCOPED_TRACE(table.substr(0, 20));
        TempDir dir;
        const fs::path content = ContentWithDataTable(dir.path / "content", table);
        const int status = RunSkyhop("--frames 300 --seed 1 --content '" + content.string() + "'", dir.path);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        const std::string log = Text(dir.path / "log.txt");
        EXPECT_NE(log.find("skyhop: boot stopped: " + (content / "DataTables/DT_QH_Datas.json").string()),
                  std::string::npos)
            << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
}

TEST(DamagedDataStartTest, ASecondGameOnOneDataFolderIsRefusedWithAClearLine) {
    TempDir dir;
    DataFolderLock first;  // stands for a game already running on the folder
    std::string error;
    ASSERT_EQ(first.Acquire(dir.path.string(), error), DataFolderLock::Result::Held) << error;
    int status = RunSkyhop("--frames 60 --seed 1", dir.path);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_NE(Text(dir.path / "log.txt").find("another Skyhop is already running on the data folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path / "settings.db"));  // it touched nothing
    first.Release();
    status = RunSkyhop("--frames 60 --seed 1", dir.path);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DamagedDataStartTest, ADamagedSettingsStoreIsToldOnceAndTheNextStartIsClean) {
    TempDir dir;
    const std::string report = (dir.path / "r.json").string();
    ASSERT_EQ(RunSkyhop("--frames 240 --seed 1", dir.path), 0);  // a player's store, saved at quit
    const fs::path db = dir.path / "settings.db";
    ASSERT_TRUE(fs::exists(db));
    {
        std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(0);
        f << std::string(200, 'x');  // the header is gone: nothing can be read back
    }
    ASSERT_EQ(RunSkyhop("--frames 400 --seed 1 --lang en --report '" + report + "'", dir.path), 0);
    auto doc = ReadReport(report);
    EXPECT_EQ(doc["lastToast"], "Your saved data was damaged and your progress could not be recovered. A copy of the "
                                "damaged file was kept.");
    EXPECT_TRUE(fs::exists(dir.path / "settings.db.damaged"));
    ASSERT_EQ(RunSkyhop("--frames 400 --seed 1 --lang en --report '" + report + "'", dir.path), 0);
    doc = ReadReport(report);
    EXPECT_EQ(doc["lastToast"], "");
    EXPECT_FALSE(fs::exists(dir.path / "settings.db.damaged-2"));
}

}  // namespace
