#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"

World& World::Get() {
    static World world;
    return world;
}

void World::AddSceneBuilder(const std::string& sceneName, SceneBuilder builder) {
    builders_[sceneName].push_back(std::move(builder));
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    const int scene = parent ? parent->sceneHandle_ : activeScene_.handle;
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
    GameObject* obj = objects_.back().get();
    ++GameObject::activationEpoch_;
    ++GameObject::structureEpoch_;
    if (parent) obj->SetParent(parent);
    return obj;
}

void World::RequestDestroy(GameObject* object) {
    if (object->destroyRequested_) return;
    object->destroyRequested_ = true;
    for (auto& c : object->components_) c->destroyRequested_ = true;
    for (auto* child : object->children_) RequestDestroy(child);
    pendingDestroy_ = true;
}

void World::RequestDestroy(Component* component) {
    if (component->destroyRequested_) return;
    // Disable now so it takes part in no later pass; OnDestroy comes with the flush.
    if (component->onEnableDelivered_) {
        component->onEnableDelivered_ = false;
        component->OnDisable();
    }
    component->destroyRequested_ = true;
    pendingDestroy_ = true;
}

void World::MarkPersistent(GameObject* object) { object->root()->SetSceneRecursive(kPersistentScene); }

void World::FlushDestroyed() {
    while (pendingDestroy_) {
        pendingDestroy_ = false;
        // Callbacks first (they may ask for more destruction or create objects), then memory.
        std::vector<GameObject*> dying;
        for (const auto& obj : objects_)
            if (obj->destroyRequested_) dying.push_back(obj.get());
        for (GameObject* obj : dying) {
            for (size_t i = 0; i < obj->components_.size(); ++i) {
                Component& c = *obj->components_[i];
                c.StopAllRoutines();
                if (c.onEnableDelivered_) {
                    c.onEnableDelivered_ = false;
                    c.OnDisable();
                }
                if (c.awoken_) c.OnDestroy();
            }
        }
        // Components destroyed on their own, on objects that live on.
        for (const auto& obj : objects_) {
            if (obj->destroyRequested_) continue;
            auto& comps = obj->components_;
            for (size_t i = 0; i < comps.size(); ++i)
                if (comps[i]->destroyRequested_ && comps[i]->awoken_) {
                    comps[i]->StopAllRoutines();
                    comps[i]->OnDestroy();
                    comps[i]->awoken_ = false;  // OnDestroy once
                }
            std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->destroyRequested_; });
        }
        for (GameObject* obj : dying) {
            if (obj->parent_ && !obj->parent_->destroyRequested_) std::erase(obj->parent_->children_, obj);
            obj->parent_ = nullptr;
            obj->children_.clear();
        }
        ++GameObject::activationEpoch_;
        ++GameObject::structureEpoch_;
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_; });
    }
}

void World::UnloadSceneObjects(int sceneHandle) {
    for (const auto& obj : objects_)
        if (obj->sceneHandle_ == sceneHandle && !obj->parent_) RequestDestroy(obj.get());
}

void World::BuildScene(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        LOG_WARN("scene '{}' has no recipe; it loads empty", name);
        return;
    }
    // Builders may register more builders; iterate over a copy.
    const std::vector<SceneBuilder> recipe = it->second;
    for (const auto& build : recipe) build();
}

void World::LoadScene(const std::string& sceneName) {
    if (activeScene_.handle != 0) UnloadSceneObjects(activeScene_.handle);
    activeScene_ = {sceneName, nextSceneHandle_++};
    LOG_INFO("scene '{}' loaded", sceneName);
    BuildScene(sceneName);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& sceneName) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = sceneName;
    pendingLoads_.push_back(op);
    return op;
}

void World::AdvanceSceneLoads() {
    if (pendingLoads_.empty()) return;
    auto loads = pendingLoads_;
    for (auto& op : loads) {
        if (op->progress_ < 0.9f) {
            op->progress_ = 0.9f;  // loading takes one frame; activation waits for permission
        } else if (op->allowSceneActivation && !op->done_) {
            LoadScene(op->sceneName_);
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
    std::erase_if(pendingLoads_, [](const auto& op) { return op->done_; });
}

void World::RefreshLiveComponents() {
    if (liveEpoch_ == GameObject::activationEpoch_) return;
    live_.clear();
    for (const auto& obj : objects_) {
        if (obj->destroyRequested_ || !obj->activeInHierarchy()) continue;
        for (const auto& c : obj->components_)
            if (!c->destroyRequested_ && c->awoken_) live_.push_back(c.get());
    }
    liveEpoch_ = GameObject::activationEpoch_;
}

template <typename Fn>
void World::ForEachLiveComponent(Fn&& fn) {
    // Most objects of a scene are inactive (pooled, hidden); the passes walk only the components
    // of active objects, listed again whenever an activation, a parent, an object or a component
    // changed. Objects created during a pass join the next one, as before.
    RefreshLiveComponents();
    const std::vector<Component*> live = live_;  // a copy: a pass may list again from inside
    for (Component* c : live) {
        const GameObject* obj = c->owner_;
        if (c->destroyRequested_ || !c->awoken_ || obj->destroyRequested_ || !obj->activeInHierarchy()) continue;
        fn(*c);
    }
}

void World::RunUpdate() {
    pass_ = Pass::Update;
    ForEachLiveComponent([](Component& c) {
        if (!c.enabled_) return;
        if (!c.started_) {
            c.started_ = true;
            c.Start();
            if (!c.isActiveAndEnabled()) return;
        }
        c.Update();
    });
}

void World::RunRoutines() {
    pass_ = Pass::Routines;
    ForEachLiveComponent([](Component& c) {
        if (!c.routines_.empty()) c.TickRoutines(false);
    });
}

void World::RunLateUpdate() {
    pass_ = Pass::LateUpdate;
    ForEachLiveComponent([](Component& c) {
        if (c.enabled_ && c.started_) c.LateUpdate();
    });
}

void World::RunEndOfFrame() {
    pass_ = Pass::EndOfFrame;
    ForEachLiveComponent([](Component& c) {
        if (!c.routines_.empty()) c.TickRoutines(true);
    });
}

void World::BroadcastApplicationPause(bool paused) {
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::BroadcastApplicationFocus(bool focused) {
    ForEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::BroadcastApplicationQuit() {
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& obj : objects_)
        if (!obj->destroyRequested_ && obj->activeInHierarchy() && obj->name == name) return obj.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjects(bool activeOnly) const {
    std::vector<GameObject*> roots;
    for (const auto& obj : objects_)
        if (!obj->parent_ && !obj->destroyRequested_ && (!activeOnly || obj->activeSelf_)) roots.push_back(obj.get());
    return roots;
}

void World::Clear() {
    for (const auto& obj : objects_)
        if (!obj->parent_) RequestDestroy(obj.get());
    FlushDestroyed();
    objects_.clear();
    pendingLoads_.clear();
    activeScene_ = {};
}

uint64_t World::structureVersion() const { return GameObject::structureEpoch_; }
