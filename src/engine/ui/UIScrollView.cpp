/*
 * Moves the content by drags and by a spring that brings a chosen item to the view's centre.
 * CenterOn stores the target and Update eases towards it; a drag stops the spring, and its end may
 * start a new one through Recenter.
 */
#include "engine/ui/UIScrollView.h"

#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Time.h"

void UIScrollView::Awake() {
    if (!content && !gameObject().children().empty()) content = gameObject().children().front();
}

GameObject* UIScrollView::NearestItem() const {
    if (!content) return nullptr;
    const float centre = Axis(gameObject().position());
    GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (GameObject* item : content->children()) {
        if (item->IsDestroyed() || !item->activeSelf()) continue;
        const float d = std::fabs(Axis(item->position()) - centre);
        // On a tie the earlier child wins.
        if (d < bestDist) {
            bestDist = d;
            best = item;
        }
    }
    return best;
}

void UIScrollView::CenterOn(GameObject* item, bool instant) {
    if (!content || !item || item->parent() != content) return;
    // Move the content so that the item's world position lands on the view's centre.
    const float offsetWorld = Axis(gameObject().position()) - Axis(item->position());
    Vec3 target = content->localPosition;
    // The offset is in world units but the content moves in its parent's space: 100 units under a
    // scale of 0.5 need a local move of 200. A scale of 0 leaves the content where it is.
    const Vec3 parentScale = content->parent() ? content->parent()->lossyScale() : Vec3::One();
    if (movement == Movement::Horizontal) target.x += parentScale.x != 0 ? offsetWorld / parentScale.x : 0;
    else target.y += parentScale.y != 0 ? offsetWorld / parentScale.y : 0;
    centered_ = item;
    springTarget_ = target;
    springing_ = !instant;
    if (instant) content->localPosition = target;
    if (onCenter) onCenter(item);
    if (instant && onCenterFinished) onCenterFinished();
}

void UIScrollView::Recenter() { CenterOn(NearestItem()); }

void UIScrollView::Update() {
    if (!springing_ || !content || dragging_) return;
    const float dt = Time::unscaledDeltaTime();
    // The exponential makes the motion independent of frame rate: two steps of half the time cover
    // as much as one full step. At strength 12 and 1/60 s, about 18% of the remaining way is
    // covered.
    const float k = 1.0f - std::exp(-springStrength * dt);
    Vec3& p = content->localPosition;
    p = p + (springTarget_ - p) * k;
    // The easing only approaches its target, so the last half unit is jumped to let the spring
    // end.
    if ((springTarget_ - p).Length() < 0.5f) {
        p = springTarget_;
        springing_ = false;
        if (onCenterFinished) onCenterFinished();
    }
}

void UIScrollView::OnUIDragStart() {
    dragging_ = true;
    // A spring interrupted by a drag does not call onCenterFinished.
    springing_ = false;
    if (onDragStarted) onDragStarted();
}

void UIScrollView::OnUIDrag(Vec2 delta) {
    if (!content) return;
    const Vec3 parentScale = content->parent() ? content->parent()->lossyScale() : Vec3::One();
    Vec3& p = content->localPosition;
    if (movement == Movement::Horizontal && parentScale.x != 0) p.x += delta.x / parentScale.x;
    if (movement == Movement::Vertical && parentScale.y != 0) p.y += delta.y / parentScale.y;
}

void UIScrollView::OnUIDragEnd() {
    // Cleared before Recenter, because Update does not move the spring during a drag.
    dragging_ = false;
    if (onDragFinished) onDragFinished();
    if (centerOnChild) Recenter();
}
