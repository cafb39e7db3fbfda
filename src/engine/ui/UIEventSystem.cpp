/*
 * Turns the frame's pointer input into press, click and drag calls on the components of the object
 * that was hit. Update handles presses, movement and releases, and each press looks for its target
 * with Raycast, which a release repeats to decide on a click. One PointerState, shared by all
 * instances and by the static queries, carries the press from frame to frame.
 */
#include "engine/ui/UIEventSystem.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Renderable.h"
#include "engine/input/Input.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEvents.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRenderPass.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"

namespace {
// Both points are in canvas units. `lastPoint` stays at the press point until a drag starts.
struct PointerState {
    ComponentRef<UICollider> pressed;
    ComponentRef<Component> dragComponent;
    Vec2 pressPoint{};
    Vec2 lastPoint{};
    bool dragging = false;
    ComponentRef<UICollider> lastHit;
};
PointerState& State() {
    static PointerState s;
    return s;
}

// Depth of a hit volume inside its panel: its own widget's, else the highest below it.
int ColliderDepth(const GameObject& o) {
    if (const auto* w = o.GetComponent<UIWidget>()) return w->depth;
    std::vector<Renderable*> found;
    o.GetComponentsInChildren<Renderable>(found);
    int best = 0;
    // Lets the first renderable win even below zero: depths -5 and -3 give -3, not 0.
    bool any = false;
    for (Renderable* r : found)
        if (!any || r->depth > best) {
            best = r->depth;
            any = true;
        }
    return best;
}

template <typename Handler, typename Fn>
void SendTo(GameObject& o, Fn&& fn) {
    // Handlers may add or remove components, so the targets are gathered first and each is checked
    // again just before its call.
    std::vector<ComponentRef<Component>> targets;
    for (const auto& c : o.components())
        if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<Handler*>(c));
    }
}

// Disabled handlers are passed over, so a drag can reach one further up.
Component* FindDragHandler(GameObject* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<IUIDragHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}
}  // namespace

UICollider* UIEventSystem::Raycast(Vec2 canvasPoint) {
    const Vec2 ui = UIScreen::FromCanvas(canvasPoint);
    UICollider* best = nullptr;
    std::tuple<int, int, int, int, int> bestKey{};
    UIRenderPass::Traverse([&](GameObject& o, UIPanel* panel, int panelOrder, int order) {
        auto* col = o.GetComponent<UICollider>();
        if (!col || !col->enabled() || !col->Contains(ui)) return;
        if (panel) {
            if (auto clip = panel->FinalClipCanvas(); clip && !clip->Contains(canvasPoint)) return;
        }
        // Compared left to right, so panel depth outweighs widget depth: a widget at depth 0 in a
        // panel at depth 2 beats one at depth 50 in a panel at depth 1. Anything in a panel beats
        // world objects.
        const std::tuple<int, int, int, int, int> key{panel ? 1 : 0, panel ? panel->depth : 0, panelOrder,
                                                      ColliderDepth(o), order};
        if (!best || key > bestKey) {
            best = col;
            bestKey = key;
        }
    });
    return best;
}

GameObject* UIEventSystem::pressedObject() {
    auto* c = State().pressed.get();
    return c ? &c->gameObject() : nullptr;
}

GameObject* UIEventSystem::lastHit() {
    auto* c = State().lastHit.get();
    return c ? &c->gameObject() : nullptr;
}

void UIEventSystem::OnEnable() {
    if (UIEventSystem* other = current_.get(); other && other != this && other->isActiveAndEnabled()) return;
    current_ = this;
    Reset();
}

void UIEventSystem::Update() {
    if (UIEventSystem* other = current_.get(); other != this) {
        if (other && other->isActiveAndEnabled()) return;
        current_ = this;
    }
    State().lastHit = nullptr;
    // A press and its release may arrive in one frame; a held press releases before a new one.
    const bool holding = State().pressed.get() != nullptr;
    if (holding)
        for (const auto& r : Input::Releases()) HandleRelease(r.position);
    for (const auto& p : Input::Presses()) HandlePress(p.position);
    // Runs before the release of a press made this frame, so a quick flick counts as a drag and
    // not as a click.
    HandleMove();
    if (!holding)
        for (const auto& r : Input::Releases()) HandleRelease(r.position);
    if (afterDispatch) afterDispatch();
}

void UIEventSystem::OnDisable() {
    if (current_.get() == this) Reset();
}

// Leaves `lastHit` alone, so lastHit() still answers after a release in the same frame.
void UIEventSystem::Reset() {
    PointerState& s = State();
    s.pressed = nullptr;
    s.dragComponent = nullptr;
    s.dragging = false;
}

void UIEventSystem::HandlePress(Vec2 canvasPoint) {
    PointerState& s = State();
    // A press still held is finished first, at its last known point, so its handlers get their
    // release.
    if (s.pressed.get()) HandleRelease(s.lastPoint);
    UICollider* hit = Raycast(canvasPoint);
    s.lastHit = hit;
    s.pressed = hit;
    s.pressPoint = s.lastPoint = canvasPoint;
    s.dragging = false;
    s.dragComponent = nullptr;
    if (!hit) return;
    s.dragComponent = FindDragHandler(&hit->gameObject());
    SendTo<IUIPointerHandler>(hit->gameObject(), [](IUIPointerHandler& h) { h.OnUIPress(true); });
}

void UIEventSystem::HandleMove() {
    PointerState& s = State();
    UICollider* pressed = s.pressed.get();
    const auto pointer = Input::PointerPosition();
    if (!pressed || !pointer) return;
    const Vec2 p = *pointer;
    if (!s.dragging) {
        const Vec2 d = p - s.pressPoint;
        if (std::hypot(d.x, d.y) < kDragThreshold) return;
        // Set even when nothing takes drags, because it also stops the release from clicking.
        s.dragging = true;
        if (auto* c = s.dragComponent.get()) dynamic_cast<IUIDragHandler*>(c)->OnUIDragStart();
    }
    // Canvas y runs down and UI y up, hence the sign. The first delta covers the whole way from
    // the press: from (100, 100) to (112, 100) sends (12, 0).
    const Vec2 delta{p.x - s.lastPoint.x, -(p.y - s.lastPoint.y)};
    s.lastPoint = p;
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    if (auto* c = s.dragComponent.get(); c && c->isActiveAndEnabled()) dynamic_cast<IUIDragHandler*>(c)->OnUIDrag(delta);
}

void UIEventSystem::HandleRelease(Vec2 canvasPoint) {
    PointerState& s = State();
    UICollider* pressed = s.pressed.get();
    const bool dragged = s.dragging;
    Component* drag = s.dragComponent.get();
    // Cleared before the handlers run, so pressedObject() is already null inside them.
    Reset();
    if (dragged && drag) dynamic_cast<IUIDragHandler*>(drag)->OnUIDragEnd();
    if (!pressed) return;
    GameObject& o = pressed->gameObject();
    SendTo<IUIPointerHandler>(o, [](IUIPointerHandler& h) { h.OnUIPress(false); });
    if (dragged || !o.activeInHierarchy()) return;
    // Sliding off the collider, or another one now lying on top at that point, cancels the click.
    if (Raycast(canvasPoint) == pressed) SendTo<IUIPointerHandler>(o, [](IUIPointerHandler& h) { h.OnUIClick(); });
}
