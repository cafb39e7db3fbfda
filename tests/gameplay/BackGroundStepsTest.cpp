#include "gameplay/BackGroundSteps.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using BackGroundSteps::LookForStage;

TEST(BackGroundStepsTest, StageLookIndicesWithEnoughAndTooFewPictures) {
    struct Case {
        int stage, decorations, pictures;
        bool first;
        int out, in;
        bool change, aIn;
    };
    const Case cases[] = {
        {1, 12, 12, true, 0, 0, false, false},
        {2, 12, 12, false, 0, 1, true, false},  // even: B brings the new stage
        {3, 12, 12, false, 1, 2, true, true},   // odd: A does
        {6, 4, 4, false, 2, 3, false, false},   // four pictures, stage 6: decorations 2 -> 3, panels kept
        {12, 12, 12, false, 10, 11, true, false},
    };
    for (const Case& c : cases) {
        const auto look = LookForStage(c.stage, c.decorations, c.pictures);
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(look.firstStage, c.first);
        if (c.first) continue;
        EXPECT_EQ(look.decoOut, c.out);
        EXPECT_EQ(look.decoIn, c.in);
        EXPECT_EQ(look.changePictures, c.change);
        EXPECT_EQ(look.panelAFadesIn, c.aIn);
        EXPECT_EQ(look.picturesOut, c.stage - 2);
        EXPECT_EQ(look.picturesIn, c.stage - 1);
    }
}

TEST(BackGroundStepsTest, FollowNeverMovesTheCameraDown) {
    bool moved = false;
    EXPECT_FLOAT_EQ(BackGroundSteps::FollowStep(100, 200, 0.2f, 100, &moved), 120.0f);
    EXPECT_TRUE(moved);
    // The character dropped below: the aim is lower, the step is refused.
    EXPECT_FLOAT_EQ(BackGroundSteps::FollowStep(120, 50, 0.2f, 120, &moved), 120.0f);
    EXPECT_FALSE(moved);
}

using TileRecyclingTest = EngineFixture;

TEST_F(TileRecyclingTest, TheBottomTileMovesOnTopOnceTheGuideReachesTheSecond) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 3; ++i) {
        GameObject* t = GameObject::Create("tile" + std::to_string(i));
        t->localPosition = {0, i * 1280.0f, 0};
        tiles.push_back(t);
    }
    const std::vector<GameObject*> start = tiles;
    EXPECT_FALSE(BackGroundSteps::RecycleTiles(tiles, 1279.0f));
    EXPECT_EQ(tiles, start);
    EXPECT_TRUE(BackGroundSteps::RecycleTiles(tiles, 1280.0f));
    EXPECT_EQ(tiles, (std::vector<GameObject*>{start[1], start[2], start[0]}));
    EXPECT_FLOAT_EQ(start[0]->localPosition.y, 3840.0f);
    // The column goes on: the next step moves the old second tile above the old first.
    EXPECT_TRUE(BackGroundSteps::RecycleTiles(tiles, 2600.0f));
    EXPECT_EQ(tiles, (std::vector<GameObject*>{start[2], start[0], start[1]}));
    EXPECT_FLOAT_EQ(start[1]->localPosition.y, 5120.0f);
    // Fewer than three tiles cannot make a column.
    std::vector<GameObject*> two{start[0], start[1]};
    EXPECT_FALSE(BackGroundSteps::RecycleTiles(two, 1e9f));
}

}  // namespace
