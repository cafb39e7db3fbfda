#pragma once
// A box trigger attached to an object. Overlaps are computed every physics step; enter / stay /
// exit go to the components of both objects. The tag is the object's tag.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

class TriggerVolume : public Component {
public:
    Vec2 center{};               // offset from the object's position, in the object's local units
    Vec2 size{1.0f, 1.0f};       // full width and height, in the object's local units

    TriggerVolume() = default;
    TriggerVolume(Vec2 size_, Vec2 center_ = {}) : center(center_), size(size_) {}
    ~TriggerVolume() override;

    const std::string& tag() const;
    bool CompareTag(const std::string& t) const { return tag() == t; }
    Rect WorldBounds() const;
    // The same inside a sweep that moves nothing (see GameObject::WorldTransform).
    Rect WorldBounds(uint64_t memo) const;
    uint64_t id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    Rect BoundsAt(Vec3 position, Vec3 scale) const;
    uint64_t id_ = 0;
    bool registered_ = false;  // in the physics step's list right now
};
