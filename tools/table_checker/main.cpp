// table_checker: checks the designer tables of a folder (and the caption keys that code and
// templates name). Exit status 0 when everything holds, 1 when a problem was found, 2 on bad use.
//
//     table_checker content/tables --src src --src content/templates
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TableChecker.h"
#include "engine/GameObject.h"
#include "tables/TableManager.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {
// On failure out keeps its old value, so a caller that ignores the result still holds whatever it
// had before.
bool ReadFile(const fs::path& path, std::string& out) {
    auto text = ReadFileText(path.string());
    if (!text) return false;
    out = std::move(*text);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    fs::path tablesDir = "content/tables";
    std::vector<fs::path> sources;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The ++i consumes the directory along with the flag. A trailing --src with no directory
        // fails this test, falls through to the "--" branch and ends in the usage text with status
        // 2.
        if (a == "--src" && i + 1 < argc) {
            sources.emplace_back(argv[++i]);
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: table_checker [TABLES_DIR] [--src DIR]... [--quiet]\n");
            return 2;
        } else {
            // A later folder argument replaces an earlier one, whereas each --src adds to the
            // list.
            tablesDir = a;
        }
    }
    spdlog::set_level(spdlog::level::warn);

    std::string caption, data, sound;
    if (!ReadFile(tablesDir / "DT_QH_Datas.json", data) || !ReadFile(tablesDir / "DT_QH_Caption.json", caption)) {
        std::fprintf(stderr, "table_checker: '%s' lacks DT_QH_Datas.json or DT_QH_Caption.json\n",
                     tablesDir.string().c_str());
        return 2;
    }
    // The sound table is optional: if it can't be read, sound stays empty, the loader gets "{}" in
    // its place and the checker gets the empty text.
    ReadFile(tablesDir / "DT_QH_Sound.json", sound);
    TableManager* tables = GameObject::Create("TableManager")->AddComponent<TableManager>();
    tables->LoadTables(caption, data, sound.empty() ? "{}" : sound);

    // The checker keeps a reference to the tables, so they must outlive it.
    TableChecker checker(*tables);
    checker.SetTexts(data, caption, sound);
    for (const fs::path& dir : sources) {
        std::error_code ec;
        // With ec, a folder that can't be opened or advanced ends the loop instead of throwing;
        // the test after the loop then turns it into status 2.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            std::string text;
            if (it->is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".json") && ReadFile(it->path(), text))
                checker.AddCodeText(it->path().generic_string(), text);
        }
        if (ec) {
            std::fprintf(stderr, "table_checker: cannot read '%s': %s\n", dir.string().c_str(), ec.message().c_str());
            return 2;
        }
    }

    const std::vector<std::string> problems = checker.Run();
    // Only the printing is capped: 250 problems give 200 lines and "... and 50 more", while the
    // summary still counts 250.
    constexpr size_t kShown = 200;
    for (size_t i = 0; i < problems.size() && i < kShown; ++i) std::printf("ERROR: %s\n", problems[i].c_str());
    if (problems.size() > kShown) std::printf("... and %zu more\n", problems.size() - kShown);
    // --quiet drops the summary only when there are no problems.
    if (!quiet || !problems.empty())
        std::printf("table_checker: %d rows of %s checked, %zu problems\n", checker.rowsChecked(),
                    tablesDir.string().c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}
