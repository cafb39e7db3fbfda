#pragma once
// The draw traversal. World renderables (under no UI panel) come first, by depth; then every
// panel's renderables, panels by depth (ties: the order in the tree), and inside a panel by the
// renderable's depth (ties: tree order). Hit testing uses the same order: the last drawn is top-most.
#include <functional>
#include <vector>

#include "engine/Math.h"

class GameObject;
class Renderable;
class RenderBackend;
class UIPanel;

struct UIDrawEntry {
    Renderable* renderable = nullptr;
    UIPanel* panel = nullptr;  // null for world renderables
};

class UIRenderPass {
public:
    // Every enabled renderable of an active object, in drawing order.
    static std::vector<UIDrawEntry> BuildDrawList();
    // Draws one frame.
    static void Draw(RenderBackend& backend, Color clearColor);
    // Visits every active object depth first, with its panel and that panel's place in the tree.
    static void Traverse(const std::function<void(GameObject&, UIPanel* panel, int panelOrder, int order)>& visit);
};
