/*
 * Checks the table lookups that the game builds on: named constants, stage bands, weighted
 * foothold picks, upgrade curves and characters. Most tests pass small JSON texts straight to the
 * shared TableManager and query it, while the last two follow its own loading paths through Init
 * and the scene start. The weighted picks draw from the global random generator, so the tests that
 * check drawn values over many rounds seed it first.
 */
#include "tables/TableManager.h"

#include <gtest/gtest.h>

#include <map>

#include "core/AssetBundleManager.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

class TableManagerTest : public EngineFixture {
protected:
    // Returns the shared manager, not a new one, so a second Load in a test replaces the tables of
    // the first.
    TableManager* Load(const std::string& data, const std::string& caption = "{}", const std::string& sound = "{}") {
        TableManager* tm = TableManager::Instance();
        tm->LoadTables(caption, data, sound);
        return tm;
    }
};

TEST_F(TableManagerTest, NamedConstantsFollowTheReadingRules) {
    TableManager* tm = Load(R"({"constraint_list": [
        {"constraint_name": "lives", "value_type": "TYPE_INT", "const_value": "42"},
        {"constraint_name": "lives", "value_type": "TYPE_INT", "const_value": "7"},
        {"constraint_name": "spaced", "value_type": "TYPE_INT", "const_value": " -5 "},
        {"constraint_name": "junk", "value_type": "TYPE_INT", "const_value": "12abc"},
        {"constraint_name": "grouped", "value_type": "TYPE_INT", "const_value": "1,000"},
        {"constraint_name": "huge", "value_type": "TYPE_INT", "const_value": "99999999999"},
        {"constraint_name": "blank", "value_type": "TYPE_INT", "const_value": ""},
        {"constraint_name": "speed", "value_type": "TYPE_FLOAT", "const_value": "0.25"},
        {"constraint_name": "numbered", "value_type": 1, "const_value": "2.5"},
        {"constraint_name": "exp", "value_type": "TYPE_FLOAT", "const_value": "1e2"},
        {"constraint_name": "nan", "value_type": "TYPE_FLOAT", "const_value": "zero"},
        {"constraint_name": "link", "value_type": "TYPE_STRING", "const_value": "https://example.org"}]})");
    struct IntCase {
        const char* name;
        int expected;
    };
    // Three rules show here. The first of two rows with the same name wins, so "lives" is 42 and
    // not 7. A row of the right type whose text is no whole int gives 0, although spaces around
    // the number are accepted. The caller's default of -1 is used when the name is missing or the
    // row has another type.
    for (const IntCase& c : {IntCase{"lives", 42}, {"spaced", -5}, {"junk", 0}, {"grouped", 0}, {"huge", 0},
                             {"blank", 0}, {"missing", -1}, {"speed", -1}, {"link", -1}}) {
        // Starts at a value no case expects, so a call that leaves `v` unwritten fails.
        int v = 123;
        tm->GetConstraints(c.name, v, -1);
        EXPECT_EQ(v, c.expected) << c.name;
    }
    struct FloatCase {
        const char* name;
        float expected;
    };
    // The same rules hold for floats. A numeric value_type of 1 is read as the float type, and
    // "lives" gives the default because it is an int row.
    for (const FloatCase& c : {FloatCase{"speed", 0.25f}, {"numbered", 2.5f}, {"exp", 100.0f}, {"nan", 0.0f},
                               {"lives", -1.0f}, {"missing", -1.0f}}) {
        float v = 123.0f;
        tm->GetConstraints(c.name, v, -1.0f);
        EXPECT_FLOAT_EQ(v, c.expected) << c.name;
    }
    std::string s;
    tm->GetConstraints("link", s, "none");
    EXPECT_EQ(s, "https://example.org");
    tm->GetConstraints("lives", s, "none");
    EXPECT_EQ(s, "none");
    // The typed list of the game's constants: missing rows give the code defaults.
    EXPECT_EQ(tm->GetConstraint(TableConstants::revive_price), 100);
    EXPECT_FLOAT_EQ(tm->GetConstraint(TableConstants::combo_time), 0.7f);
    EXPECT_FLOAT_EQ(tm->GetConstraint(TableConstants::combo_time_fever), 1.5f);
    EXPECT_EQ(tm->GetConstraint(TableConstants::app_link), "");
}

