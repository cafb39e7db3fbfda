/*
 * Packs lists of rectangles into one page and checks the placement by geometry instead of fixed
 * coordinates, so the packing order is free to change. The helpers test bounds and pairwise
 * overlap, and both tests of successful packing go through them. The remaining test expects an
 * empty result when the items can't fit under the size limit.
 */
#include "AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rectangles overlap only if they do so on both axes. The comparisons are strict, so shared edges
// are allowed: widths of 64 at x 0 and x 64 give 64 < 64, which is false.
bool Overlap(const skyhop::PackResult& r, const std::vector<skyhop::PackItem>& items, size_t a, size_t b) {
    const auto [ax, ay] = r.positions[a];
    const auto [bx, by] = r.positions[b];
    return ax < bx + items[b].width && bx < ax + items[a].width && ay < by + items[b].height &&
           by < ay + items[a].height;
}

void ExpectValid(const skyhop::PackResult& r, const std::vector<skyhop::PackItem>& items) {
    ASSERT_EQ(r.positions.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_GE(r.positions[i].first, 0);
        EXPECT_GE(r.positions[i].second, 0);
        EXPECT_LE(r.positions[i].first + items[i].width, r.width) << "item " << i;
        EXPECT_LE(r.positions[i].second + items[i].height, r.height) << "item " << i;
        for (size_t j = i + 1; j < items.size(); ++j) EXPECT_FALSE(Overlap(r, items, i, j)) << i << " and " << j;
    }
}

TEST(AtlasPacker, PacksMixedSizesWithoutOverlapInsideThePage) {
    std::vector<skyhop::PackItem> items;
    // The remainders spread the sizes without randomness: widths from 20 to 159, heights from 16
    // to 135.
    for (int i = 0; i < 60; ++i) items.push_back({20 + (i * 37) % 140, 16 + (i * 53) % 120});
    const auto r = skyhop::PackItems(items, 4096);
    ASSERT_TRUE(r.has_value());
    ExpectValid(*r, items);
}

TEST(AtlasPacker, ChoosesTheSmallestPageThatFits) {
    struct Case {
        std::vector<skyhop::PackItem> items;
        int width, height;
    };
    const std::vector<Case> cases = {
        {{{64, 64}}, 64, 64},
        {{{64, 64}, {64, 64}}, 128, 64},
        {{{100, 100}, {100, 100}, {100, 100}, {100, 100}}, 256, 256},
        {{{300, 40}}, 512, 256},  // sides stay within a factor of two of each other
    };
    for (const auto& c : cases) {
        const auto r = skyhop::PackItems(c.items, 4096);
        ASSERT_TRUE(r.has_value());
        // Comparing areas accepts either orientation, so two 64 squares may give 128 by 64 or 64
        // by 128.
        EXPECT_EQ(r->width * r->height, c.width * c.height) << c.items.size() << " items";
        ExpectValid(*r, c.items);
    }
}

TEST(AtlasPacker, RefusesWhatCannotFit) {
    EXPECT_FALSE(skyhop::PackItems({{5000, 10}}, 4096).has_value());
    // Two 300s need 600 in one direction, whether side by side or stacked.
    EXPECT_FALSE(skyhop::PackItems({{300, 300}, {300, 300}}, 512).has_value());
}

}  // namespace
