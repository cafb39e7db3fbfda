/*
 * Converts points and rectangles between centred, y-up UI space and the top-left, y-down canvas.
 * The canvas size is asked of the renderer on each call, so results follow a change of size.
 */
#include "engine/ui/UIScreen.h"

#include "engine/Engine.h"
#include "engine/render/RenderBackend.h"

Vec2 UIScreen::CanvasSize() { return Engine::Get().renderer().canvasSize(); }

Rect UIScreen::SafeAreaCanvas() {
    if (safeOverride_) return *safeOverride_;
    return Engine::Get().renderer().SafeArea();
}

Vec2 UIScreen::ToCanvas(Vec2 ui) {
    const Vec2 c = CanvasSize();
    return {c.x * 0.5f + ui.x, c.y * 0.5f - ui.y};
}

Vec2 UIScreen::FromCanvas(Vec2 canvas) {
    const Vec2 c = CanvasSize();
    return {canvas.x - c.x * 0.5f, c.y * 0.5f - canvas.y};
}

Rect UIScreen::ToCanvasRect(const Rect& ui) {
    // Flipping y turns the upper UI edge into the canvas minimum. On a 720 by 1280 canvas, {-50,
    // -20, 100, 40} lands at {310, 620, 100, 40}.
    const Vec2 topLeft = ToCanvas({ui.x, ui.y + ui.h});
    return {topLeft.x, topLeft.y, ui.w, ui.h};
}

Rect UIScreen::FromCanvasRect(const Rect& canvas) {
    const Vec2 bottomLeft = FromCanvas({canvas.x, canvas.y + canvas.h});
    return {bottomLeft.x, bottomLeft.y, canvas.w, canvas.h};
}

Rect UIScreen::ScreenRect() {
    const Vec2 c = CanvasSize();
    return {-c.x * 0.5f, -c.y * 0.5f, c.x, c.y};
}

Rect UIScreen::SafeAreaRect() { return FromCanvasRect(SafeAreaCanvas()); }

Rect IntersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that merely touch count as empty, and no negative size gets out.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}
