#include "progress/PrefabName.h"

#include <array>
#include <utility>

namespace {
using P = PrefabName;
constexpr std::array<std::pair<PrefabName, std::string_view>, 32> kNames{{
    {P::Item_Character, "Item_Character"},
    {P::Item_Foothold, "Item_Foothold"},
    {P::Item_CharacterList, "Item_CharacterList"},
    {P::InGameEffect_Homing_Coin, "InGameEffect_Homing_Coin"},
    {P::InGameEffect_Homing_FeverCoin, "InGameEffect_Homing_FeverCoin"},
    {P::InGameUI_NextRound, "InGameUI_NextRound"},
    {P::InGameUI_DeathScene, "InGameUI_DeathScene"},
    {P::InGameUI_Pause, "InGameUI_Pause"},
    {P::InGameUI_Main, "InGameUI_Main"},
    {P::InGameUI_Tutorial, "InGameUI_Tutorial"},
    {P::InGameUI_ViewAds, "InGameUI_ViewAds"},
    {P::UI_Main, "UI_Main"},
    {P::UI_Config, "UI_Config"},
    {P::UI_Shop, "UI_Shop"},
    {P::UI_GameQuit, "UI_GameQuit"},
    {P::UI_Currency, "UI_Currency"},
    {P::UI_CloudAlarm, "UI_CloudAlarm"},
    {P::UI_RateAPP, "UI_RateAPP"},
    {P::UI_GameOver, "UI_GameOver"},
    {P::UI_ChestOdds, "UI_ChestOdds"},
    {P::UI_AlertMessage, "UI_AlertMessage"},
    {P::UI_Credit, "UI_Credit"},
    {P::UI_Cloud, "UI_Cloud"},
    {P::UI_Intro, "UI_Intro"},
    {P::UI_Upgrade, "UI_Upgrade"},
    {P::UI_Popup_AD, "UI_Popup_AD"},
    {P::UI_Popup_Info, "UI_Popup_Info"},
    {P::UI_Ranking, "UI_Ranking"},
    {P::UI_ADWarning, "UI_ADWarning"},
    {P::UI_Quest, "UI_Quest"},
    {P::UI_Attend, "UI_Attend"},
    {P::UI_Title, "UI_Title"},
}};
}  // namespace

std::string_view PrefabNameToString(PrefabName name) {
    for (const auto& [value, text] : kNames)
        if (value == name) return text;
    return {};
}

std::optional<PrefabName> PrefabNameFromString(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

bool IsScreenName(PrefabName name) { return PrefabNameToString(name).find("UI_") != std::string_view::npos; }

bool IsOverlayPopup(PrefabName name) {
    return name == P::UI_CloudAlarm || name == P::UI_ADWarning || name == P::UI_Quest || name == P::UI_Attend;
}
