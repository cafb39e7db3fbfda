#pragma once
// An orthographic camera. Every UI panel that names it (or sits under a panel that does) is drawn
// as the camera sees it: centred on the camera's world position, zoomed by `orthographicSize`.
// Physics and hit volumes stay in world space; only drawing goes through the camera.
#include "engine/Component.h"
#include "engine/Math.h"

class Camera : public Component {
public:
    // UI units in one world unit: half of the 1280-unit reference height, so a view size of 1
    // shows the normal playfield.
    static constexpr float kUnitsPerWorld = 640.0f;

    // Half-height of the view in world units; 1 is the normal view, 0.5 shows half of it twice
    // as large. Values at or below zero are treated as 1 (with nothing to see, nothing would draw).
    float orthographicSize = 1.0f;

    // A point and a rectangle of UI space as the camera shows them, in UI space centred on the
    // canvas (so UIScreen::ToCanvas places the result).
    Vec2 ToView(Vec2 ui) const;
    Rect ToView(const Rect& ui) const;
    // The same, on the canvas (top-left origin, y down).
    Rect ToCanvasRect(const Rect& ui) const;
    // The UI-space rectangle the camera shows on a canvas of the given size.
    Rect VisibleRect(Vec2 canvasSize) const;

private:
    float Zoom() const { return orthographicSize > 0.0f ? 1.0f / orthographicSize : 1.0f; }
};
