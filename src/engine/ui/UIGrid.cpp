/*
 * Collects the children that take a cell, works out how many columns and rows they fill, and
 * writes each one's local x and y while leaving its z alone.
 */
#include "engine/ui/UIGrid.h"

#include <vector>

#include "engine/GameObject.h"

void UIGrid::Reposition() {
    std::vector<GameObject*> cells;
    for (GameObject* c : gameObject().children())
        if (!c->IsDestroyed() && (!hideInactive || c->activeSelf())) cells.push_back(c);
    // With no cells and no line limit, perLine would be 0 and the divisions below would fail.
    if (cells.empty()) return;
    const int n = static_cast<int>(cells.size());
    const int perLine = maxPerLine > 0 ? maxPerLine : n;
    const int lines = 1 + (n - 1) / perLine;  // no n + perLine: that overflows for long lines
    const int cols = arrangement == Arrangement::Horizontal ? std::min(n, perLine) : lines;
    const int rows = arrangement == Arrangement::Horizontal ? lines : std::min(n, perLine);
    // Half the span between the outer cell centres: 3 columns of 200 start at -200.
    const float ox = centered ? -(cols - 1) * cellWidth * 0.5f : 0.0f;
    const float oy = centered ? (rows - 1) * cellHeight * 0.5f : 0.0f;
    for (int i = 0; i < n; ++i) {
        const int along = i % perLine, across = i / perLine;
        const int col = arrangement == Arrangement::Horizontal ? along : across;
        const int row = arrangement == Arrangement::Horizontal ? across : along;
        Vec3& p = cells[i]->localPosition;
        p = {ox + col * cellWidth, oy - row * cellHeight, p.z};
    }
}
