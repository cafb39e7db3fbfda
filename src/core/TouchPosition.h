#pragma once
// The three press areas of a run, left to right; carried by Touched.
#include <cstdint>

enum class TouchPosition : int32_t { Left = 0, Center = 1, Right = 2 };
