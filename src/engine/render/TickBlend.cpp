/*
 * Capture stores the two latest positions inside each active object, Apply overwrites local
 * positions with a blend and keeps the originals in saved_, and Restore writes them back. Each
 * Apply needs its Restore before the next Apply or Capture.
 */
#include "engine/render/TickBlend.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace {
// Every active object, depth first, with its parent's world scale.
template <typename Fn>
void ForEachActive(GameObject& o, Vec3 parentScale, Fn& fn) {
    if (o.IsDestroyed() || !o.activeSelf()) return;
    fn(o, parentScale);
    const Vec3 scale = parentScale.Scale(o.localScale);
    for (size_t i = 0; i < o.children().size(); ++i) ForEachActive(*o.children()[i], scale, fn);
}

template <typename Fn>
void ForEachActive(Fn&& fn) {
    for (GameObject* root : World::Get().RootObjects(true)) ForEachActive(*root, Vec3::One(), fn);
}
}  // namespace

void TickBlend::Capture(int64_t tick) {
    ForEachActive([tick](GameObject& o, Vec3) {
        // One seen at the tick before moves on from there; a newcomer starts where it is.
        o.blendFrom_ = o.blendTick_ == tick - 1 ? o.blendTo_ : o.localPosition;
        o.blendTo_ = o.localPosition;
        o.blendTick_ = tick;
    });
    latest_ = tick;
}

void TickBlend::Apply(float fraction) {
    // A second Apply without a Restore would lose the true positions here.
    saved_.clear();
    if (latest_ < 0) return;
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    ForEachActive([this, f](GameObject& o, Vec3 parentScale) {
        if (o.blendTick_ != latest_ || o.blendFrom_ == o.blendTo_) return;
        const Vec3 move = (o.blendTo_ - o.blendFrom_).Scale(parentScale);
        // Measured after the parents' scale: a local move of 200 under scale 2 counts as 400 and
        // is not blended.
        if (std::hypot(move.x, move.y) > kMaxMove) return;
        saved_.push_back({&o, o.localPosition});
        o.localPosition = o.blendFrom_ + (o.blendTo_ - o.blendFrom_) * f;
    });
}

void TickBlend::Restore() {
    // These are plain pointers, so the objects must outlive the frame's drawing.
    for (const Saved& s : saved_) s.object->localPosition = s.localPosition;
    saved_.clear();
}
