#pragma once
// Names and numbers of the screens and object templates. The member name is the template's name;
// the number is also a screen's drawing depth. 116 is not used.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/KpEnum.h"

enum class PrefabName : int32_t {
    Item_Character = 0,
    Item_Foothold = 1,
    Item_CharacterList = 2,
    InGameEffect_Homing_Coin = 3,
    InGameEffect_Homing_FeverCoin = 4,
    InGameUI_NextRound = 5,
    InGameUI_DeathScene = 6,
    InGameUI_Pause = 7,
    InGameUI_Main = 8,
    InGameUI_Tutorial = 9,
    InGameUI_ViewAds = 10,
    UI_Main = 100,
    UI_Config = 101,
    UI_Shop = 102,
    UI_GameQuit = 103,
    UI_Currency = 104,
    UI_CloudAlarm = 105,
    UI_RateAPP = 106,
    UI_GameOver = 107,
    UI_ChestOdds = 108,
    UI_AlertMessage = 109,
    UI_Credit = 110,
    UI_Cloud = 111,
    UI_Intro = 112,
    UI_Upgrade = 113,
    UI_Popup_AD = 114,
    UI_Popup_Info = 115,
    UI_Ranking = 117,
    UI_ADWarning = 118,
    UI_SavedGames = 119,  // the game service's saved-game selection
    UI_Share = 120,       // the desktop's share sheet (drawn just under the toasts)
    UI_DeviceLink = 121,  // a link code shown, or typed to join another device's player
    UI_Quest = 200,
    UI_Attend = 210,
    UI_Title = 2000,
};
KP_ENUM(PrefabName, Item_Character, Item_Foothold, Item_CharacterList, InGameEffect_Homing_Coin, InGameEffect_Homing_FeverCoin, InGameUI_NextRound, InGameUI_DeathScene, InGameUI_Pause, InGameUI_Main, InGameUI_Tutorial, InGameUI_ViewAds, UI_Main, UI_Config, UI_Shop, UI_GameQuit, UI_Currency, UI_CloudAlarm, UI_RateAPP, UI_GameOver, UI_ChestOdds, UI_AlertMessage, UI_Credit, UI_Cloud, UI_Intro, UI_Upgrade, UI_Popup_AD, UI_Popup_Info, UI_Ranking, UI_ADWarning, UI_SavedGames, UI_Share, UI_DeviceLink, UI_Quest, UI_Attend, UI_Title)

// The member's name; empty for a value that names no member.
std::string_view PrefabNameToString(PrefabName name);
std::optional<PrefabName> PrefabNameFromString(std::string_view name);
// A screen name is a member whose name contains "UI_" (in-run overlays included).
bool IsScreenName(PrefabName name);
// Popups that open over the current screen, which stays visible.
bool IsOverlayPopup(PrefabName name);
