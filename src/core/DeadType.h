#pragma once
// How the character died.
#include <cstdint>

enum class DeadType : int32_t { DeadZone = 0, HittheThorn = 1, HittheFire = 2, ThrowtheBrokenWood = 3, ThrowtheSign = 4 };
