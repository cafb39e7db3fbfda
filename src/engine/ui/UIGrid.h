#pragma once
// Lays its children out in cells: along x (Horizontal) or y (Vertical), wrapping after
// `maxPerLine` cells when that is above 0, the whole block centred on the grid object.
#include "engine/Component.h"

class UIGrid : public Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200.0f;    // UI units
    float cellHeight = 200.0f;
    int maxPerLine = 0;
    bool hideInactive = true;    // inactive children take no cell
    bool centered = true;        // false: the first cell sits at the grid's position

    void Start() override { Reposition(); }
    // Places the children now; call again after showing or hiding some of them.
    void Reposition();
};
