/*
 * Works out where a widget lands, from its size, pivot and object transform to UI space and then
 * to the canvas, and decides whether it needs drawing. Draw runs the cheap rejections first and
 * calls the subclass only for a visible rectangle with the final tint.
 */
#include "engine/ui/UIWidget.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"

// The pivot sits at the origin: 100 by 100 with pivot 0.5 starts at (-50, -50).
Rect UIWidget::LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

Rect UIWidget::WorldRect() const {
    const Vec3 p = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    // Absolute scale keeps the extents positive for a mirrored object; the flip is reported
    // separately by Mirrored.
    const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

Rect UIWidget::CanvasRect() const {
    const UIPanel* p = panel();
    const Camera* cam = p ? p->ViewCamera() : nullptr;
    return cam ? cam->ToCanvasRect(WorldRect()) : UIScreen::ToCanvasRect(WorldRect());
}

UIPanel* UIWidget::panel() const { return UIPanel::Find(gameObject()); }

bool UIWidget::Mirrored() const { return gameObject().lossyScale().x < 0.0f; }

void UIWidget::Draw(RenderContext& context) {
    Color tint = color;
    tint.a *= context.alpha;
    if (tint.a <= 0.001f) return;
    Rect r;
    if (context.camera) {
        // Seen through a camera: skip what lies outside the canvas (a long column of footholds
        // and backgrounds is mostly off screen).
        r = context.camera->ToCanvasRect(WorldRect());
        const Vec2 canvas = UIScreen::CanvasSize();
        if (r.x > canvas.x || r.y > canvas.y || r.x + r.w < 0.0f || r.y + r.h < 0.0f) return;
    } else {
        r = UIScreen::ToCanvasRect(WorldRect());
    }
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    // The clip test only skips widgets wholly outside; one that overlaps partly is still passed on
    // at full size.
    if (context.clip && !r.Overlaps(*context.clip)) return;
    OnDraw(context, r, tint);
}
