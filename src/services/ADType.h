#pragma once
// The rewarded-ad placements (no member 0).
#include <cstdint>

#include "core/KpEnum.h"

enum class ADType : int32_t { InGame = 1, GameOver = 2, Daily = 3, Currency = 4, Upgrade = 5, Quest = 6, Shop = 7, Upgrade_Gacha = 8 };
KP_ENUM(ADType, InGame, GameOver, Daily, Currency, Upgrade, Quest, Shop, Upgrade_Gacha)

// Caption key of the notice shown before the placement's ad; null for a value that names none.
const char* ADWarningCaptionKey(ADType type);
