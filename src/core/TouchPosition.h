#pragma once
// Which third of the screen a press of the run landed on.
#include <cstdint>

enum class TouchPosition : int32_t { Left = 0, Center = 1, Right = 2 };
