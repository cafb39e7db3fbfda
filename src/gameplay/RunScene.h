#pragma once
// Puts the run into the "Main" scene: the playfield seen through the rising camera (footholds,
// character, start markers, the dead zones riding the camera's bottom edge) and the run's
// controllers, with the press areas on the screen manager's touch panel.
class GameObject;

struct RunScene {
    static constexpr float kStartY = -400.0f;         // row 0 and the character's start, layout units
    static constexpr float kFollowMarkerY = -150.0f;  // below the view centre: a jump above it is followed

    // `touchPanel` is the screen manager's touch panel (null: no press areas, keys only in tests).
    static void Build(GameObject* touchPanel);
};
