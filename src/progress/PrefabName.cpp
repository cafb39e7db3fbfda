/*
 * Converts screen and template names to and from their enum values and sorts them into screens and
 * popups.
 */
#include "progress/PrefabName.h"

namespace {
using P = PrefabName;
}  // namespace

std::string_view PrefabNameToString(PrefabName name) { return kp::EnumName(name).value_or(std::string_view{}); }

std::optional<PrefabName> PrefabNameFromString(std::string_view name) {
    // Exact names only: template files and events name screens as written.
    for (const auto& [value, text] : KpEnumNamesOf(static_cast<PrefabName*>(nullptr)))
        if (text == name) return value;
    return std::nullopt;
}

// Searches anywhere in the name: InGameUI_Main counts because it contains "UI_", Item_Character
// does not.
bool IsScreenName(PrefabName name) { return PrefabNameToString(name).find("UI_") != std::string_view::npos; }

bool IsOverlayPopup(PrefabName name) {
    return name == P::UI_CloudAlarm || name == P::UI_ADWarning || name == P::UI_SavedGames || name == P::UI_Share || name == P::UI_DeviceLink || name == P::UI_Quest || name == P::UI_Attend;
}
