/*
 * Feeds the table checker small JSON tables, most of them with one thing wrong, and expects a
 * problem text that names the place. Check loads the texts into the shared TableManager, hands the
 * same raw texts to a TableChecker built on it and returns what Run finds; an empty list is a
 * pass. The manager has to be loaded before Run, because the checker works on that instance. The
 * last two tests leave Check aside: one loads the tables of the source tree, the other starts the
 * command line tool and looks at its exit status and output.
 */
#include "TableChecker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/EngineFixture.h"
#include "tables/TableManager.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {

// When ReadFileText has no value the result is an empty text, so a missing file shows up only in
// what the caller expects next.
std::string Read(const fs::path& p) { return ReadFileText(p.string()).value_or(""); }

// A tiny climb that passes: one band of plain wood, one death animation, one captioned character.
const char* kGood = R"({
  "set_foothold_list": [{"stage": 1, "tile_count_min": 1, "tile_count_max": 10, "foothold_gidx": 1,
                         "next_fh2_percent": 50, "next_fh3_percent": 0, "camera_speed": 0.1}],
  "foothold_list": [{"index": 1, "gidx": 1, "foothold_num": 1, "rarity": 1, "dist_min": 150, "dist_max": 200,
                     "fh_property": "plate_wood1", "spawn_pos": "CENTER"}],
  "foothold_list_2nd": [{"index": 2, "gidx": 1, "rarity": 1, "fh_property": "plate_wood2", "spawn_pos": "LEFT"}],
  "gameover_list": [{"stage_id": 1, "animation_id": "dead_fall", "animation_probability": 100}],
  "character_list": [{"idx": 1, "char_name": "char_name_1", "char_caption": "char_desc_1"}]})";

// The keys match the two that kGood refers to, plus "lobby_0001" for the code text. All three
// entries share one row of translations, so Captions("") empties the Korean text of each of them.
std::string Captions(const std::string& korean = "하나") {
    std::string row = R"("caption_en": "One", "caption_kr": ")" + korean +
                      R"(", "caption_pt": "Um", "caption_sp": "Uno", "caption_fr": "Un", "caption_de": "Eins",
        "caption_jp": "一", "caption_cn": "一", "caption_pl": "Jeden", "caption_idn": "Satu")";
    return R"({"caption_all": [{"caption_id": "char_name_1", )" + row + R"(}, {"caption_id": "char_desc_1", )" + row +
           R"(}, {"caption_id": "lobby_0001", )" + row + "}]}";
}

