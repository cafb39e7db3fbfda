/*
 * Implements the scene tree: objects own their components, take part in a parent/child hierarchy,
 * and work out active state and world transforms from their ancestors. Creation, destruction and
 * listing go through World. Attaching, switching or reparenting bumps a shared activation epoch,
 * which drops the cached active answers of all objects at once; a real change in hierarchy
 * activity then sends Awake, OnEnable or OnDisable down the subtree. Transforms hold position and
 * scale only and are combined from the root downwards.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/World.h"

GameObject::GameObject(std::string name_, int sceneHandle) : name(std::move(name_)), sceneHandle_(sceneHandle) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return World::Get().CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
    if (object) World::Get().RequestDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (component) World::Get().RequestDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (object) World::Get().MarkPersistent(object);
}

// An answer stamped with the current epoch is returned as is; otherwise the walk goes up only
// until it meets an inactive object or a parent with a fresh answer.
bool GameObject::activeInHierarchy() const {
    if (activeEpoch_ == activationEpoch_) return activeCached_;
    activeCached_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    activeEpoch_ = activationEpoch_;
    return activeCached_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // only the flag changes and no callback runs.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    ++activationEpoch_;
    const bool now = activeInHierarchy();
    if (was != now && !destroyRequested_) {
        World::Get().RelistLater(this);
        PropagateActivation(now);
    }
}

void GameObject::PropagateActivation(bool nowActive) {
    // Indexed because a callback may attach components and reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyRequested_) continue;
        if (nowActive)
            ActivateComponent(c);
        else
            DeactivateComponent(c);
        // A callback may have flipped this object again; the newer call did the rest.
        if (activeInHierarchy() != nowActive) return;
    }
    // A child that is switched off itself was inactive before and stays so, and its whole subtree
    // with it.
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->PropagateActivation(nowActive);
}

void GameObject::ActivateComponent(Component& c) {
    // Awake runs once, on the first activation, even for a disabled component.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Checked after Awake, which may have disabled the component, switched the object off or
    // requested destruction. The delivered flag is set before the call so that a nested activation
    // cannot send OnEnable twice.
    if (c.enabled_ && !c.onEnableDelivered_ && activeInHierarchy() && !c.destroyRequested_) {
        c.onEnableDelivered_ = true;
        c.OnEnable();
    }
}

void GameObject::DeactivateComponent(Component& c) {
    c.StopAllRoutines();
    // OnDisable goes only to a component that had its OnEnable, so the two stay paired.
    if (c.onEnableDelivered_) {
        c.onEnableDelivered_ = false;
        c.OnDisable();
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, since only the owning pointer changes hands.
    Component& c = *component;
    c.owner_ = this;
    c.order_ = nextComponentOrder_++;
    components_.push_back(std::move(component));
    ++activationEpoch_;
    ++structureEpoch_;
    if (destroyRequested_) return;
    World::Get().RelistLater(this);
    if (activeInHierarchy()) ActivateComponent(c);
}

void GameObject::SetSceneRecursive(int sceneHandle) {
    sceneHandle_ = sceneHandle;
    for (auto* child : children_) child->SetSceneRecursive(sceneHandle);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Activity, position and scale are taken while the old parent is still linked; afterwards they
    // would describe the new place.
    const bool was = activeInHierarchy();
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    GameObject* const oldParent = parent_;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    ++activationEpoch_;
    // True only when the object becomes a root or stops being one, not when it moves between two
    // parents.
    if (!oldParent != !newParent) World::Get().RootChanged(this);
    // Whatever moved out of a subtree listed again must be listed again itself.
    if (!destroyRequested_) World::Get().RelistLater(this);
    if (parent_) {
        parent_->children_.push_back(this);
        SetSceneRecursive(parent_->sceneHandle_);
    }
    // Without this the local values stay and the object shifts with its new parent. With it, a
    // world scale of 2 under a parent scaled 4 gives a local scale of 0.5; a zero parent scale
    // gives 0 instead of dividing.
    if (worldPositionStays) {
        SetPosition(worldPos);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                      ps.z != 0 ? worldScale.z / ps.z : 0};
    }
    const bool now = activeInHierarchy();
    if (was != now && !destroyRequested_) PropagateActivation(now);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes the first live match at each level and never backtracks to a later sibling of the same
// name. For "a/b" it finds "a", then searches its children for "b". An empty path gives null, not
// this object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* child : current->children_)
            if (!child->destroyRequested_ && child->name == part) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

GameObject* GameObject::FindDeep(std::string_view childName) const {
    for (auto* child : children_) {
        if (child->destroyRequested_) continue;
        if (child->name == childName) return child;
        // A match inside this child's subtree wins over a later sibling with the same name.
        if (auto* found = child->FindDeep(childName)) return found;
    }
    return nullptr;
}

Vec3 GameObject::position() const {
    if (!parent_) return localPosition;
    Vec3 origin, scale;
    parent_->WorldTransform(origin, scale);
    // A parent at x 10 with scale 2 puts a local x of 3 at 16.
    return origin + scale.Scale(localPosition);
}

void GameObject::WorldTransform(Vec3& worldPosition, Vec3& worldScale) const {
    if (!parent_) {
        worldPosition = localPosition;
        worldScale = localScale;
        return;
    }
    // The same sums in the same order as position() and lossyScale() taken one by one.
    parent_->WorldTransform(worldPosition, worldScale);
    worldPosition = worldPosition + worldScale.Scale(localPosition);
    worldScale = worldScale.Scale(localScale);
}

void GameObject::WorldTransform(Vec3& worldPosition, Vec3& worldScale, uint64_t memo) const {
    // Memo numbers start at 1 and memo_ at 0, so a new object never matches by accident. A move
    // during the sweep would go unnoticed here.
    if (memo_ == memo) {
        worldPosition = memoPosition_;
        worldScale = memoScale_;
        return;
    }
    if (!parent_) {
        worldPosition = localPosition;
        worldScale = localScale;
    } else {
        parent_->WorldTransform(worldPosition, worldScale, memo);
        worldPosition = worldPosition + worldScale.Scale(localPosition);
        worldScale = worldScale.Scale(localScale);
    }
    memo_ = memo;
    memoPosition_ = worldPosition;
    memoScale_ = worldScale;
}

void GameObject::SetPosition(Vec3 worldPosition) {
    if (!parent_) {
        localPosition = worldPosition;
        return;
    }
    Vec3 origin, s;
    parent_->WorldTransform(origin, s);
    const Vec3 d = worldPosition - origin;
    // Inverts position(): world x 16 under a parent at 10 with scale 2 gives (16 - 10) / 2 = 3. An
    // axis the parent scales to zero cannot be inverted and gets 0.
    localPosition = {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

Vec3 GameObject::lossyScale() const {
    if (!parent_) return localScale;
    return parent_->lossyScale().Scale(localScale);
}
