#pragma once
// The first component of type T in the scene, active or not, kept between frames: the scene is
// searched again only once the one found is gone, or, while there is none, once objects or
// components were added or removed. For code that looks for the same screen every frame.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"

template <typename T>
class SceneLookup {
public:
    T* Get() {
        if (T* t = found_.get()) return t;
        World& world = World::Get();
        if (searched_ && version_ == world.structureVersion()) return nullptr;
        found_ = world.FindObjectOfType<T>(true);
        version_ = world.structureVersion();
        searched_ = true;
        return found_.get();
    }
    // The component when its object is active in the scene.
    T* Shown() {
        T* t = Get();
        return t && t->gameObject().activeInHierarchy() ? t : nullptr;
    }

private:
    ComponentRef<T> found_;
    uint64_t version_ = 0;
    bool searched_ = false;
};
