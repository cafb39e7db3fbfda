/*
 * Stateless arithmetic for the scrolling background: the caller passes in counts, tiles or heights
 * and applies the result, and only RecycleTiles changes anything itself, by raising one tile and
 * reordering the caller's list.
 */
#include "gameplay/BackGroundSteps.h"

#include "engine/GameObject.h"

namespace BackGroundSteps {

StageLook LookForStage(int stage, int decorationCount, int pictureCount) {
    StageLook look;
    if (stage < 2) {
        look.firstStage = true;
        return look;
    }
    look.decoOut = stage - 2;
    look.decoIn = stage - 1;
    // Stage 7 with 5 decorations gives out 3 and in 4, the last two; with 7 decorations it gives 5
    // and 6.
    if (decorationCount < stage) {
        look.decoOut = decorationCount - 2;
        look.decoIn = decorationCount - 1;
    }
    look.changePictures = pictureCount >= stage;
    look.panelAFadesIn = stage % 2 == 1;
    look.picturesOut = stage - 2;
    look.picturesIn = stage - 1;
    return look;
}

bool RecycleTiles(std::vector<GameObject*>& tiles, float guideWorldY) {
    if (tiles.size() < 3) return false;
    if (guideWorldY < tiles[1]->position().y) return false;
    GameObject* first = tiles[0];
    // Reads the top tile's height before the list is reordered, so tiles stay exactly one height
    // apart.
    first->localPosition = {0.0f, tiles.back()->localPosition.y + kTileHeight, 0.0f};
    tiles.erase(tiles.begin());
    tiles.push_back(first);
    return true;
}

float FollowStep(float cameraY, float aim, float smoothSpeed, float last, bool* moved) {
    const float next = cameraY + (aim - cameraY) * smoothSpeed;
    const bool up = next >= last;
    if (moved) *moved = up;
    return up ? next : last;
}

}  // namespace BackGroundSteps
