#pragma once
// Poses of a character; the sprite is "{char_image_type}_{member name}" (KpUtil::ToCharacterSpriteName).
#include <cstdint>

#include "core/KpEnum.h"

enum class CharacterSpriteName : int32_t {
    Fall = 0,
    Idle_1 = 1,
    Idle_2 = 2,
    Jump = 3,
    Foot_Idle = 4,
    Foot_Jump_C = 5,
    Foot_Jump_L = 6,
    Foot_Jump_R = 7,
    Jump_side = 8,
};
KP_ENUM(CharacterSpriteName, Fall, Idle_1, Idle_2, Jump, Foot_Idle, Foot_Jump_C, Foot_Jump_L, Foot_Jump_R,
        Jump_side)
