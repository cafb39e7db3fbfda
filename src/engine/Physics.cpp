#include "engine/Physics.h"

#include <algorithm>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"

namespace {
constexpr int kMaxStepsPerFrame = 8;  // a long stall must not spiral

using Callback = void (Component::*)(TriggerVolume&);

void Deliver(TriggerVolume& self, TriggerVolume& other, Callback callback) {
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
    const Vec3 p = gameObject().position();
    const Vec3 s = gameObject().lossyScale();
    const float w = size.x * std::abs(s.x);
    const float h = size.y * std::abs(s.y);
    const float cx = p.x + center.x * s.x;
    const float cy = p.y + center.y * s.y;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

void TriggerVolume::OnEnable() { Physics::Get().Register(this); }
void TriggerVolume::OnDisable() { Physics::Get().Unregister(this); }

Physics& Physics::Get() {
    static Physics physics;
    return physics;
}

void Physics::Register(TriggerVolume* volume) {
    if (std::find(volumes_.begin(), volumes_.end(), volume) != volumes_.end()) return;
    volume->id_ = nextId_++;
    volumes_.push_back(volume);
}

void Physics::Unregister(TriggerVolume* volume) {
    // A volume that goes away leaves its contacts without an exit, as in the usual engine rule.
    std::erase(volumes_, volume);
    const uint64_t id = volume->id_;
    std::erase_if(contacts_, [id](const Pair& p) { return p.first == id || p.second == id; });
}

void Physics::Reset() {
    volumes_.clear();
    contacts_.clear();
    accumulator_ = 0.0f;
}

int Physics::Simulate(float scaledDelta) {
    if (scaledDelta <= 0.0f) return 0;
    accumulator_ += scaledDelta;
    int steps = 0;
    while (accumulator_ >= Time::fixedDeltaTime - 1e-6f && steps < kMaxStepsPerFrame) {
        accumulator_ -= Time::fixedDeltaTime;
        Step();
        ++steps;
    }
    if (steps == kMaxStepsPerFrame) accumulator_ = 0.0f;
    return steps;
}

void Physics::Step() {
    struct Entry {
        TriggerVolume* volume;
        Rect bounds;
    };
    std::vector<Entry> entries;
    entries.reserve(volumes_.size());
    for (TriggerVolume* v : volumes_)
        if (v->isActiveAndEnabled()) entries.push_back({v, v->WorldBounds()});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.bounds.x < b.bounds.x; });

    // Sweep along x, collect the overlapping pairs first.
    std::set<Pair> current;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Rect& a = entries[i].bounds;
        for (size_t j = i + 1; j < entries.size() && entries[j].bounds.x < a.x + a.w; ++j) {
            if (!a.Overlaps(entries[j].bounds)) continue;
            uint64_t ia = entries[i].volume->id(), ib = entries[j].volume->id();
            current.insert({std::min(ia, ib), std::max(ia, ib)});
        }
    }

    std::unordered_map<uint64_t, TriggerVolume*> byId;
    for (TriggerVolume* v : volumes_) byId[v->id()] = v;

    struct Contact {
        Pair pair;
        Callback callback;
    };
    std::vector<Contact> deliveries;
    for (const Pair& p : current)
        deliveries.push_back({p, contacts_.count(p) ? &Component::OnTriggerStay : &Component::OnTriggerEnter});
    for (const Pair& p : contacts_)
        if (!current.count(p)) deliveries.push_back({p, &Component::OnTriggerExit});
    contacts_ = std::move(current);

    // Callbacks may disable volumes; look each one up again before delivering.
    for (const Contact& c : deliveries) {
        auto a = byId.find(c.pair.first), b = byId.find(c.pair.second);
        if (a == byId.end() || b == byId.end()) continue;
        if (std::find(volumes_.begin(), volumes_.end(), a->second) == volumes_.end()) continue;
        if (std::find(volumes_.begin(), volumes_.end(), b->second) == volumes_.end()) continue;
        Deliver(*a->second, *b->second, c.callback);
        if (std::find(volumes_.begin(), volumes_.end(), b->second) == volumes_.end()) continue;
        if (std::find(volumes_.begin(), volumes_.end(), a->second) == volumes_.end()) continue;
        Deliver(*b->second, *a->second, c.callback);
    }
}
