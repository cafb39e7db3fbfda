#pragma once
// Tags of trigger volumes; a volume's tag text is the member's name.
#include <cstdint>

#include "core/KpEnum.h"

enum class TagNames : int32_t {
    GameManager = 0,
    DeadZone = 1,
    NextRoundTrigger = 2,
    Character = 3,
    Foothold = 4,
    Magnet_Collider = 5,
    CharacterDeadZone = 6,
};
KP_ENUM(TagNames, GameManager, DeadZone, NextRoundTrigger, Character, Foothold, Magnet_Collider, CharacterDeadZone)
