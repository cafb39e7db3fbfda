/*
 * Moves UI points and rectangles into the camera's view by subtracting its position and
 * multiplying by its zoom, and works back to the area it shows.
 */
#include "engine/render/Camera.h"

#include "engine/GameObject.h"
#include "engine/ui/UIScreen.h"

Vec2 Camera::ToView(Vec2 ui) const {
    const Vec3 c = gameObject().position();
    const float z = Zoom();
    return {(ui.x - c.x) * z, (ui.y - c.y) * z};
}

Rect Camera::ToView(const Rect& ui) const {
    const Vec2 p = ToView(Vec2{ui.x, ui.y});
    const float z = Zoom();
    return {p.x, p.y, ui.w * z, ui.h * z};
}

Rect Camera::ToCanvasRect(const Rect& ui) const { return UIScreen::ToCanvasRect(ToView(ui)); }

// At size 0.5 a 720 by 1280 canvas shows 360 by 640 units.
Rect Camera::VisibleRect(Vec2 canvasSize) const {
    const Vec3 c = gameObject().position();
    const float s = orthographicSize > 0.0f ? orthographicSize : 1.0f;
    const float w = canvasSize.x * s, h = canvasSize.y * s;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}
