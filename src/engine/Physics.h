#pragma once
// Trigger contacts between active volumes, stepped at a fixed rate of scaled time.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/Component.h"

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
    using Pair = std::pair<uint64_t, uint64_t>;  // lower id first

    std::vector<TriggerVolume*> volumes_;
    std::set<Pair> contacts_;
    float accumulator_ = 0.0f;
    uint64_t nextId_ = 1;
    friend class TriggerVolume;
};
