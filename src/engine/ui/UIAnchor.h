#pragma once
// Keeps an object at a side or corner of the screen or of the device's safe area, and optionally
// stretches the widget on it to that area, or scales the object evenly to cover it (backgrounds
// keep their proportions and the objects placed on them). With `useAnchorRect` the object instead spans the part
// of the area between `anchorMin` and `anchorMax` (fractions, (0, 0) bottom-left).
#include "engine/Component.h"
#include "engine/Math.h"

class UIAnchor : public Component {
public:
    enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };
    enum class Container { Screen, SafeArea };

    Side side = Side::Center;
    Container container = Container::Screen;
    Vec2 pixelOffset{};             // UI units, y up, added after placing
    bool stretchWidth = false;      // the widget on this object spans the area's width …
    bool stretchHeight = false;     // … or height, less `stretchInset` on each side
    Vec2 stretchInset{};
    bool cover = false;             // scale the object evenly until its widget covers the area
    bool useAnchorRect = false;
    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};

    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    // Places the object now.
    void Apply();
    // The area the anchor follows, in UI space.
    Rect ContainerRect() const;
};
