/*
 * Keeps the scene's objects and drives their components through each frame. Destruction is
 * deferred: requests only set flags, and FlushDestroyed later runs the callbacks and frees the
 * memory, so raw pointers held during a pass stay valid. Changes to activation or structure queue
 * a subtree in relist_, and the next pass brings its sorted component lists up to date before
 * walking them. Scene loads mark the old scene's objects for destruction and run the new scene's
 * builders, at once or through AdvanceSceneLoads.
 */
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
    // A child joins its parent's scene, so anything created under a persistent object outlives
    // scene loads too.
    const int scene = parent ? parent->sceneHandle_ : activeScene_.handle;
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
    GameObject* obj = objects_.back().get();
    roots_.push_back(obj);
    ++GameObject::activationEpoch_;
    ++GameObject::structureEpoch_;
    if (parent) obj->SetParent(parent);
    return obj;
}

void World::RequestDestroy(GameObject* object) {
    // Ends the recursion at subtrees already marked. OnDisable and OnDestroy wait for the flush,
    // unlike the component overload, which disables at once.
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
        // Cleared before the call, so the flush does not deliver OnDisable a second time.
        component->onEnableDelivered_ = false;
        component->OnDisable();
    }
    component->destroyRequested_ = true;
    pendingDestroy_ = true;
}

// The whole tree moves, from its root down: UnloadSceneObjects picks roots by scene handle, and
// the persistent handle -1 never matches a loaded scene.
void World::MarkPersistent(GameObject* object) { object->root()->SetSceneRecursive(kPersistentScene); }

void World::FlushDestroyed() {
    while (pendingDestroy_) {
        // Cleared before any callback runs, so a request made by one sets it again and brings
        // another round.
        pendingDestroy_ = false;
        // Callbacks first (they may ask for more destruction or create objects), then memory.
        std::vector<GameObject*> dying;
        // Plain pointers are gathered first because a callback may create objects, and growing
        // objects_ would upset a walk over it.
        for (const auto& obj : objects_)
            if (obj->destroyRequested_) dying.push_back(obj.get());
        for (GameObject* obj : dying) {
            // The size is read again each time, as a callback may add components.
            for (size_t i = 0; i < obj->components_.size(); ++i) {
                Component& c = *obj->components_[i];
                c.StopAllRoutines();
                if (c.onEnableDelivered_) {
                    c.onEnableDelivered_ = false;
                    c.OnDisable();
                }
                // A component that was never awoken gets no OnDestroy.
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
            std::erase_if(comps, [this](const std::unique_ptr<Component>& c) {
                if (!c->destroyRequested_) return false;
                // The pass lists hold raw pointers, so the component must leave them before its
                // memory goes.
                Unlist(c.get());
                return true;
            });
        }
        for (GameObject* obj : dying) {
            // Only a surviving parent needs its child list mended; a dying one clears its own just
            // below.
            if (obj->parent_ && !obj->parent_->destroyRequested_) std::erase(obj->parent_->children_, obj);
            obj->parent_ = nullptr;
            obj->children_.clear();
        }
        ++GameObject::activationEpoch_;
        // Makes cached searches such as SceneLookup look again.
        ++GameObject::structureEpoch_;
        // These predicates read the objects themselves, so both lists must be purged before
        // objects_ frees them.
        std::erase_if(roots_, [](const GameObject* o) { return o->destroyRequested_; });
        std::erase_if(relist_, [](const GameObject* o) { return o->destroyRequested_; });
        std::erase_if(objects_, [this](const std::unique_ptr<GameObject>& o) {
            if (!o->destroyRequested_) return false;
            for (const auto& c : o->components_) Unlist(c.get());
            return true;
        });
    }
}

void World::RootChanged(GameObject* object) {
    const auto bySerial = [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; };
    // roots_ is sorted by serial, so a binary search finds the object or the place where it
    // belongs. Calling this twice changes nothing.
    const auto at = std::lower_bound(roots_.begin(), roots_.end(), object, bySerial);
    if (object->parent_) {
        if (at != roots_.end() && *at == object) roots_.erase(at);
    } else if (at == roots_.end() || *at != object) {
        roots_.insert(at, object);
    }
}

void World::UnloadSceneObjects(int sceneHandle) {
    // Marking the roots is enough, since RequestDestroy goes down to the children.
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
    // Handle 0 means no scene is loaded. The old objects are only marked here and still exist
    // while the new scene is built.
    if (activeScene_.handle != 0) UnloadSceneObjects(activeScene_.handle);
    // Each load takes a fresh handle, so reloading the same scene still tells old objects from new
    // ones.
    activeScene_ = {sceneName, nextSceneHandle_++};
    LOG_INFO("scene '{}' loaded", sceneName);
    BuildScene(sceneName);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& sceneName) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = sceneName;
    // Nothing loads yet; AdvanceSceneLoads moves the operation on, one step per call.
    pendingLoads_.push_back(op);
    return op;
}

