#pragma once
// The sky behind every scene: a vertical gradient and the game's name, drawn until the real
// screens cover it.
#include "engine/Renderable.h"

class SceneBackdrop : public Renderable {
public:
    SceneBackdrop() { depth = -1000; }
    void Draw(RenderContext& context) override;
};
