/*
 * Computes the hit rectangle from the object's position and scale, or from its widget when either
 * side of the size is not positive.
 */
#include "engine/ui/UICollider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/UIWidget.h"

Rect UICollider::WorldRect() const {
    if (size.x <= 0.0f || size.y <= 0.0f) {
        if (const auto* w = gameObject().GetComponent<UIWidget>()) {
            Rect r = w->WorldRect();
            const Vec3 s = gameObject().lossyScale();
            r.x += center.x * s.x;
            r.y += center.y * s.y;
            return r;
        }
    }
    const Vec3 p = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    // Absolute scale keeps a mirrored object's width and height positive, while the centre offset
    // keeps its sign and mirrors too.
    const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    return {p.x + center.x * s.x - w * 0.5f, p.y + center.y * s.y - h * 0.5f, w, h};
}
