#pragma once
// Where UI space meets the canvas. UI space has its origin at the canvas centre, x right, y up,
// one unit per canvas unit (720 across); rectangles are given by their minimum corner.
#include <optional>

#include "engine/Math.h"

class UIScreen {
public:
    static Vec2 CanvasSize();
    // Safe area in canvas units (top-left origin, y down): the renderer's, unless overridden.
    static Rect SafeAreaCanvas();
    static void SetSafeAreaOverride(std::optional<Rect> canvasRect) { safeOverride_ = canvasRect; }

    static Vec2 ToCanvas(Vec2 ui);
    static Vec2 FromCanvas(Vec2 canvas);
    static Rect ToCanvasRect(const Rect& ui);
    static Rect FromCanvasRect(const Rect& canvas);
    // The whole canvas and the safe area as UI rectangles.
    static Rect ScreenRect();
    static Rect SafeAreaRect();

private:
    static inline std::optional<Rect> safeOverride_;
};

// Intersection of two rectangles; empty (zero size) when they do not meet.
Rect IntersectRects(const Rect& a, const Rect& b);
