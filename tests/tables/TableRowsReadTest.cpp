/*
 * Decodes one small JSON text into the table struct and compares single fields, which pins down
 * how forgiving the reader is about case, value types and unexpected lists.
 */
#include <gtest/gtest.h>

#include "core/KpJson.h"
#include "tables/TableContext_Data.h"

namespace {

TEST(KpJsonReaderTest, TableRowsTakeEnumNamesAndIgnoreOtherLists) {
    // GIDX must fill gidx and jetpack must become JETPACK, so case matters in neither. The number
    // 2 becomes CENTER, and the string "1.5" becomes the float 1.5.
    auto data = KpJson::Decode<TableContext_Data>(R"({
        "foothold_list": [{"index": 3, "GIDX": 2, "fh_property": "plate_spring", "spawn_pos": 2,
                           "respawn_item_type": "jetpack", "move_speed": "1.5"}],
        "boost_list": [{"idx": 1, "boost_type": "TIMEUP"}],
        "quest_list": [{"reward_type": "CHARACTER", "quest_type": "REVIVE"}],
        "designer_notes": [{"anything": true}]})");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->foothold_list.size(), 1u);
    const FootHold_Node& f = data->foothold_list[0];
    EXPECT_EQ(f.gidx, 2);
    EXPECT_EQ(f.fh_property, Property::plate_spring);
    EXPECT_EQ(f.spawn_pos, SpawnPosition::CENTER);
    EXPECT_EQ(f.respawn_item_type, RespawnItemType::JETPACK);
    EXPECT_FLOAT_EQ(f.move_speed, 1.5f);
    EXPECT_EQ(data->boost_list[0].boost_type, BoostType::TIMEUP);
    EXPECT_EQ(data->quest_list[0].reward_type, Quest_Node::RewardType::CHARACTER);
    EXPECT_EQ(data->quest_list[0].quest_type, UserActionType::REVIVE);
    // A list absent from the text stays empty and does not fail the decode.
    EXPECT_TRUE(data->character_list.empty());
}

}  // namespace
