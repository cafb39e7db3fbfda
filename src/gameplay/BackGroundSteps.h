#pragma once
// The camera manager's pure steps, kept apart so they can be checked alone: which stage pictures
// and decorations cross-fade, and how a column of background tiles climbs without end.
#include <vector>

#include "engine/Math.h"

class GameObject;

namespace BackGroundSteps {

inline constexpr float kTileHeight = 1280.0f;  // layout units; one tile covers the reference screen

// What the stage look shows for stage s.
struct StageLook {
    bool firstStage = false;   // s < 2: panel A shows stage 1, decoration 0, nothing fades
    int decoOut = 0;           // decoration index that fades out
    int decoIn = 0;            // and the one that fades in
    bool changePictures = false;  // the picture lists hold stage s: the panels cross-fade
    bool panelAFadesIn = false;   // odd s: A shows the new stage; even s: B does
    int picturesOut = 0;       // picture index of the fading-out panel (stage s-1)
    int picturesIn = 0;        // and of the fading-in panel (stage s)
};
// With fewer decorations than stages the last two stay in place (out = length - 2, in = length - 1);
// with fewer pictures the panels keep theirs. Indices may fall outside short arrays: check them.
StageLook LookForStage(int stage, int decorationCount, int pictureCount);

// Tiles in bottom-to-top order (three or more). When the guide (the bottom edge of the view) has
// reached the second tile, the first tile moves on top of the last and goes to the end of the
// list (with three: second, third, first). Returns whether a tile moved.
bool RecycleTiles(std::vector<GameObject*>& tiles, float guideWorldY);

// Follow: the camera's next height, closing `smoothSpeed` of the gap to `aim`; a step that would
// go below `last` is refused (`moved` false, `last` returned), so the camera never moves down.
float FollowStep(float cameraY, float aim, float smoothSpeed, float last, bool* moved);

}  // namespace BackGroundSteps