// Replaces the first occurrence of `from`.
std::string Edit(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. A
    // pattern that no longer occurs in the tables fails here by name instead of passing on
    // unchanged text unnoticed.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}
// Starts from the untouched kGood each time, so edits do not pile up from case to case.
std::string Broken(const std::string& from, const std::string& to) { return Edit(kGood, from, to); }

class TableCheckerTest : public EngineFixture {
protected:
    std::vector<std::string> Check(const std::string& data, const std::string& captions = Captions(),
                                   const std::string& code = "") {
        TableManager* tm = TableManager::Instance();
        // LoadTables takes the captions first and the data second, while SetTexts below takes the
        // data first. All are strings, so the compiler does not notice a swap.
        tm->LoadTables(captions, data, "{}");
        TableChecker checker(*tm);
        checker.SetTexts(data, captions, "{}");
        if (!code.empty()) checker.AddCodeText("src/ui/Screen.cpp", code);
        return checker.Run();
    }
    // Both words must stand in the same problem; two unrelated problems that hold one each do not
    // count.
    static bool Mentions(const std::vector<std::string>& problems, const std::string& a, const std::string& b) {
        for (const std::string& p : problems)
            if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
        return false;
    }
};

TEST_F(TableCheckerTest, ATinyGoodClimbPasses) {
    // "lobby_0001" has a caption. "boost_0000" has the same shape but is a sprite name without
    // one, and must not be reported as a missing caption.
    const auto problems = Check(kGood, Captions(), R"(GetCaption("lobby_0001"); sprite("boost_0000");)");
    // The message is evaluated only when the expectation fails, so front() is not called on the
    // empty list of a pass.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(TableCheckerTest, BrokenTablesFailNamingTheRow) {
    struct Case {
        const char* what;
        std::string data;
        std::string captions;
        std::string code;
        const char* first;   // the problem names these
        const char* second;
    };
    // A spring every ten rows whose landing rows (7 to 10 of each ten) are all thorns.
    std::string thorns = R"("foothold_list": [)";
    for (int num = 1; num <= 10; ++num) {
        // Number 1 is the spring, 2 to 6 are wood and 7 to 10 are thorns.
        const char* kind = num == 1 ? "plate_spring" : num <= 6 ? "plate_wood1" : "plate_thorn";
        thorns += R"({"index": )" + std::to_string(num) + R"(, "gidx": 1, "foothold_num": )" + std::to_string(num) +
                  R"(, "rarity": 1, "dist_min": 150, "dist_max": 200, "fh_property": ")" + kind +
                  R"(", "spawn_pos": "LEFT"},)";
    }
    // Overwrites the comma left after the last row, which closes the array.
    thorns.back() = ']';
    // The text goes in where kGood opens its "foothold_list" array. The extra key opens another
    // array that takes over kGood's own row and closing bracket, so the JSON stays well formed and
    // that row no longer counts as a foothold.
    thorns += R"(, "unused_list": [)";
    // Each case changes the passing tables, captions or code just enough for one problem. In the
    // first the bands become 1-10 and 20-30, so row 11 is the first without a band. For the empty
    // pool a second row of rarity 0 joins the first, now also 0, so the weights add up to nothing.
    // The quote that opens the "foothold_list" pattern keeps it from matching inside
    // "set_foothold_list".
    const Case cases[] = {
        {"a foothold number without a band",
         Broken(R"("tile_count_max": 10, "foothold_gidx": 1,)",
                R"("tile_count_max": 10, "foothold_gidx": 1}, {"stage": 1, "tile_count_min": 20, "tile_count_max": 30,
                   "foothold_gidx": 1,)"),
         Captions(), "", "row 11:", "no band covers"},
        {"an empty weighted pool",
         Edit(Broken(R"("rarity": 1, "dist_min": 150)", R"("rarity": 0, "dist_min": 150)"), R"("foothold_list": [)",
              R"("foothold_list": [{"index": 9, "gidx": 1, "foothold_num": 1, "rarity": 0, "dist_min": 150,
                 "dist_max": 200, "spawn_pos": "LEFT"}, )"),
         Captions(), "", "row 1 (stage 1", "empty weighted pool"},
        {"an empty second pool",
         Broken(R"("rarity": 1, "fh_property": "plate_wood2")", R"("rarity": 0, "fh_property": "plate_wood2")"),
         Captions(), "", "row 1 (stage 1", "every second foothold"},
        {"an unreachable row", Broken(R"("dist_max": 200)", R"("dist_max": 280)"), Captions(), "", "row 1 (stage 1",
         "unreachable"},
        {"an automatic jump without a target", Broken(R"("foothold_list": [)", thorns), Captions(), "",
         "row 1 (stage 1", "a spring"},
        {"a stage without a death animation", Broken(R"("stage_id": 1)", R"("stage_id": 2)"), Captions(), "",
         "stage 1", "death animation"},
        {"a caption key of the content missing", Broken("char_desc_1", "char_desc_7"), Captions(), "", "char_desc_7",
         "missing"},
        {"a caption without a language", kGood, Captions(""), "", "char_name_1", "Korean"},
        {"a caption key given twice", kGood, Edit(Captions(), R"("caption_id": "lobby_0001")", R"("caption_id": "char_name_1")"),
         "", "char_name_1", "given twice"},
        {"a caption key of the code missing", kGood, Captions(), R"(Show("warning_0042");)", "warning_0042",
         "src/ui/Screen.cpp"},
        // What the lenient reader would drop without a word.
        {"a misspelt enumeration name", Broken("\"plate_wood1\"", "\"plate_woood1\""), Captions(), "",
         "foothold_list[0] (index 1).fh_property", "no member"},
        {"an enumeration number that is no member", Broken("\"spawn_pos\": \"CENTER\"", "\"spawn_pos\": 7"), Captions(),
         "", "foothold_list[0] (index 1).spawn_pos", "no member"},
        {"a misspelt column", Broken("\"rarity\": 1, \"dist_min\"", "\"rarty\": 1, \"dist_min\""), Captions(), "",
         "foothold_list[0] (index 1)", "unknown column 'rarty'"},
        {"a value of the wrong type", Broken("\"dist_max\": 200", "\"dist_max\": \"far\""), Captions(), "",
         "foothold_list[0] (index 1).dist_max", "wrong type"},
        // Numbers the walk over the rows cannot reach (or would overflow on) are reported, not walked.
        {"the largest foothold number", Broken("\"foothold_num\": 1,", "\"foothold_num\": 2147483647,"), Captions(),
         "", "foothold_list[0] (index 1).foothold_num", "out of range"},
        {"a far foothold number", Broken("\"foothold_num\": 1,", "\"foothold_num\": 500000000,"), Captions(), "",
         "foothold_list[0] (index 1).foothold_num", "out of range"},
        {"a far last band", Broken("\"tile_count_min\": 1,", "\"tile_count_min\": 2147483647,"), Captions(), "",
         "set_foothold_list[0]", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto problems = Check(c.data, c.captions, c.code);
        // ASSERT leaves the whole test, so the cases after this one do not run. It has to come
        // first, because the message below calls front().
        ASSERT_FALSE(problems.empty());
        // Other problems may be reported as well; it is enough that one of them names both words.
        EXPECT_TRUE(Mentions(problems, c.first, c.second)) << problems.front();
    }
}

