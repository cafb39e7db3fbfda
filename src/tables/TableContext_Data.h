#pragma once
// The data table: its row records and the root record that holds one list per kind of row.
// Columns keep the designers' snake_case names; a column the text lacks keeps the default here.
#include <cstdint>
#include <string>
#include <vector>

#include "core/KpJson.h"
#include "tables/TableEnums.h"

// One named constant, read with a default at its reading site (TableManager::GetConstraints).
struct Constraint_Node {
    std::string constraint_name;
    ValueType value_type = ValueType::TYPE_INT;
    std::string const_value;
};
KP_RECORD(Constraint_Node, constraint_name, value_type, const_value)

// One band of the climb, chosen by the number of the foothold row being created.
struct SetFootHold_Node {
    int32_t stage = 0;
    int32_t tile_count_min = 0;  // first foothold number of the band (inclusive)
    int32_t tile_count_max = 0;  // last foothold number of the band (inclusive)
    int32_t foothold_gidx = 0;   // foothold group used in this band
    int32_t next_fh2_percent = 0;  // chance of a second foothold on a row, percent
    int32_t next_fh3_percent = 0;  // chance of a third, percent
    float camera_speed = 0.0f;     // world units per second
};
KP_RECORD(SetFootHold_Node, stage, tile_count_min, tile_count_max, foothold_gidx, next_fh2_percent, next_fh3_percent,
          camera_speed)

// A candidate for the main foothold of a row.
struct FootHold_Node {
    int32_t index = 0;
    int32_t gidx = 0;
    int32_t foothold_num = 0;  // position in the group's repeating sequence 1, 2, …, n
    int32_t rarity = 0;        // weight of the pick; 0 is never drawn
    int32_t dist_min = 0;      // layout units above the previous row (inclusive)
    int32_t dist_max = 0;
    Property fh_property = Property::plate_wood1;
    RespawnItemType respawn_item_type = RespawnItemType::NONE;
    SpawnPosition spawn_pos = SpawnPosition::LEFT;
    Direction move_dir = Direction::NONE;
    float move_speed = 0.0f;
    std::string sound_id;
};
KP_RECORD(FootHold_Node, index, gidx, foothold_num, rarity, dist_min, dist_max, fh_property, respawn_item_type,
          spawn_pos, move_dir, move_speed, sound_id)

// The columns of a candidate for the second or third foothold of a row (same height as the main
// one, another column).
struct ExtraFootHold_Node {
    int32_t index = 0;
    int32_t gidx = 0;
    int32_t rarity = 0;
    Property fh_property = Property::plate_wood1;
    RespawnItemType respawn_item_type = RespawnItemType::NONE;
    SpawnPosition spawn_pos = SpawnPosition::LEFT;
    Direction move_dir = Direction::NONE;
    float move_speed = 0.0f;
    std::string sound_id;
};
struct SecondFootHold_Node : ExtraFootHold_Node {};
struct ThirdFootHold_Node : ExtraFootHold_Node {};
#define KP_EXTRA_FOOTHOLD_COLUMNS index, gidx, rarity, fh_property, respawn_item_type, spawn_pos, move_dir, move_speed, sound_id
KP_RECORD(SecondFootHold_Node, KP_EXTRA_FOOTHOLD_COLUMNS)
KP_RECORD(ThirdFootHold_Node, KP_EXTRA_FOOTHOLD_COLUMNS)
#undef KP_EXTRA_FOOTHOLD_COLUMNS

// A death-scene animation candidate of a stage.
struct GameOver_Node {
    int32_t stage_id = 0;
    std::string animation_id;
    int32_t animation_probability = 0;  // weight
};
KP_RECORD(GameOver_Node, stage_id, animation_id, animation_probability)

struct Character_Node {
    int32_t idx = 0;
    CharType type = CharType::KOVA;
    std::string char_name;     // caption key of the name
    std::string char_caption;  // caption key of the description
    AtlasName char_atlas_name = AtlasName::Character1;
    std::string char_image_type;  // sprite name stem: "{char_image_type}_{CharacterSpriteName}"
    CharacterPurchaseType char_type = CharacterPurchaseType::FREE;
    int32_t char_price = 0;  // coins, ads to watch or score, by char_type
    std::string url_link;  // the text "null" means none
    bool quest_open = false;
    std::string quest_id;

    bool HasLink() const { return !url_link.empty() && url_link != "null"; }
};
KP_RECORD(Character_Node, idx, type, char_name, char_caption, char_atlas_name, char_image_type, char_type, char_price,
          url_link, quest_open, quest_id)

