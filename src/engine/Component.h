#pragma once
// Base of every behaviour attached to a GameObject: the fixed lifecycle, triggers and routines.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"

class GameObject;
class TriggerVolume;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once Destroy was asked for (the object goes at the end of the frame) or done.
    bool IsDestroyed() const { return destroyRequested_; }
    // Shared flag that turns false when the component's memory goes away.
    std::shared_ptr<const bool> AliveToken() const { return alive_; }

    // Lifecycle, in order: Awake → OnEnable → Start (before the first Update) → Update/LateUpdate
    // every frame → OnDisable → OnDestroy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base Update and LateUpdate mark the component as one that never needs the pass, so
    // the passes leave it out from then on; an override must not call them.
    virtual void Update() { idleInUpdate_ = true; }
    virtual void LateUpdate() { idleInLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(TriggerVolume& /*other*/) {}
    virtual void OnTriggerStay(TriggerVolume& /*other*/) {}
    virtual void OnTriggerExit(TriggerVolume& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The window gained or lost the keyboard focus (a desktop player switched away).
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine up to its first wait at once; later steps run in the routine pass.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    bool HasRoutines() const { return !routines_.empty(); }

private:
    friend class GameObject;
    friend class World;

    struct RoutineEntry {
        RoutineHandle id = kInvalidRoutine;
        Routine::Handle handle{};
        bool running = false;  // inside resume right now
        bool stopRequested = false;
    };

    // Resumes routines whose waits are over; `endOfFrame` selects the end-of-frame pass.
    void TickRoutines(bool endOfFrame);
    bool ResumeEntry(size_t index);
    void DestroyEntry(RoutineEntry& entry);

    GameObject* owner_ = nullptr;
    uint64_t order_ = 0;  // attach order: the world's order of the components of one object
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableDelivered_ = false;
    bool destroyRequested_ = false;
    bool idleInUpdate_ = false;      // reached the base Update: nothing to do there, ever
    bool idleInLateUpdate_ = false;
    bool listed_ = false;            // live (awoken, on an active object) as the world last listed
    uint8_t passLists_ = 0;          // which of the world's pass lists hold it
    std::shared_ptr<bool> alive_;
    std::vector<RoutineEntry> routines_;
};

// Observes a component without owning it; turns null when the component is destroyed.
template <typename T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component)  // NOLINT: implicit on purpose, like a pointer
        : ptr_(component), alive_(component ? component->AliveToken() : nullptr) {}
    T* get() const { return (ptr_ && !alive_.expired() && !ptr_->IsDestroyed()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> alive_;
};
