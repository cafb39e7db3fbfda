/*
 * Checks how character rows become prefab paths and sprite names, and that ChangeSprite can write
 * them to targets of two different shapes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/KpUtil.h"
#include "support/EngineFixture.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableContext_Data.h"

namespace {

using KpUtilTest = EngineFixture;

// One target has plain fields and the other a SetSprite method; ChangeSprite accepts both.
struct FieldSprite {
    std::string atlasName, spriteName;
};
struct SetterSprite {
    std::string calls;
    void SetSprite(const std::string& atlas, const std::string& sprite) { calls += atlas + "/" + sprite; }
};

TEST_F(KpUtilTest, NamesAndSpritesOfCharacters) {
    EXPECT_EQ(KpUtil::GetPrefab_Path(std::string("UI_Main")), "Prefabs/UI_Main");
    EXPECT_EQ(KpUtil::GetPrefab_Path(PlayerPrefsKey::AppRate), "Prefabs/AppRate");
    Character_Node row;
    row.char_image_type = "B";
    row.char_atlas_name = AtlasName::Costume3;
    // The sprite name is the row's image type, an underscore and the enum's name.
    EXPECT_EQ(KpUtil::ToCharacterSpriteName(row, CharacterSpriteName::Foot_Jump_C), "B_Foot_Jump_C");

    FieldSprite field;
    KpUtil::ChangeSprite(&field, &row, CharacterSpriteName::Idle_2);
    EXPECT_EQ(field.atlasName, "Costume3");
    EXPECT_EQ(field.spriteName, "B_Idle_2");
    // The cast gives the null pointer the row's type. The sprite set just before must survive.
    KpUtil::ChangeSprite(&field, static_cast<const Character_Node*>(nullptr), CharacterSpriteName::Fall);
    EXPECT_EQ(field.spriteName, "B_Idle_2");  // no row: nothing changes
    SetterSprite setter;
    KpUtil::ChangeSprite(&setter, &row, CharacterSpriteName::Jump_side);
    EXPECT_EQ(setter.calls, "Costume3/B_Jump_side");

    Achievement_Node ach;
    ach.android_code = "lb_best";
    EXPECT_EQ(KpUtil::GetAchievementCode(ach), "lb_best");
}

}  // namespace