struct Achievement_Node {
    int32_t idx = 0;
    GroupType ach_group = GroupType::LEADERBOARD;
    UserActionType ach_type = UserActionType::GSCORE;
    int32_t ach_count = 0;
    std::string ios_code;
    std::string android_code;  // the game-service identifier
};
KP_RECORD(Achievement_Node, idx, ach_group, ach_type, ach_count, ios_code, android_code)

struct Quest_Node {
    enum class RewardType : int32_t { COIN = 0, CHARACTER = 1, ITEM = 2 };
    int32_t idx = 0;
    std::string quest_id;
    std::string quest_caption;  // caption key
    UserActionType quest_type = UserActionType::GSCORE;
    int32_t quest_count = 0;
    RewardType reward_type = RewardType::COIN;
    int32_t reward_value = 0;
};
KP_ENUM(Quest_Node::RewardType, COIN, CHARACTER, ITEM)
KP_RECORD(Quest_Node, idx, quest_id, quest_caption, quest_type, quest_count, reward_type, reward_value)

struct Attend_Node {
    enum class RewardType : int32_t {
        COIN = 0, CHAR = 1, BOOST = 2, JETPACK = 3, BONUS_LIFE = 4, TROPHY = 5, WALLET = 6, MAGNET = 7, TIMEUP = 8,
        FEVER = 9,
    };
    int32_t idx = 0;
    RewardType reward_type = RewardType::COIN;
    int32_t reward_value = 0;
};
KP_ENUM(Attend_Node::RewardType, COIN, CHAR, BOOST, JETPACK, BONUS_LIFE, TROPHY, WALLET, MAGNET, TIMEUP, FEVER)
KP_RECORD(Attend_Node, idx, reward_type, reward_value)

struct Boost_Node {
    int32_t idx = 0;
    std::string boost_caption;   // caption key
    std::string boost_resource;  // sprite name of the icon
    BoostType boost_type{};  // 0 when missing: no boost has it
};
KP_RECORD(Boost_Node, idx, boost_caption, boost_resource, boost_type)

struct Currency_Node {
    int32_t idx = 0;
    int32_t reward_type = 0;
    int32_t reward_value = 0;  // coins granted
    PurchaseType purchase_type = PurchaseType::ADS;
    int32_t purchase_value = 0;
};
KP_RECORD(Currency_Node, idx, reward_type, reward_value, purchase_type, purchase_value)

// One chest outcome.
struct Gacha_Node {
    enum class RewardType : int32_t { BOOST = 0, COIN = 1, CHAR = 2 };
    int32_t idx = 0;
    RewardType reward_type = RewardType::BOOST;
    int32_t reward_id = 0;
    int32_t reward_count = 0;
    int32_t probability = 0;  // weight
};
KP_ENUM(Gacha_Node::RewardType, BOOST, COIN, CHAR)
KP_RECORD(Gacha_Node, idx, reward_type, reward_id, reward_count, probability)

// One rewarded-ad placement.
struct Ad_Node {
    int32_t idx = 0;
    int32_t type = 0;
    int32_t type_id = 0;
    int32_t view_max_count = 0;
    int32_t initialization = 0;
    int32_t chargetime = 0;  // seconds between views
    std::string advideokey_AOS;
    std::string advideokey_iOS;
};
KP_RECORD(Ad_Node, idx, type, type_id, view_max_count, initialization, chargetime, advideokey_AOS, advideokey_iOS)

// One reminder notification.
struct Push_Node {
    int32_t idx = 0;
    EnableType type = EnableType::recent;
    int32_t time = 0;  // seconds
    std::string caption_name;  // caption key
    std::string caption_desc;  // caption key
};
KP_RECORD(Push_Node, idx, type, time, caption_name, caption_desc)

// Root of the data table text; further lists in the text are ignored.
struct TableContext_Data {
    std::vector<Constraint_Node> constraint_list;
    std::vector<SetFootHold_Node> set_foothold_list;
    std::vector<FootHold_Node> foothold_list;
    std::vector<SecondFootHold_Node> foothold_list_2nd;
    std::vector<ThirdFootHold_Node> foothold_list_3rd;
    std::vector<GameOver_Node> gameover_list;
    std::vector<Character_Node> character_list;
    std::vector<Achievement_Node> achievement_list;
    std::vector<Quest_Node> quest_list;
    std::vector<Attend_Node> attend_list;
    std::vector<Boost_Node> boost_list;
    std::vector<Currency_Node> currency_list;
    std::vector<Gacha_Node> gacha_list;
    std::vector<Ad_Node> ad_list;
    std::vector<Push_Node> push_list;
};
KP_RECORD(TableContext_Data, constraint_list, set_foothold_list, foothold_list, foothold_list_2nd, foothold_list_3rd,
          gameover_list, character_list, achievement_list, quest_list, attend_list, boost_list, currency_list,
          gacha_list, ad_list, push_list)
