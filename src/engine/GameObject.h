#pragma once
// A scene object: name, tag, active flag, transform and the components it owns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class World;

class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Vec3 localPosition{};     // in the parent's space
    Vec3 localScale = Vec3::One();

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object in the active scene (or under `parent`, sharing its scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Deferred: the object and its children go at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Keeps a root object (and its subtree) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyRequested_; }
    int sceneHandle() const { return sceneHandle_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    GameObject* root();
    // Direct child by name, or a path "a/b/c" of children.
    GameObject* FindChild(std::string_view path) const;
    // Any descendant by name, depth first.
    GameObject* FindDeep(std::string_view name) const;

    Vec3 position() const;       // world position
    void SetPosition(Vec3 worldPosition);
    Vec3 lossyScale() const;     // world scale
    // Both at once, in one walk up the parents.
    void WorldTransform(Vec3& worldPosition, Vec3& worldScale) const;
    // The same for a sweep that moves nothing meanwhile (a physics step): objects under one
    // parent share its sums, kept under `memo`, a number new to each sweep (NewTransformMemo).
    void WorldTransform(Vec3& worldPosition, Vec3& worldScale, uint64_t memo) const;
    static uint64_t NewTransformMemo() { return ++transformMemos_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (auto* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class TickBlend;
    GameObject(std::string name, int sceneHandle);

    void Attach(std::unique_ptr<Component> component);
    // Runs Awake/OnEnable or OnDisable on this subtree after its active-in-hierarchy changed.
    void PropagateActivation(bool nowActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void SetSceneRecursive(int sceneHandle);

    static inline uint64_t nextSerial_ = 1;
    uint64_t serial_ = nextSerial_++;  // creation order: the world's order of objects
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    // activeInHierarchy is asked for every object in every frame pass; the answer is kept until
    // some object's activation or parent changes (a new epoch).
    static inline uint64_t activationEpoch_ = 1;
    static inline uint64_t structureEpoch_ = 1;  // objects or components added or removed
    mutable uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;
    static inline uint64_t nextComponentOrder_ = 1;
    static inline uint64_t transformMemos_ = 0;
    mutable uint64_t memo_ = 0;  // the sweep memoPosition_ and memoScale_ belong to
    mutable Vec3 memoPosition_{};
    mutable Vec3 memoScale_{};
    // Drawing only: the local position at the last two ticks the object was active in a row.
    Vec3 blendFrom_{};
    Vec3 blendTo_{};
    int64_t blendTick_ = -1;
    bool relistPending_ = false;  // waits in the world's list of subtrees to list again
    uint64_t relistedIn_ = 0;     // the listing that last looked at this object
    int sceneHandle_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};
