/*
 * Finds a page size for a set of rectangles and a position for each of them. PackItems lists the
 * candidate sizes from small to large and hands them in turn to TryPack, which runs stb_rect_pack
 * on one size. The first size that holds everything is returned.
 */
#include "AtlasPacker.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdlib>

namespace skyhop {

namespace {

std::optional<PackResult> TryPack(const std::vector<PackItem>& items, int width, int height) {
    // One node per pixel of width lets the packer place rectangles at exact positions; with fewer
    // it may have to round widths up.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, height, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    std::vector<stbrp_rect> rects(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // The id carries the item's index, so positions come back in the order of the input.
        rects[i].id = static_cast<int>(i);
        rects[i].w = items[i].width;
        rects[i].h = items[i].height;
    }
    // The result is zero as soon as one rectangle finds no place, so a partly filled page is never
    // returned.
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return std::nullopt;
    PackResult result;
    result.width = width;
    result.height = height;
    result.positions.resize(items.size());
    for (const auto& r : rects) result.positions[static_cast<size_t>(r.id)] = {r.x, r.y};
    return result;
}

}  // namespace

std::optional<PackResult> PackItems(const std::vector<PackItem>& items, int maxSize) {
    long long area = 0;
    for (const auto& it : items) {
        if (it.width > maxSize || it.height > maxSize) return std::nullopt;
        // Widening before the multiplication keeps large items from overflowing int.
        area += static_cast<long long>(it.width) * it.height;
    }
    std::vector<std::pair<int, int>> sizes;
    // Sides are powers of two from 64, at most 2:1, and enough area is necessary but not
    // sufficient. A maxSize below 64 leaves no candidates and gives nullopt.
    for (int w = 64; w <= maxSize; w *= 2)
        for (int h = 64; h <= maxSize; h *= 2)
            if (static_cast<long long>(w) * h >= area && h <= w * 2 && w <= h * 2) sizes.emplace_back(w, h);
    // Smallest area first; among equal areas prefer the squarer page.
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        const long long aa = static_cast<long long>(a.first) * a.second;
        const long long bb = static_cast<long long>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    for (const auto& [w, h] : sizes)
        if (auto r = TryPack(items, w, h)) return r;
    return std::nullopt;
}

}  // namespace skyhop
