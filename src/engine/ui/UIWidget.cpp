#include "engine/ui/UIWidget.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"

Rect UIWidget::LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

Rect UIWidget::WorldRect() const {
    const Vec3 p = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    return {p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

Rect UIWidget::CanvasRect() const { return UIScreen::ToCanvasRect(WorldRect()); }

UIPanel* UIWidget::panel() const { return UIPanel::Find(gameObject()); }

bool UIWidget::Mirrored() const { return gameObject().lossyScale().x < 0.0f; }

void UIWidget::Draw(RenderContext& context) {
    Color tint = color;
    tint.a *= context.alpha;
    if (tint.a <= 0.001f) return;
    const Rect r = CanvasRect();
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    if (context.clip && !r.Overlaps(*context.clip)) return;
    OnDraw(context, r, tint);
}
