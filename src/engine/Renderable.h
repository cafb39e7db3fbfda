#pragma once
// A component that draws. The engine draws every active renderable once per frame, ordered by
// `depth` (lower first), then by the order in which they were found.
#include "engine/Component.h"

class RenderBackend;

struct RenderContext {
    RenderBackend& backend;
};

class Renderable : public Component {
public:
    int depth = 0;
    virtual void Draw(RenderContext& context) = 0;
};
