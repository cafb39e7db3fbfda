#pragma once
// Rectangle packing for atlas pages: finds the smallest page that holds every item.

#include <optional>
#include <utility>
#include <vector>

namespace skyhop {

struct PackItem {
    int width = 0;   // pixels, padding included
    int height = 0;  // pixels, padding included
};

struct PackResult {
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> positions;  // top-left corner of each item, in input order
};

// Tries page sizes in order of growing area (power-of-two sides up to maxSize) and returns the first that
// holds every item, or nothing when even maxSize x maxSize is too small.
std::optional<PackResult> PackItems(const std::vector<PackItem>& items, int maxSize);

}  // namespace skyhop
