#pragma once
// Every named constant of the data table with the form it is read in and its code default.
// Readers pass these to TableManager::GetConstraint; a missing constant gives the default.
// "combo_time" has two readers with different defaults; both read the same row.
#include <array>
#include <string_view>

struct IntConstant {
    std::string_view name;
    int defaultValue;
};
struct FloatConstant {
    std::string_view name;
    float defaultValue;
};
struct StringConstant {
    std::string_view name;
    std::string_view defaultValue;
};

namespace TableConstants {
// Character and jumps.
inline constexpr FloatConstant jump_speed{"jump_speed", 0.2f};                        // seconds, take-off to apex
inline constexpr FloatConstant spring_jump_speed{"spring_jump_speed", 5.5f};          // duration factor
inline constexpr FloatConstant trampoline_jump_speed{"trampoline_jump_speed", 5.5f};  // duration factor
inline constexpr FloatConstant jetpack_jump_speed{"jetpack_jump_speed", 2.0f};        // duration factor
inline constexpr IntConstant sticky_escape_count{"sticky_escape_count", 2};  // hops
inline constexpr IntConstant magnetic_max_time{"magnetic_max_time", 20};     // seconds
inline constexpr IntConstant character_max_distance{"character_max_distance", 300};  // layout units
inline constexpr IntConstant spring_pass_count{"spring_pass_count", 5};              // footholds
inline constexpr IntConstant trampoline_pass_count{"trampoline_pass_count", 10};
inline constexpr IntConstant jetpack_pass_count{"jetpack_pass_count", 10};
// Foothold timers (seconds).
inline constexpr FloatConstant wood_broken_time{"wood_broken_time", 0.5f};
inline constexpr FloatConstant fire_reverse_time{"fire_reverse_time", 0.3f};
inline constexpr FloatConstant sign_reverse_time{"sign_reverse_time", 1.0f};
inline constexpr FloatConstant combo_time{"combo_time", 0.7f};  // foothold comboMaxTime
// Fever numbers of the run record.
inline constexpr FloatConstant combo_time_fever{"combo_time", 1.5f};  // run record minusFeverNum
inline constexpr FloatConstant combo_rule{"combo_rule", 4.0f};
inline constexpr FloatConstant combo_effect{"combo_effect", 5.0f};
inline constexpr FloatConstant combo_rate{"combo_rate", 0.5f};
// Combo and fever coins.
inline constexpr IntConstant combo_plate{"combo_plate", 20};
inline constexpr FloatConstant combo_sec{"combo_sec", 0.5f};
inline constexpr IntConstant Fever_Coin_Count{"Fever_Coin_Count", 10};
inline constexpr FloatConstant Fever_Duration{"Fever_Duration", 10.0f};      // seconds
inline constexpr FloatConstant Fever_Coin_Speed{"Fever_Coin_Speed", 700.0f};  // layout units per second
inline constexpr FloatConstant Fever_Coin_interval_min{"Fever_Coin_interval_min", 0.2f};  // seconds
inline constexpr FloatConstant Fever_Coin_interval_max{"Fever_Coin_interval_max", 0.5f};
// Camera, bonuses, prices and prompts.
inline constexpr FloatConstant camera_zoom_size{"camera_zoom_size", 0.5f};  // view size, 1 = normal
inline constexpr FloatConstant trophy_percent{"trophy_percent", 0.5f};
inline constexpr FloatConstant wallet_percent{"wallet_percent", 0.5f};
inline constexpr IntConstant revive_price{"revive_price", 100};  // coins
inline constexpr IntConstant gacha_price{"gacha_price", 100};    // coins
inline constexpr IntConstant gameover_ad_view{"gameover_ad_view", 4};
inline constexpr IntConstant rate_app_count{"rate_app_count", 5};
inline constexpr StringConstant app_link{"app_link", ""};

inline constexpr std::array kInts{sticky_escape_count, magnetic_max_time, character_max_distance, spring_pass_count,
                                  trampoline_pass_count, jetpack_pass_count, combo_plate, Fever_Coin_Count,
                                  revive_price, gacha_price, gameover_ad_view, rate_app_count};
inline constexpr std::array kFloats{jump_speed, spring_jump_speed, trampoline_jump_speed, jetpack_jump_speed,
                                    wood_broken_time, fire_reverse_time, sign_reverse_time, combo_time,
                                    combo_rule, combo_effect, combo_rate, combo_sec, Fever_Duration,
                                    Fever_Coin_Speed, Fever_Coin_interval_min, Fever_Coin_interval_max,
                                    camera_zoom_size, trophy_percent, wallet_percent};
inline constexpr std::array kStrings{app_link};
}  // namespace TableConstants
