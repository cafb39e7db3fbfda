#pragma once
// What the "Title" scene shows while boot loads the tables: the title picture covering the
// screen, the same one the title overlay of "Main" opens with, so the switch does not flash.
// A sky gradient stands in when the picture is missing.
#include "engine/Renderable.h"

class SceneBackdrop : public Renderable {
public:
    SceneBackdrop() { depth = -1000; }
    void Draw(RenderContext& context) override;
};
