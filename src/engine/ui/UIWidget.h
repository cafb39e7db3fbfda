#pragma once
// Base of every drawn UI element: a rectangle of `size` around the object's position, placed by
// `pivot`, tinted by `color`. Widgets draw inside the nearest UIPanel above them.
#include "engine/Math.h"
#include "engine/Renderable.h"

class UIPanel;

class UIWidget : public Renderable {
public:
    Vec2 size{100.0f, 100.0f};     // UI units, before the object's scale
    Vec2 pivot{0.5f, 0.5f};        // (0, 0) bottom-left … (1, 1) top-right
    Color color = Color::White();

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    void SetDimensions(float width, float height) { size = {width, height}; }

    // The rectangle in the object's own space (before its scale), in UI space, and on the canvas.
    Rect LocalRect() const;
    Rect WorldRect() const;
    Rect CanvasRect() const;
    // Nearest enabled panel on this object or above it; null when the widget is in no panel.
    UIPanel* panel() const;

    void Draw(RenderContext& context) final;

protected:
    // `canvasRect` is where the widget lands; `tint` already carries the panel alpha.
    virtual void OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) = 0;
    // True when the object's x scale is negative (drawn mirrored).
    bool Mirrored() const;
};
