#pragma once
// The hit volume of a UI object: a rectangle around the object (the widget's rectangle on the same
// object when `size` is zero). Only enabled colliders of active objects can be hit.
#include "engine/Component.h"
#include "engine/Math.h"

class UICollider : public Component {
public:
    Vec2 size{};     // UI units before scale; zero follows the widget on the same object
    Vec2 center{};   // offset from the object's position
    // The hit rectangle in UI space.
    Rect WorldRect() const;
    bool Contains(Vec2 uiPoint) const { return WorldRect().Contains(uiPoint); }
};