void World::AdvanceSceneLoads() {
    if (pendingLoads_.empty()) return;
    // Works on a copy because a builder run by LoadScene may queue another load and grow
    // pendingLoads_.
    auto loads = pendingLoads_;
    for (auto& op : loads) {
        if (op->progress_ < 0.9f) {
            // Activation takes a later call at the earliest: the first sets 0.9, the next loads if
            // allowed. While permission is withheld, progress stays at 0.9.
            op->progress_ = 0.9f;  // loading takes one frame; activation waits for permission
        } else if (op->allowSceneActivation && !op->done_) {
            LoadScene(op->sceneName_);
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
    std::erase_if(pendingLoads_, [](const auto& op) { return op->done_; });
}

void World::RelistLater(GameObject* object) {
    if (object->relistPending_) return;
    object->relistPending_ = true;
    relist_.push_back(object);
}

void World::Relist(GameObject* o, uint64_t listing) {
    if (o->relistedIn_ == listing) return;  // under an object listed before in this listing
    o->relistedIn_ = listing;
    const bool live = !o->destroyRequested_ && o->activeInHierarchy();
    for (const auto& c : o->components_) {
        // enabled_ plays no part here: a disabled component stays listed, and the passes test the
        // flag themselves.
        const bool want = live && c->awoken_ && !c->destroyRequested_;
        if (want && !c->listed_) List(c.get());
        else if (!want && c->listed_) Unlist(c.get());
    }
    for (GameObject* child : o->children_) Relist(child, listing);
}

void World::RefreshPassLists() {
    if (relist_.empty()) return;
    relistScratch_.swap(relist_);
    relist_.clear();
    // A new number per refresh stamps the objects visited, so when a parent and its child are both
    // queued, the child's subtree is walked once.
    const uint64_t listing = ++listings_;
    for (GameObject* o : relistScratch_) o->relistPending_ = false;
    for (GameObject* o : relistScratch_) Relist(o, listing);
    relistScratch_.clear();
}

bool World::InPassOrder(uint64_t serial, uint64_t order, const Component* c) {
    const uint64_t cSerial = c->owner_->serial_;
    // Orders by the owner's serial, then by component order: (3,1) comes before (3,2), which comes
    // before (4,0).
    return serial != cSerial ? serial < cSerial : order < c->order_;
}

void World::AddTo(std::vector<Component*>& list, PassList which, Component* c) {
    // The bit in passLists_ mirrors membership, which prevents duplicates and lets RemoveFrom skip
    // the search.
    if (c->passLists_ & which) return;
    c->passLists_ |= which;
    list.insert(After(list, c), c);
}

std::vector<Component*>::iterator World::After(std::vector<Component*>& list, const Component* c) {
    const uint64_t serial = c->owner_->serial_, order = c->order_;
    // The component itself need not be in the list; ForEachIn relies on this when one was removed
    // during its own call.
    return std::upper_bound(list.begin(), list.end(), c, [serial, order](const Component*, const Component* b) {
        return InPassOrder(serial, order, b);
    });
}

void World::RemoveFrom(std::vector<Component*>& list, PassList which, Component* c) {
    if (!(c->passLists_ & which)) return;
    c->passLists_ &= static_cast<uint8_t>(~which);
    std::erase(list, c);
}

void World::List(Component* c) {
    // Means live as of the last listing, not present in some list: an idle component without
    // routines is listed_ yet in none.
    c->listed_ = true;
    if (!c->idleInUpdate_) AddTo(updaters_, kUpdaters, c);
    if (!c->idleInLateUpdate_) AddTo(lateUpdaters_, kLateUpdaters, c);
    if (!c->routines_.empty()) AddTo(routineOwners_, kRoutineOwners, c);
}

void World::Unlist(Component* c) {
    c->listed_ = false;
    RemoveFrom(updaters_, kUpdaters, c);
    RemoveFrom(lateUpdaters_, kLateUpdaters, c);
    RemoveFrom(routineOwners_, kRoutineOwners, c);
}

void World::RoutineOwnerAdded(Component* c) {
    // One that went live after this pass began waits for the next pass, as every newcomer does.
    if (c->listed_) AddTo(routineOwners_, kRoutineOwners, c);
}

template <typename Fn>
void World::ForEachIn(std::vector<Component*>& list, Fn&& fn) {
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        const GameObject* obj = c->owner_;
        // Checked again for each component, because an earlier one in the same pass may have
        // destroyed or deactivated it.
        if (!c->destroyRequested_ && c->awoken_ && !obj->destroyRequested_ && obj->activeInHierarchy()) fn(*c);
        // The list may shift during the call. If B enters ahead of C in [A, C], C moves from index
        // 1 to 2; After gives 3, and the loop resumes there, so C does not run twice. If C was
        // removed, the loop resumes at its successor.
        if (i < list.size() && list[i] == c) continue;
        // Routines began on components ahead of this one: go on after it.
        i = static_cast<size_t>(After(list, c) - list.begin()) - 1;
    }
}

template <typename Fn>
void World::ForEachLiveComponent(Fn&& fn) {
    // Down from the roots through active objects only, then back into creation order.
    activeScratch_.clear();
    const auto visit = [this](const auto& self, GameObject* o) -> void {
        // An inactive object hides its whole subtree, so the walk stops here.
        if (!o->activeSelf_) return;
        if (!o->destroyRequested_) activeScratch_.push_back(o);
        for (GameObject* child : o->children_) self(self, child);
    };
    for (GameObject* root : roots_) visit(visit, root);
    std::sort(activeScratch_.begin(), activeScratch_.end(),
              [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    // Collected in full before the first callback, since callbacks may change the objects; the
    // loop below therefore checks each one again.
    std::vector<Component*> live;
    for (GameObject* obj : activeScratch_)
        for (const auto& c : obj->components_)
            if (!c->destroyRequested_ && c->awoken_) live.push_back(c.get());
    for (Component* c : live) {
        const GameObject* obj = c->owner_;
        if (c->destroyRequested_ || !c->awoken_ || obj->destroyRequested_ || !obj->activeInHierarchy()) continue;
        fn(*c);
    }
}

template <typename Idle>
void World::Prune(std::vector<Component*>& list, PassList which, Idle&& idle) {
    std::erase_if(list, [which, &idle](Component* c) {
        if (!idle(*c)) return false;
        // Without clearing the bit, AddTo would take the component for present and never add it
        // back.
        c->passLists_ &= static_cast<uint8_t>(~which);
        return true;
    });
}

void World::RunUpdate() {
    pass_ = Pass::Update;
    RefreshPassLists();
    Prune(updaters_, kUpdaters, [](const Component& c) { return c.idleInUpdate_; });
    ForEachIn(updaters_, [](Component& c) {
        if (!c.enabled_) return;
        if (!c.started_) {
            // Set before Start runs, so Start is called once even if it disables the component.
            c.started_ = true;
            c.Start();
            // Start may have disabled or destroyed its own component, which then gets no Update.
            if (!c.isActiveAndEnabled()) return;
        }
        c.Update();
    });
}

void World::RunRoutines() {
    pass_ = Pass::Routines;
    RefreshPassLists();
    Prune(routineOwners_, kRoutineOwners, [](const Component& c) { return c.routines_.empty(); });
    ForEachIn(routineOwners_, [](Component& c) {
        // Pruning came before the pass; a component that ran earlier in it may since have stopped
        // these routines.
        if (!c.routines_.empty()) c.TickRoutines(false);
    });
}

void World::RunLateUpdate() {
    pass_ = Pass::LateUpdate;
    RefreshPassLists();
    Prune(lateUpdaters_, kLateUpdaters, [](const Component& c) { return c.idleInLateUpdate_; });
    ForEachIn(lateUpdaters_, [](Component& c) {
        // A component that has not had Start yet gets no LateUpdate; RunUpdate has to reach it
        // first.
        if (c.enabled_ && c.started_) c.LateUpdate();
    });
}

void World::RunEndOfFrame() {
    pass_ = Pass::EndOfFrame;
    RefreshPassLists();
    Prune(routineOwners_, kRoutineOwners, [](const Component& c) { return c.routines_.empty(); });
    // Walks the same list as RunRoutines, this time passing true to TickRoutines.
    ForEachIn(routineOwners_, [](Component& c) {
        if (!c.routines_.empty()) c.TickRoutines(true);
    });
}

void World::BroadcastApplicationPause(bool paused) {
    // Like the other broadcasts, this reaches disabled components too, as long as their object is
    // active.
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::BroadcastApplicationFocus(bool focused) {
    ForEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void World::BroadcastApplicationQuit() {
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

GameObject* World::Find(const std::string& name) const {
    // With duplicate names the oldest active object wins; inactive ones are not found.
    for (const auto& obj : objects_)
        if (!obj->destroyRequested_ && obj->activeInHierarchy() && obj->name == name) return obj.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjects(bool activeOnly) const {
    std::vector<GameObject*> roots;
    // A root has no parent, so its own flag alone decides whether it is active.
    for (GameObject* obj : roots_)
        if (!obj->destroyRequested_ && (!activeOnly || obj->activeSelf_)) roots.push_back(obj);
    return roots;
}

void World::Clear() {
    for (const auto& obj : objects_)
        if (!obj->parent_) RequestDestroy(obj.get());
    FlushDestroyed();
    // Also takes objects that callbacks created during the flush. The lists of raw pointers are
    // emptied with it, while builders and the handle counter are kept.
    objects_.clear();
    roots_.clear();
    relist_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    routineOwners_.clear();
    pendingLoads_.clear();
    activeScene_ = {};
}

uint64_t World::structureVersion() const { return GameObject::structureEpoch_; }