TEST_F(TableManagerTest, BandsCoverTheirRangeAndTheLastOneRepeats) {
    TableManager* tm = Load(R"({"set_foothold_list": [
        {"stage": 1, "tile_count_min": 1, "tile_count_max": 10, "foothold_gidx": 11},
        {"stage": 2, "tile_count_min": 11, "tile_count_max": 20, "foothold_gidx": 12},
        {"stage": 3, "tile_count_min": 30, "tile_count_max": 40, "foothold_gidx": 13}]})");
    // Both ends of a band belong to it, so 10 is still stage 1 and 11 is stage 2. Past the last
    // band's 40 that band goes on, as for 41 and 1000000. The gap from 21 to 29 and numbers below
    // 1 have no band, written here as stage 0.
    const std::pair<int, int> cases[] = {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {30, 3}, {41, 3}, {1000000, 3},
                                         {25, 0}, {0, 0}, {-3, 0}};
    for (auto [n, stage] : cases) {
        const SetFootHold_Node* band = tm->GetSetFootholdNodes(n);
        EXPECT_EQ(band ? band->stage : 0, stage) << n;
    }
    EXPECT_EQ(Load("{}")->GetSetFootholdNodes(1), nullptr);
}

// Group 1 has numbers 1 to 3, with three candidates for number 2. Groups 2 and 3 hold a single
// number each, 1 and 3. Group 4 has candidates whose rarity is all 0, and group 5 has two rows
// with the same index. The second and third lists add sides that can be taken.
const char* kFootholds = R"({"foothold_list": [
    {"index": 101, "gidx": 1, "foothold_num": 1, "rarity": 1, "fh_property": "plate_wood1"},
    {"index": 102, "gidx": 1, "foothold_num": 2, "rarity": 1, "fh_property": "plate_wood2"},
    {"index": 103, "gidx": 1, "foothold_num": 2, "rarity": 3, "fh_property": "plate_fire"},
    {"index": 104, "gidx": 1, "foothold_num": 2, "rarity": 0, "fh_property": "plate_thorn"},
    {"index": 105, "gidx": 1, "foothold_num": 3, "rarity": 0, "fh_property": "plate_sign"},
    {"index": 201, "gidx": 2, "foothold_num": 1, "rarity": 1},
    {"index": 202, "gidx": 2, "foothold_num": 1, "rarity": 1},
    {"index": 301, "gidx": 3, "foothold_num": 3, "rarity": 1},
    {"index": 401, "gidx": 4, "foothold_num": 1, "rarity": 0},
    {"index": 402, "gidx": 4, "foothold_num": 1, "rarity": 0},
    {"index": 501, "gidx": 5, "foothold_num": 1, "rarity": 2, "spawn_pos": "LEFT"},
    {"index": 501, "gidx": 5, "foothold_num": 1, "rarity": 2, "spawn_pos": "RIGHT"}],
  "foothold_list_2nd": [
    {"index": 11, "gidx": 1, "rarity": 1, "spawn_pos": "LEFT"},
    {"index": 12, "gidx": 1, "rarity": 1, "spawn_pos": "RIGHT"},
    {"index": 13, "gidx": 1, "rarity": 0, "spawn_pos": "CENTER"},
    {"index": 21, "gidx": 2, "rarity": 0, "spawn_pos": "CENTER"}],
  "foothold_list_3rd": [
    {"index": 31, "gidx": 1, "rarity": 2, "spawn_pos": "LEFT"},
    {"index": 32, "gidx": 1, "rarity": 2, "spawn_pos": "CENTER"},
    {"index": 33, "gidx": 1, "rarity": 2, "spawn_pos": "RIGHT"}]})";

// The call returns a row for the requested number and writes the number to ask for next. In group
// 1, number 1 leads to 2, 2 to 3, and 3, being the highest, back to 1.
TEST_F(TableManagerTest, FirstFootholdsFollowTheGroupSequence) {
    TableManager* tm = Load(kFootholds);
    struct Case {
        int group, num;
        int index;  // 0: absent; -1: any weighted pick
        int next;
    };
    const Case cases[] = {
        {1, 1, 101, 2}, {1, 2, -1, 3}, {1, 3, 105, 1},  // a single candidate is taken even at rarity 0
        {1, 0, 101, 2}, {1, 4, 101, 2}, {1, -7, 101, 2},  // outside lo..hi the sequence restarts at 1
        {2, 1, -1, 1},  {2, 5, -1, 1},                    // lo = hi: always number 1
        {3, 3, 0, 2},                                     // lo = hi = 3: asks for 1, which it lacks
        {9, 1, 0, 1},                                     // an unknown group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " num " << c.num);
        // A value no case expects, which proves that `next` is written even when no row is found.
        int next = -99;
        const FootHold_Node* row = tm->GetFirstFootholdNode(c.group, c.num, next);
        if (c.index == 0) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            // Where several candidates have weight the row is left to chance, so only its group is
            // checked.
            if (c.index > 0) {
                EXPECT_EQ(row->index, c.index);
            }
            EXPECT_EQ(row->gidx, c.group);
        }
        EXPECT_EQ(next, c.next);
    }
    int next = -99;
    EXPECT_EQ(Load("{}")->GetFirstFootholdNode(1, 1, next), nullptr);
}

