/*
 * Gives the caption key for each rewarded placement; GameOver and Upgrade_Gacha share one.
 */
#include "services/ADType.h"

const char* ADWarningCaptionKey(ADType type) {
    switch (type) {
        case ADType::InGame: return "itemname_0008";
        case ADType::GameOver: return "lobby_0013";
        case ADType::Daily: return "lobby_0024";
        case ADType::Currency: return "lobby_0005";
        case ADType::Upgrade: return "lobby_0023";
        case ADType::Quest: return "ADWarning_02";
        case ADType::Shop: return "ADWarning_03";
        case ADType::Upgrade_Gacha: return "lobby_0013";
    }
    // Reached only by a number outside the enum, such as 0 cast to ADType.
    return nullptr;
}
