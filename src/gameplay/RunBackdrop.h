#pragma once
// The layers around the playfield, wired into the camera manager: the fixed stage pictures and
// decorations (cross-faded by stage), the far tile layer on its slow camera, the near tile layer
// behind the footholds, the stage banner, the fever overlay and the loading overlay.
class BackGroundManager;
class FeverCoinController;
class GameObject;

namespace RunBackdrop {
// Drawing depths of the run's panels, all below every screen.
inline constexpr int kFixedDepth = -500;
inline constexpr int kFarDepth = -450;
inline constexpr int kNearDepth = -300;
inline constexpr int kPlayfieldDepth = -200;
inline constexpr int kFeverDepth = -100;
inline constexpr int kLoadingDepth = 3000;  // over the screens too
inline constexpr int kFeverCoinCount = 12;  // pool of falling fever coins

// `playfield` is the object the footholds and the character live under; it gets the playfield
// panel (drawn through the manager's moving camera).
void Build(BackGroundManager& manager, FeverCoinController& fever, GameObject* playfield);
}  // namespace RunBackdrop
