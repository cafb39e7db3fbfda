#pragma once
// A component that draws. World renderables (those under no UI panel) are drawn first, ordered by
// `depth`; UI widgets follow, grouped by their panel (see engine/ui/UIRenderPass.h).
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

class Camera;
class RenderBackend;

struct RenderContext {
    explicit RenderContext(RenderBackend& b) : backend(b) {}
    RenderBackend& backend;
    float alpha = 1.0f;           // product of the enclosing panels' alphas
    std::optional<Rect> clip{};   // canvas units; the panel's clip region, if any
    const Camera* camera = nullptr;  // the panel's view; null draws UI space straight onto the canvas
};

class Renderable : public Component {
public:
    int depth = 0;
    virtual void Draw(RenderContext& context) = 0;
};
