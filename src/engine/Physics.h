#pragma once
// Trigger contacts between active volumes, stepped at a fixed rate of scaled time.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class TriggerVolume;

class Physics {
public:
    static Physics& Get();

    // Runs as many fixed steps as the scaled time since the last call allows (none at time scale 0).
    int Simulate(float scaledDelta);
    // One step: collect overlaps, then deliver enter / stay / exit.
    void Step();

    void Register(TriggerVolume* volume);
    void Unregister(TriggerVolume* volume);
    void Reset();

private:
    Physics() = default;
    // Two volumes in contact, the lower id first.
    struct Touch {
        uint64_t a = 0, b = 0;
        TriggerVolume* va = nullptr;
        TriggerVolume* vb = nullptr;
        bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Touch& o) const { return a == o.a && b == o.b; }
    };
    using Callback = void (Component::*)(TriggerVolume&);
    struct Entry {
        TriggerVolume* volume;
        Rect bounds;
    };
    struct Delivery {
        Touch touch;
        Callback callback;
    };

    std::vector<TriggerVolume*> volumes_;  // in the order the last step sorted them to
    std::vector<Touch> contacts_;  // sorted
    // Scratch of one step, kept to spare the allocations.
    std::vector<Entry> entries_;
    std::vector<TriggerVolume*> resting_;  // registered but switched off this step
    bool sortedAlongY_ = true;
    std::vector<Touch> current_;
    std::vector<Delivery> deliveries_;
    float accumulator_ = 0.0f;
    uint64_t nextId_ = 1;
    friend class TriggerVolume;
};