TEST_F(TableCheckerTest, TheShippedTablesPass) {
    const fs::path tables = fs::path(SKYHOP_SOURCE_DIR) / "content" / "tables";
    TableManager* tm = TableManager::Instance();
    tm->LoadTables(Read(tables / "DT_QH_Caption.json"), Read(tables / "DT_QH_Datas.json"),
                   Read(tables / "DT_QH_Sound.json"));
    TableChecker checker(*tm);
    const auto problems = checker.Run();
    // Read turns a missing file into an empty text, and tables without rows might show no
    // problems. The lower bound makes sure that real rows were walked.
    EXPECT_GE(checker.rowsChecked(), 1500);
    // Lists at most 20 problems, each as a failure of its own.
    for (size_t i = 0; i < problems.size() && i < 20; ++i) ADD_FAILURE() << problems[i];
}

TEST_F(TableCheckerTest, TheToolExitsWithOneAndNamesTheProblem) {
    const fs::path dir = tempDir() / "tables";
    fs::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool starts. No sound table is written, and the tool is still expected to get as far as
    // checking the rows.
    std::ofstream(dir / "DT_QH_Datas.json") << Broken(R"("dist_max": 200)", R"("dist_max": 400)");
    std::ofstream(dir / "DT_QH_Caption.json") << Captions();
    const fs::path out = tempDir() / "out.txt";
    // The quotes keep a path with spaces in one piece. "2>&1" comes after the redirection to the
    // file, so both output streams end up in it.
    const std::string cmd = std::string(TABLE_CHECKER_EXE) + " '" + dir.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // WEXITSTATUS has a meaning only for a process that exited by itself, not for one ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The numbers come from kGood: stage 1, tile counts 1 to 10, foothold_gidx 1 and foothold_num
    // 1.
    EXPECT_NE(Read(out).find("ERROR: row 1 (stage 1, band 1-10, group 1, number 1): unreachable"), std::string::npos)
        << Read(out);
    // A folder that does not exist must give status 2, so that a caller can tell it from the 1 for
    // problems in the tables.
    const std::string missing = std::string(TABLE_CHECKER_EXE) + " '" + (tempDir() / "nowhere").string() + "' 2>/dev/null";
    const int bad = std::system(missing.c_str());
    EXPECT_EQ(WEXITSTATUS(bad), 2);
}

}  // namespace
