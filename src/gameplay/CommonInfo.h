#pragma once
// Playfield constants of a run. Positions are layout units of the 1280-unit-high reference screen;
// one world unit (camera speeds, fall steps) is 640 layout units.
struct CommonInfo {
    static constexpr float BASE_SCREEN_HEIGHT = 1280.0f;
    static constexpr float LEFT_POSITION = -240.0f;   // x of the left column
    static constexpr float RIGHT_POSITION = 240.0f;   // x of the right column; the centre is 0
    static constexpr int FOOTHOLD_CREATE_COUNT = 60;  // footholds per pool
    static constexpr int HOMINGCOIN_CREATE_COUNT = 100;
    static constexpr float LAYOUT_PER_WORLD = 640.0f;  // layout units in one world unit
    static constexpr float CHARACTER_PIVOT_DROP = 27.0f;  // the character's pivot below its landing point
};
