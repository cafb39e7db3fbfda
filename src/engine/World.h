#pragma once
// Owns every scene object, the loaded scenes and the per-frame passes over components.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"

// A scene load that happens in two phases: load (progress up to 0.9), then activation once allowed.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class World;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
};

struct SceneInfo {
    std::string name;
    int handle = 0;
};

class World {
public:
    static constexpr int kPersistentScene = -1;
    using SceneBuilder = std::function<void()>;

    static World& Get();

    // Scenes are code recipes; several modules may add to one scene.
    void AddSceneBuilder(const std::string& sceneName, SceneBuilder builder);
    void ClearSceneBuilders() { builders_.clear(); }
    // Immediate switch: unloads the active scene's objects, builds the new one.
    void LoadScene(const std::string& sceneName);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& sceneName);
    const SceneInfo& activeScene() const { return activeScene_; }

    GameObject* CreateObject(std::string name, GameObject* parent);
    void RequestDestroy(GameObject* object);
    void RequestDestroy(Component* component);
    void MarkPersistent(GameObject* object);

    // First live component of type T among loaded objects (inactive ones included when asked).
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& obj : objects_) {
            if (obj->IsDestroyed() || (!includeInactive && !obj->activeInHierarchy())) continue;
            if (auto* t = obj->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& obj : objects_) {
            if (obj->IsDestroyed() || (!includeInactive && !obj->activeInHierarchy())) continue;
            for (const auto& c : obj->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        }
        return out;
    }
    GameObject* Find(const std::string& name) const;
    // Changes whenever an object or a component is added or removed: a search of the scene
    // holds until it does.
    uint64_t structureVersion() const;
    std::vector<GameObject*> RootObjects(bool activeOnly = true) const;

    // The pass a tick is in; a replay delivers a recorded decision in the pass it was made in.
    enum class Pass : char { FrameStart = 's', Update = 'u', Routines = 'r', LateUpdate = 'l', EndOfFrame = 'e' };
    Pass pass() const { return pass_; }
    void SetPass(Pass p) { pass_ = p; }

    // Frame passes, called by the engine loop in this order.
    void AdvanceSceneLoads();
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunEndOfFrame();
    void FlushDestroyed();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // Destroys everything at once (tests and shutdown).
    void Clear();

private:
    friend class GameObject;
    friend class Component;
    World() = default;
    // An object gained or lost its parent.
    void RootChanged(GameObject* object);
    void UnloadSceneObjects(int sceneHandle);
    void BuildScene(const std::string& name);

    // The passes walk short lists: of the live components (awoken, on active objects), those
    // that may still do something in that pass, in object creation and component order. A
    // subtree whose activation, parent or components changed is listed again at the next pass.
    enum PassList : uint8_t { kUpdaters = 1, kLateUpdaters = 2, kRoutineOwners = 4 };
    void RelistLater(GameObject* object);
    void RefreshPassLists();
    void Relist(GameObject* object, uint64_t listing);
    void List(Component* c);
    void Unlist(Component* c);
    // A live component began its first routine; it joins the routine passes, the one under way too.
    void RoutineOwnerAdded(Component* c);
    static bool InPassOrder(uint64_t serial, uint64_t order, const Component* c);
    // The first place in `list` past `c` in pass order.
    static std::vector<Component*>::iterator After(std::vector<Component*>& list, const Component* c);
    void AddTo(std::vector<Component*>& list, PassList which, Component* c);
    void RemoveFrom(std::vector<Component*>& list, PassList which, Component* c);
    // Drops the components `idle` says have nothing to do in that pass now.
    template <typename Idle>
    void Prune(std::vector<Component*>& list, PassList which, Idle&& idle);
    template <typename Fn>
    void ForEachIn(std::vector<Component*>& list, Fn&& fn);
    // Every live component, listed afresh (the rare broadcasts).
    template <typename Fn>
    void ForEachLiveComponent(Fn&& fn);

    std::vector<std::unique_ptr<GameObject>> objects_;  // in creation order
    std::vector<GameObject*> roots_;                    // the parentless ones, in creation order
    std::vector<GameObject*> activeScratch_;            // one listing's active objects
    std::unordered_map<std::string, std::vector<SceneBuilder>> builders_;
    SceneInfo activeScene_{};
    int nextSceneHandle_ = 1;
    std::vector<std::shared_ptr<AsyncOperation>> pendingLoads_;
    bool pendingDestroy_ = false;
    std::vector<GameObject*> relist_;  // subtrees to list again before the next pass
    std::vector<GameObject*> relistScratch_;
    uint64_t listings_ = 0;
    std::vector<Component*> updaters_;       // not yet known to have nothing to update
    std::vector<Component*> lateUpdaters_;   // likewise for late update
    std::vector<Component*> routineOwners_;  // have (or lately had) routines
    Pass pass_ = Pass::FrameStart;
};
