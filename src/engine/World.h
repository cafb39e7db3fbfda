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
    World() = default;
    void UnloadSceneObjects(int sceneHandle);
    void BuildScene(const std::string& name);
    template <typename Fn>
    void ForEachLiveComponent(Fn&& fn);
    void RefreshLiveComponents();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<std::string, std::vector<SceneBuilder>> builders_;
    SceneInfo activeScene_{};
    int nextSceneHandle_ = 1;
    std::vector<std::shared_ptr<AsyncOperation>> pendingLoads_;
    bool pendingDestroy_ = false;
    std::vector<Component*> live_;  // components of active objects, in object and component order
    uint64_t liveEpoch_ = 0;        // the activation epoch live_ was listed in
    Pass pass_ = Pass::FrameStart;
};
