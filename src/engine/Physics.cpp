#include "engine/Physics.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"

namespace {
constexpr int kMaxStepsPerFrame = 8;  // a long stall must not spiral

// The size is read again on each pass because a callback may add components to the object.
void Deliver(TriggerVolume& self, TriggerVolume& other, void (Component::*callback)(TriggerVolume&)) {
    GameObject& obj = self.gameObject();
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (c->IsDestroyed() || !c->enabled()) continue;
        (c->*callback)(other);
    }
}
}  // namespace

const std::string& TriggerVolume::tag() const { return gameObject().tag; }

Rect TriggerVolume::WorldBounds() const {
    Vec3 p, s;
    gameObject().WorldTransform(p, s);
    return BoundsAt(p, s);
}

Rect TriggerVolume::WorldBounds(uint64_t memo) const {
    Vec3 p, s;
    gameObject().WorldTransform(p, s, memo);
    return BoundsAt(p, s);
}

Rect TriggerVolume::BoundsAt(Vec3 p, Vec3 s) const {
    const float w = size.x * std::abs(s.x);
    const float h = size.y * std::abs(s.y);
    const float cx = p.x + center.x * s.x;
    const float cy = p.y + center.y * s.y;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

// Leaves no dangling pointer in Physics; does nothing if OnDisable has already unregistered the
// volume.
TriggerVolume::~TriggerVolume() { Physics::Get().Unregister(this); }

void TriggerVolume::OnEnable() { Physics::Get().Register(this); }
void TriggerVolume::OnDisable() { Physics::Get().Unregister(this); }

Physics& Physics::Get() {
    static Physics physics;
    return physics;
}

void Physics::Register(TriggerVolume* volume) {
    if (volume->registered_) return;
    // A fresh id per registration, so a volume that comes back starts its contacts with an enter.
    volume->id_ = nextId_++;
    volume->registered_ = true;
    volumes_.push_back(volume);
}

void Physics::Unregister(TriggerVolume* volume) {
    // A volume that goes away leaves its contacts without an exit, as in the usual engine rule.
    if (!volume->registered_) return;
    volume->registered_ = false;
    std::erase(volumes_, volume);
    const uint64_t id = volume->id_;
    std::erase_if(contacts_, [id](const Touch& t) { return t.a == id || t.b == id; });
}

// Clears the flags too, or Register would skip these volumes later. Ids keep counting, so none is
// reused.
void Physics::Reset() {
    for (TriggerVolume* v : volumes_) v->registered_ = false;
    volumes_.clear();
    contacts_.clear();
    accumulator_ = 0.0f;
}

int Physics::Simulate(float scaledDelta) {
    if (scaledDelta <= 0.0f) return 0;
    accumulator_ += scaledDelta;
    int steps = 0;
    // With a step of 0.02 s, a delta of 0.05 s runs two steps and carries 0.01 s over. The small
    // tolerance stops rounding from delaying a step that is due.
    while (accumulator_ >= Time::fixedDeltaTime - 1e-6f && steps < kMaxStepsPerFrame) {
        accumulator_ -= Time::fixedDeltaTime;
        Step();
        ++steps;
    }
    // At the cap the remaining time is dropped, so the simulation falls behind instead of catching
    // up in later frames.
    if (steps == kMaxStepsPerFrame) accumulator_ = 0.0f;
    return steps;
}

void Physics::Step() {
    entries_.clear();
    resting_.clear();
    const uint64_t memo = GameObject::NewTransformMemo();
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (TriggerVolume* v : volumes_) {
        if (!v->isActiveAndEnabled()) {
            resting_.push_back(v);
            continue;
        }
        const Rect b = v->WorldBounds(memo);
        const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f;
        if (entries_.empty()) {
            minX = maxX = cx;
            minY = maxY = cy;
        }
        minX = std::min(minX, cx), maxX = std::max(maxX, cx);
        minY = std::min(minY, cy), maxY = std::max(maxY, cy);
        entries_.push_back({v, b});
    }
    // Sweep along the axis the volumes spread out on most (a tall column of plates: y).
    const bool alongY = maxY - minY > maxX - minX;
    auto lo = [alongY](const Rect& r) { return alongY ? r.y : r.x; };
    auto hi = [alongY](const Rect& r) { return alongY ? r.y + r.h : r.x + r.w; };
    // The volumes come in the order the last step sorted them to, so along the same axis they
    // are nearly sorted already and an insertion sort is about one pass. Any order sorted by the
    // low edge finds the same pairs, and the pairs are sorted by id below.
    const auto byLow = [&lo](const Entry& a, const Entry& b) { return lo(a.bounds) < lo(b.bounds); };
    if (alongY == sortedAlongY_) {
        for (size_t i = 1; i < entries_.size(); ++i) {
            const Entry e = entries_[i];
            size_t j = i;
            for (; j > 0 && byLow(e, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
            entries_[j] = e;
        }
    } else {
        std::sort(entries_.begin(), entries_.end(), byLow);
    }
    sortedAlongY_ = alongY;
    volumes_.clear();
    for (const Entry& e : entries_) volumes_.push_back(e.volume);
    volumes_.insert(volumes_.end(), resting_.begin(), resting_.end());

    // Collect the overlapping pairs first.
    current_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Rect& a = entries_[i].bounds;
        const float end = hi(a);
        for (size_t j = i + 1; j < entries_.size() && lo(entries_[j].bounds) < end; ++j) {
            if (!a.Overlaps(entries_[j].bounds)) continue;
            TriggerVolume* va = entries_[i].volume;
            TriggerVolume* vb = entries_[j].volume;
            if (va->id() > vb->id()) std::swap(va, vb);
            current_.push_back({va->id(), vb->id(), va, vb});
        }
    }
    std::sort(current_.begin(), current_.end());

    deliveries_.clear();
    for (const Touch& t : current_)
        deliveries_.push_back({t, std::binary_search(contacts_.begin(), contacts_.end(), t) ? &Component::OnTriggerStay
                                                                                            : &Component::OnTriggerEnter});
    for (const Touch& t : contacts_)
        if (!std::binary_search(current_.begin(), current_.end(), t)) deliveries_.push_back({t, &Component::OnTriggerExit});
    contacts_.swap(current_);

    // Callbacks may disable volumes; a volume that left the step gets nothing more. Destruction
    // waits for the end of the frame, so the volumes themselves outlive the step.
    const std::vector<Delivery> deliveries = std::move(deliveries_);
    for (const Delivery& d : deliveries) {
        if (!d.touch.va->registered_ || !d.touch.vb->registered_) continue;
        Deliver(*d.touch.va, *d.touch.vb, d.callback);
        if (!d.touch.va->registered_ || !d.touch.vb->registered_) continue;
        Deliver(*d.touch.vb, *d.touch.va, d.callback);
    }
    deliveries_ = std::move(deliveries);
}
