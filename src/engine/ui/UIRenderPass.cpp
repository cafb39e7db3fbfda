/*
 * Flattens the object tree into one sorted drawing list and draws it. Traverse numbers the active
 * objects depth first and tells each visitor the nearest enabled panel; BuildDrawList turns those
 * numbers into sort keys. Draw then walks the list and works out alpha, clip and camera once per
 * run of entries that share a panel.
 */
#include "engine/ui/UIRenderPass.h"

#include <algorithm>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Renderable.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIPanel.h"

namespace {
// The panel and its order are passed by value, so a panel found here reaches the descendants but
// not the siblings. The counter is shared by reference, which gives every visited object its own
// number, parents before children.
void Visit(GameObject& o, UIPanel* panel, int panelOrder, int& counter,
           const std::function<void(GameObject&, UIPanel*, int, int)>& visit) {
    // Returning here leaves out the whole subtree, not just this object.
    if (o.IsDestroyed() || !o.activeSelf()) return;
    const int order = counter++;
    for (const auto& c : o.components())
        if (auto* p = dynamic_cast<UIPanel*>(c.get()); p && p->enabled() && !p->IsDestroyed()) {
            panel = p;
            panelOrder = order;
            break;
        }
    visit(o, panel, panelOrder, order);
    // By index, without a copy each frame: visitors only read the tree.
    for (size_t i = 0; i < o.children().size(); ++i) Visit(*o.children()[i], panel, panelOrder, counter, visit);
}
}  // namespace

void UIRenderPass::Traverse(const std::function<void(GameObject&, UIPanel*, int, int)>& visit) {
    int counter = 0;
    for (GameObject* root : World::Get().RootObjects(true)) Visit(*root, nullptr, -1, counter, visit);
}

std::vector<UIDrawEntry> UIRenderPass::BuildDrawList() {
    struct Keyed {
        UIDrawEntry entry;
        int panelDepth, panelOrder, depth, order;
    };
    std::vector<Keyed> items;
    Traverse([&](GameObject& o, UIPanel* panel, int panelOrder, int order) {
        for (const auto& c : o.components()) {
            auto* r = dynamic_cast<Renderable*>(c.get());
            if (!r || !r->enabled() || r->IsDestroyed()) continue;
            items.push_back({{r, panel}, panel ? panel->depth : 0, panelOrder, r->depth, order});
        }
    });
    // Panels of equal depth still differ in their order, so the entries of one panel stay next to
    // each other and Draw sets its state once for each panel. A nested panel sorts by its own
    // depth, regardless of the panel above it.
    std::stable_sort(items.begin(), items.end(), [](const Keyed& a, const Keyed& b) {
        const bool ua = a.entry.panel != nullptr, ub = b.entry.panel != nullptr;
        if (ua != ub) return !ua;
        if (!ua) return std::tie(a.depth, a.order) < std::tie(b.depth, b.order);
        return std::tie(a.panelDepth, a.panelOrder, a.depth, a.order) <
               std::tie(b.panelDepth, b.panelOrder, b.depth, b.order);
    });
    std::vector<UIDrawEntry> out;
    out.reserve(items.size());
    for (const Keyed& k : items) out.push_back(k.entry);
    return out;
}

void UIRenderPass::Draw(RenderBackend& r, Color clearColor) {
    const std::vector<UIDrawEntry> list = BuildDrawList();
    r.BeginFrame(clearColor);
    UIPanel* current = nullptr;
    RenderContext ctx{r};
    bool first = true;
    for (const UIDrawEntry& e : list) {
        // World entries have a null panel, equal to the starting value of current; the flag makes
        // the first entry set its state anyway.
        if (first || e.panel != current) {
            current = e.panel;
            ctx.alpha = current ? current->FinalAlpha() : 1.0f;
            ctx.clip = current ? current->FinalClipCanvas() : std::nullopt;
            ctx.camera = current ? current->ViewCamera() : nullptr;
            r.SetClip(ctx.clip);
            first = false;
        }
        if (ctx.clip && (ctx.clip->w <= 0 || ctx.clip->h <= 0)) continue;
        // A camera that is switched off shows nothing of its panels.
        if (ctx.camera && !ctx.camera->isActiveAndEnabled()) continue;
        e.renderable->Draw(ctx);
    }
    // The last panel's clip is lifted before the frame ends.
    r.SetClip(std::nullopt);
    r.EndFrame();
}
