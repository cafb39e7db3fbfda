/*
 * Positions an object from the screen or safe-area rectangle, and can also set its widget's size
 * or its own scale. Apply runs on enable and on every update, so the object follows changes of the
 * area and any position set elsewhere is overwritten. It has two exclusive routes: filling a
 * fraction of the area, which returns early, or sizing first and then placing at a side.
 */
#include "engine/ui/UIAnchor.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

Rect UIAnchor::ContainerRect() const {
    return container == Container::SafeArea ? UIScreen::SafeAreaRect() : UIScreen::ScreenRect();
}

void UIAnchor::Apply() {
    GameObject& o = gameObject();
    const Rect area = ContainerRect();
    const Vec3 scale = o.lossyScale();
    auto* widget = o.GetComponent<UIWidget>();
    if (useAnchorRect) {
        const Rect r{area.x + area.w * anchorMin.x, area.y + area.h * anchorMin.y, area.w * (anchorMax.x - anchorMin.x),
                     area.h * (anchorMax.y - anchorMin.y)};
        if (widget) {
            // Widget size is measured before scale, so a 400 unit wide area at scale 2 needs a
            // size of 200. A zero scale gives size 0 instead of a division by zero.
            widget->size = {scale.x != 0 ? r.w / std::fabs(scale.x) : 0, scale.y != 0 ? r.h / std::fabs(scale.y) : 0};
            const Vec2 piv = widget->pivot;
            // The position is where the pivot sits, so it goes the pivot's fraction into the
            // rectangle: x 100, width 200 and pivot 0.5 give 200.
            o.SetPosition({r.x + r.w * piv.x, r.y + r.h * piv.y, o.position().z});
        } else {
            o.SetPosition({r.x + r.w * 0.5f, r.y + r.h * 0.5f, o.position().z});
        }
        return;
    }
    const Vec3 ps = o.parent() ? o.parent()->lossyScale() : Vec3::One();
    if (widget && cover && widget->size.x > 0 && widget->size.y > 0 && ps.x != 0 && ps.y != 0) {
        // The larger ratio leaves no gap: a 500 x 200 widget in a 1000 x 600 area takes max(2, 3)
        // = 3 and overflows sideways. Only the parent's scale is counted, because the object's own
        // scale is what gets replaced.
        const float k = std::max(area.w / (widget->size.x * std::fabs(ps.x)), area.h / (widget->size.y * std::fabs(ps.y)));
        o.localScale = {k, k, o.localScale.z};
    } else if (widget && (stretchWidth || stretchHeight)) {
        // The inset comes off both sides: (1000 - 2 * 50) / 2 = 450 for an area 1000 wide, inset
        // 50 and scale 2.
        if (stretchWidth && scale.x != 0) widget->size.x = (area.w - 2 * stretchInset.x) / std::fabs(scale.x);
        if (stretchHeight && scale.y != 0) widget->size.y = (area.h - 2 * stretchInset.y) / std::fabs(scale.y);
    }
    // Fractions of the area, 0 for left or bottom and 1 for right or top; an axis the side doesn't
    // name stays centred.
    float fx = 0.5f, fy = 0.5f;
    switch (side) {
        case Side::BottomLeft: fx = 0, fy = 0; break;
        case Side::Left: fx = 0; break;
        case Side::TopLeft: fx = 0, fy = 1; break;
        case Side::Top: fy = 1; break;
        case Side::TopRight: fx = 1, fy = 1; break;
        case Side::Right: fx = 1; break;
        case Side::BottomRight: fx = 1, fy = 0; break;
        case Side::Bottom: fy = 0; break;
        case Side::Center: break;
    }
    const Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3::One();
    const float x = area.x + area.w * fx + pixelOffset.x * parentScale.x;
    const float y = area.y + area.h * fy + pixelOffset.y * parentScale.y;
    o.SetPosition({x, y, o.position().z});
}
