#pragma once
// Enumerations of the data table. Rows may write them as numbers or as member names.
#include <cstdint>

#include "core/KpJson.h"

// How a named constant's text is read.
enum class ValueType : int32_t { TYPE_INT = 0, TYPE_FLOAT = 1, TYPE_STRING = 2 };
KP_ENUM(ValueType, TYPE_INT, TYPE_FLOAT, TYPE_STRING)

// Foothold kinds; plate_rainbow is the fever look, never a table kind of its own.
enum class Property : int32_t {
    Invalid = -1,
    plate_wood1 = 0,
    plate_wood2 = 1,
    plate_wood3 = 2,
    plate_wood4 = 3,
    plate_wood5 = 4,
    plate_wood6 = 5,
    plate_thorn = 6,
    plate_brokenwood = 7,
    plate_fire = 8,
    plate_sign = 9,
    plate_sticky = 10,
    plate_trampoline = 11,
    plate_spring = 12,
    plate_timeup = 13,
    plate_rainbow = 14,
    plate_end = 15,
};
KP_ENUM(Property, Invalid, plate_wood1, plate_wood2, plate_wood3, plate_wood4, plate_wood5, plate_wood6, plate_thorn,
        plate_brokenwood, plate_fire, plate_sign, plate_sticky, plate_trampoline, plate_spring, plate_timeup,
        plate_rainbow, plate_end)

enum class SpawnPosition : int32_t { LEFT = 0, RIGHT = 1, CENTER = 2 };
KP_ENUM(SpawnPosition, LEFT, RIGHT, CENTER)

enum class Direction : int32_t { NONE = 0, RIGHT = 1, LEFT = 2 };
KP_ENUM(Direction, NONE, RIGHT, LEFT)

enum class RespawnItemType : int32_t { NONE = 0, COIN = 1, JETPACK = 2, MAGNET = 3, APPEARCOIN = 4, FEVERPOINT = 5 };
KP_ENUM(RespawnItemType, NONE, COIN, JETPACK, MAGNET, APPEARCOIN, FEVERPOINT)

// Character families.
enum class CharType : int32_t { KOVA = 0, LUMI = 1, SPECIAL = 2 };
KP_ENUM(CharType, KOVA, LUMI, SPECIAL)

// How a character is obtained; 2 and 5 are not used and the members keep their numbers.
enum class CharacterPurchaseType : int32_t { FREE = 0, COIN = 1, ADS = 3, GACHA = 4, ATTEND = 6, POINT = 7 };
KP_ENUM(CharacterPurchaseType, FREE, COIN, ADS, GACHA, ATTEND, POINT)

// Counted player actions, shared by quests and achievements.
enum class UserActionType : int32_t {
    GSCORE = 0,
    GCOIN = 1,
    ASCORE = 2,
    ACOIN = 3,
    STAGE = 4,
    CHAR = 5,
    PLAY = 6,
    BOOST = 7,
    REVIVE = 8,
    SNS = 9,
};
KP_ENUM(UserActionType, GSCORE, GCOIN, ASCORE, ACOIN, STAGE, CHAR, PLAY, BOOST, REVIVE, SNS)

enum class GroupType : int32_t { LEADERBOARD = 0, ACHIEVEMENT = 1 };
KP_ENUM(GroupType, LEADERBOARD, ACHIEVEMENT)

// Boost items; there is no 0.
enum class BoostType : int32_t { JETPACK = 1, BONUS_LIFE = 2, TROPHY = 3, WALLET = 4, MAGNET = 5, TIMEUP = 6, FEVER = 7 };
KP_ENUM(BoostType, JETPACK, BONUS_LIFE, TROPHY, WALLET, MAGNET, TIMEUP, FEVER)

enum class PurchaseType : int32_t { ADS = 0 };
KP_ENUM(PurchaseType, ADS)

// Reminder kinds.
enum class EnableType : int32_t { recent = 0, time = 1, gacha = 2 };
KP_ENUM(EnableType, recent, time, gacha)

// Sprite atlases; the member name is the atlas file name.
enum class AtlasName : int32_t {
    Character1 = 0, Character2, Character3, Character4, Character5, Character6, Character7, Character8, Character9,
    Character10, Character11, Character12, Character13,
    Costume1 = 13, Costume2, Costume3, Costume4, Costume5, Costume6, Costume7, Costume8, Costume9, Costume10,
    Costume11, Costume12, Costume13, Costume14,
    Special1 = 27, Special2, Special3, Special4, Special5,
    Character20 = 32, Character21, Character22, Character23, Character24, Character25, Character26, Character27,
    Common = 40,
};
KP_ENUM(AtlasName, Character1, Character2, Character3, Character4, Character5, Character6, Character7, Character8,
        Character9, Character10, Character11, Character12, Character13, Costume1, Costume2, Costume3, Costume4,
        Costume5, Costume6, Costume7, Costume8, Costume9, Costume10, Costume11, Costume12, Costume13, Costume14,
        Special1, Special2, Special3, Special4, Special5, Character20, Character21, Character22, Character23,
        Character24, Character25, Character26, Character27, Common)