// Rarity is the weight. For number 2 of group 1 the weights are 1, 3 and 0, so 4000 draws should
// give about 4000 × 1/4 = 1000 of row 102 and 3000 of row 103. The margin of 120 is more than four
// standard deviations (about 27), and the seed makes the run repeatable.
TEST_F(TableManagerTest, TheWeightedPickFollowsRarity) {
    TableManager* tm = Load(kFootholds);
    Random::InitState(1234);
    std::map<int, int> seen;
    int next = 0;
    for (int i = 0; i < 4000; ++i) ++seen[tm->GetFirstFootholdNode(1, 2, next)->index];
    EXPECT_EQ(seen.count(104), 0u);  // rarity 0 is never drawn
    EXPECT_NEAR(seen[102], 1000, 120);
    EXPECT_NEAR(seen[103], 3000, 120);
    // Two candidates sharing an index: the pick names the index, so the first row always answers.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(tm->GetFirstFootholdNode(5, 1, next)->spawn_pos, SpawnPosition::LEFT);
    // Several candidates that all weigh 0 leave an empty pool: nothing, rather than a crash.
    EXPECT_EQ(tm->GetFirstFootholdNode(4, 1, next), nullptr);
}

TEST_F(TableManagerTest, SecondAndThirdFootholdsAvoidTakenSides) {
    TableManager* tm = Load(kFootholds);
    Random::InitState(99);
    // The picks are random, so one round could pass by luck; a hundred make a taken side likely to
    // show up if it were still in the pool.
    for (int i = 0; i < 100; ++i) {
        const SecondFootHold_Node* second = tm->GetSecondFootholdNode(1, SpawnPosition::LEFT);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->index, 12);  // CENTER weighs 0, LEFT is taken
        // With LEFT and RIGHT taken, CENTER is the single side left. With CENTER taken, either of
        // the others will do.
        const ThirdFootHold_Node* third =
            tm->GetThirdFootholdNode(1, {SpawnPosition::LEFT, SpawnPosition::RIGHT});
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(third->spawn_pos, SpawnPosition::CENTER);
        const ThirdFootHold_Node* any = tm->GetThirdFootholdNode(1, {SpawnPosition::CENTER});
        ASSERT_NE(any, nullptr);
        EXPECT_NE(any->spawn_pos, SpawnPosition::CENTER);
    }
    // With no side left, or no row for the group, the answer is null, so callers have to check for
    // it.
    EXPECT_EQ(tm->GetThirdFootholdNode(1, {SpawnPosition::LEFT, SpawnPosition::RIGHT, SpawnPosition::CENTER}), nullptr);
    EXPECT_EQ(tm->GetSecondFootholdNode(2, SpawnPosition::LEFT), nullptr);  // the one left weighs 0
    EXPECT_EQ(tm->GetSecondFootholdNode(2, SpawnPosition::CENTER), nullptr);
    EXPECT_EQ(tm->GetSecondFootholdNode(7, SpawnPosition::LEFT), nullptr);
}

TEST_F(TableManagerTest, UpgradeCurvesByBoostAndLevel) {
    // The loaded text is empty, so these curves do not come from the data table.
    TableManager* tm = Load("{}");
    struct Case {
        int index, level, coin, value;
    };
    // Boosts and levels both run from 1 to 7. Anything outside, such as level 0 or 8 or boost 8,
    // gives 0 for both price and value. A price of 0 is therefore no sign of a bad index: boost 2
    // costs nothing at level 7 and still has the value 2.
    const Case cases[] = {
        {1, 1, 0, 5},    {1, 7, 3840, 40}, {2, 7, 0, 2}, {2, 1, 0, 1},   {3, 4, 240, 20}, {4, 7, 3200, 35},
        {5, 2, 50, 6},   {6, 6, 2400, 6},  {7, 7, 6400, 20}, {2, 0, 0, 0}, {1, -1, 0, 0}, {1, 8, 0, 0},
        {7, 8, 0, 0},    {8, 1, 0, 0},     {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tm->GetItemUpgradeNeedCoin(c.index, c.level), c.coin) << c.index << "/" << c.level;
        EXPECT_EQ(tm->GetItemUpgradeValue(c.index, c.level), c.value) << c.index << "/" << c.level;
    }
}

