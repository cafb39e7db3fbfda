// KpUtil's helpers that read character and achievement rows live with the tables they read.
#include "core/KpUtil.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableContext_Data.h"

std::string KpUtil::ToCharacterSpriteName(const Character_Node& row, CharacterSpriteName pose) {
    return row.char_image_type + "_" + kputil_detail::KeyName(pose);
}

std::string KpUtil::CharacterAtlasName(const Character_Node& row) {
    return kputil_detail::KeyName(row.char_atlas_name);
}

std::string KpUtil::GetAchievementCode(const Achievement_Node& row) {
    return row.android_code;
}
