#pragma once
// A drawing group: every widget below it draws in the panel's order (`depth`, higher on top), faded
// by its alpha and, when `clipping` is on, cut to its clip region.
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"

class Camera;
class GameObject;

class UIPanel : public Component {
public:
    int depth = 0;
    float alpha = 1.0f;
    bool clipping = false;
    Vec2 clipCenter{};                    // clip region in the panel's own space
    Vec2 clipSize{720.0f, 1280.0f};
    Vec2 clipOffset{};                    // shifts the region; a scroll moves the panel and undoes it here
    // Draws this panel (and the panels below it that name none) through a camera; none: straight
    // onto the canvas.
    ComponentRef<Camera> camera;

    // Clip region in UI space; nullopt without clipping.
    std::optional<Rect> ClipRect() const;
    // This panel's region cut by every clipping panel above it, in canvas units.
    std::optional<Rect> FinalClipCanvas() const;
    // Alpha multiplied down from every panel above.
    float FinalAlpha() const;
    // The camera of this panel or of the nearest panel above that has one; null for none.
    Camera* ViewCamera() const;
    UIPanel* parentPanel() const;
    // The nearest enabled panel on `object` or above it.
    static UIPanel* Find(const GameObject& object);
};