TEST_F(TableManagerTest, CharactersAndSoundsAndUnreadableTexts) {
    TableManager* tm = TableManager::Instance();
    // Before the first load the getters return null rather than empty tables.
    EXPECT_EQ(tm->GetData(), nullptr);
    EXPECT_EQ(tm->GetAllSoundData(), nullptr);
    tm->LoadTables("{}", R"({"character_list": [{"idx": 3, "char_name": "first"}, {"idx": 3, "char_name": "second"},
                                                {"idx": 4, "char_type": "ATTEND", "char_atlas_name": "Special2"}]})",
                   R"({"sound_list": [{"sound_name": "BGM_1", "loop": true}]})");
    ASSERT_NE(tm->GetCharacterList(3), nullptr);
    // Two rows share idx 3, and the first one answers.
    EXPECT_EQ(tm->GetCharacterList(3)->char_name, "first");
    EXPECT_EQ(tm->GetCharacterList(4)->char_type, CharacterPurchaseType::ATTEND);
    EXPECT_EQ(tm->GetCharacterList(4)->char_atlas_name, AtlasName::Special2);
    EXPECT_EQ(tm->GetCharacterList(5), nullptr);
    ASSERT_NE(tm->GetAllSoundData(), nullptr);
    EXPECT_TRUE(tm->GetAllSoundData()->front().loop);

    // One text is not JSON at all and the other is valid JSON but an array instead of an object.
    // Both count as unreadable, and the tables loaded before are dropped, not kept: character 3 is
    // gone.
    tm->LoadTables("{}", "this is not json", "[]");
    EXPECT_EQ(tm->GetData(), nullptr);
    EXPECT_EQ(tm->GetAllSoundData(), nullptr);
    EXPECT_EQ(tm->GetCharacterList(3), nullptr);
    EXPECT_EQ(tm->GetSetFootholdNodes(1), nullptr);
    int next = 0;
    EXPECT_EQ(tm->GetFirstFootholdNode(1, 1, next), nullptr);
}

TEST_F(TableManagerTest, ATableWithWrongTypedMembersSaysWhatWasSkipped) {
    // Must exist before the load, since it collects just the lines written while it lives.
    LogCapture log;
    TableManager* tm = Load(R"({"character_list": {"idx": 3}, "boost_list": [{"idx": 1}, 7]})");
    ASSERT_NE(tm->GetData(), nullptr);
    // A list with the wrong shape ends up empty while the rest of the table stays usable. Both
    // problems, the object in place of a list and the number 7 among the rows, are reported
    // together in one log line.
    EXPECT_TRUE(tm->GetData()->character_list.empty());
    const auto lines = log.Matching("skipped");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("character_list"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("boost_list"), std::string::npos) << lines[0];
}

// Init does nothing until its conditions hold, so it can be called early and repeated. It is tried
// without a GameManager, then with one whose bundle flag is still false, and last with the flag
// set and the table text in place.
TEST_F(TableManagerTest, InitWaitsForTheBundle) {
    TableManager* tm = TableManager::Instance();
    tm->Init();  // no boot yet: nothing happens
    EXPECT_EQ(tm->GetData(), nullptr);
    GameManager* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    tm->Init();
    EXPECT_EQ(tm->GetData(), nullptr);
    // The flag and the text are both set before Init is called again, because that call reads the
    // table.
    gm->isAssetBundleInit = true;
    AssetBundleManager::Instance()->assetBundleTableDict[DataTableList::DT_QH_Datas_xlsx] =
        R"({"boost_list": [{"idx": 1}]})";
    tm->Init();
    ASSERT_NE(tm->GetData(), nullptr);
    EXPECT_EQ(tm->GetData()->boost_list.size(), 1u);
    EXPECT_EQ(tm->GetItemUpgradeValue(1, 2), 10);
}

TEST_F(TableManagerTest, ADevelopmentStartInMainReadsTheInstalledTables) {
    // The builder runs when the scene loads, so the manager is created inside "Main". The test
    // itself calls neither LoadTables nor Init; the tables come from the installed content.
    World::Get().AddSceneBuilder("Main", [] { TableManager::Instance(); });
    World::Get().LoadScene("Main");
    TableManager* tm = TableManager::Instance();
    ASSERT_NE(tm->GetData(), nullptr);
    EXPECT_FALSE(tm->GetData()->set_foothold_list.empty());
    EXPECT_FALSE(tm->captionDict.empty());
    EXPECT_TRUE(tm->ItemUpgradeValue.empty());  // the curves come only with Init
}

}  // namespace
