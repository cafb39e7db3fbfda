// Row drawing, reach, revive footholds and automatic-jump targets on the fixture's tables.
#include <algorithm>
#include <set>

#include "gameplay/NextCreateFoothold_GorupInfo.h"
#include "gameplay/RunFixture.h"

namespace {
std::vector<Item_Foothold*> RowOf(const FootholdController& c, int row) {
    std::vector<Item_Foothold*> out;
    for (auto* pool : {&c.footholdItems, &c.prefareItems_2nd, &c.prefareItems_3rd})
        for (Item_Foothold* f : *pool)
            if (f->gameObject().activeSelf() && f->GetNumber() == row) out.push_back(f);
    return out;
}
}  // namespace

TEST(GroupSequence, ContinuesWithinAGroupAndRestartsOnChange) {
    NextCreateFoothold_GorupInfo g;
    EXPECT_EQ(g.GetInnerFootHoldNumber(1), 1);
    g.nexInnerFootgoldNumber = 2;
    EXPECT_EQ(g.GetInnerFootHoldNumber(1), 2);
    EXPECT_EQ(g.GetInnerFootHoldNumber(2), 1);  // a new group starts over
    g.nexInnerFootgoldNumber = 5;
    g.Init();
    EXPECT_EQ(g.GetInnerFootHoldNumber(2), 1);  // a new layout too
}

class FootholdControllerTest : public RunFixture {};

TEST_F(FootholdControllerTest, FirstLayoutDrawsRowsFromTheTables) {
    BuildRun();
    ASSERT_EQ(footholds->footholdItems.size(), 60u);
    EXPECT_EQ(footholds->currentCreateItemNumber, 60);
    Item_Foothold* start = Main(0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetLandingPosition().y, RunScene::kStartY);
    EXPECT_TRUE(start->mStateInfo.isGroundedCharacter);  // the start plate is where the character stands

    for (int row = 1; row <= 20; ++row) {
        const auto footholdsOfRow = RowOf(*footholds, row);
        ASSERT_EQ(footholdsOfRow.size(), 3u) << "row " << row;  // 100 % second and third
        std::set<SpawnPosition> sides;
        for (Item_Foothold* f : footholdsOfRow) {
            sides.insert(f->GetSpawnPosition());
            EXPECT_EQ(f->GetLandingPosition().y, footholdsOfRow[0]->GetLandingPosition().y);
        }
        EXPECT_EQ(sides.size(), 3u) << "row " << row << ": a side was taken twice";
        // Sequence 1, 2, 1, 2 … of group 1: centre, left.
        EXPECT_EQ(Main(row)->GetSpawnPosition(), row % 2 ? SpawnPosition::CENTER : SpawnPosition::LEFT);
        const float gap = Main(row)->GetLandingPosition().y - Main(row - 1)->GetLandingPosition().y;
        EXPECT_GE(gap, 150.0f);
        EXPECT_LE(gap, 250.0f);
    }
    // Group 2 starts its sequence at 1 on row 21: five thorn rows, then plain wood.
    for (int row = 21; row <= 25; ++row) EXPECT_EQ(Main(row)->GetFootholdProperty(), Property::plate_thorn);
    EXPECT_EQ(Main(26)->GetFootholdProperty(), Property::plate_wood3);
    EXPECT_EQ(Main(27)->GetFootholdProperty(), Property::plate_thorn);
    EXPECT_EQ(RowOf(*footholds, 21).size(), 1u);  // 0 % draws no extra footholds
}

TEST_F(FootholdControllerTest, RecyclingMakesTheNextRowOnTop) {
    BuildRun();
    Item_Foothold* bottom = Main(0);
    const float top = Main(59)->GetLandingPosition().y;
    KpUtil::SendGameEvent_NEW(GameEventType::IntoDeadZone_Foothold, false, false,
                              int32_t{bottom->mStateInfo.itemUniqueIndex});
    EXPECT_EQ(bottom->GetNumber(), 60);
    EXPECT_EQ(bottom->GetLandingPosition().y, top + 200.0f);  // group 3: 200 above
    EXPECT_EQ(footholds->currentCreateItemNumber, 61);

    Item_Foothold* second = RowOf(*footholds, 1)[1];
    ASSERT_TRUE(second->mStateInfo.isSecondItem);
    KpUtil::SendGameEvent_NEW(GameEventType::IntoDeadZone_Foothold, true, false,
                              int32_t{second->mStateInfo.itemUniqueIndex});
    EXPECT_FALSE(second->mStateInfo.isSecondItem_Active);
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_EQ(second->gameObject().localPosition.x, FootholdController::kParkX);
}

TEST_F(FootholdControllerTest, ReachIsTheHeightWindowAboveTheGroundedRow) {
    BuildRun();
    // From the start: exactly row 1's three footholds lie within 300 above the character.
    ASSERT_EQ(FootholdController::InRangedItem.size(), 3u);
    for (Item_Foothold* f : FootholdController::InRangedItem) EXPECT_EQ(f->GetNumber(), 1);

    // Nothing at or below the grounded row is in reach, however high it stands.
    footholds->CheckInRangedItem(1);
    EXPECT_TRUE(FootholdController::InRangedItem.empty());

    // Lift the character to just below row 2: row 1 drops out of the window, row 2 comes in.
    const float y = Main(2)->GetLandingPosition().y - 1.0f;
    Character()->gameObject().localPosition.y = y;
    footholds->CheckInRangedItem(0);
    ASSERT_FALSE(FootholdController::InRangedItem.empty());
    for (Item_Foothold* f : FootholdController::InRangedItem) {
        EXPECT_GE(f->GetNumber(), 2);
        EXPECT_GT(f->GetLandingPosition().y, y);
        EXPECT_LE(f->GetLandingPosition().y, y + 300.0f);
    }
}

TEST_F(FootholdControllerTest, ReviveFootholdIsTheNextPlainPlateOrNone) {
    BuildRun();
    footholds->CheckReviveFoothold(0);
    EXPECT_EQ(FootholdController::reviveFootholdItem, Main(1));
    footholds->CheckReviveFoothold(20);  // rows 21-25 are thorns: the wood of row 26
    EXPECT_EQ(FootholdController::reviveFootholdItem, Main(26));
    footholds->CheckReviveFoothold(41);  // only springs above, up to the last row laid out
    EXPECT_EQ(FootholdController::reviveFootholdItem, nullptr);
    footholds->CheckReviveFoothold(-1);
    EXPECT_EQ(FootholdController::reviveFootholdItem, nullptr);
}

TEST_F(FootholdControllerTest, AutomaticJumpTargets) {
    BuildRun();
    EventWatcher* watcher = GameObject::Create("w")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::JumpStart, GameEventType::Auto_Jump});
    auto groundOn = [&](int row) {
        for (Item_Foothold* f : footholds->footholdItems) f->mStateInfo.isGroundedCharacter = f->GetNumber() == row;
        Character()->gameObject().localPosition = Main(row)->GetLandingPosition() - Vec3{0, 27, 0};
        Item_Character::currentGroundedItem = Main(row);
    };
    struct Case {
        int from, pass, expect;  // expect -1: no launch
    } cases[] = {
        {0, 5, 5},    // the ideal row
        {20, 5, 26},  // row 25 is a thorn: one row further
        {19, 2, 20},  // five thorn rows: the highest safe plate below them
        {20, 1, -1},  // thorns all the way: stays
    };
    for (const Case& c : cases) {
        groundOn(c.from);
        watcher->seen.clear();
        footholds->CheckAutoJump(c.pass, Item_Character::JumpType::Spring);
        if (c.expect < 0) {
            EXPECT_EQ(watcher->Count(GameEventType::JumpStart), 0u);
            ASSERT_EQ(watcher->Count(GameEventType::Auto_Jump), 1u);  // input reopens
            EXPECT_EQ(watcher->seen[0].payload[0], 0);
        } else {
            EXPECT_EQ(Item_Character::currentGroundedItem, Main(c.expect)) << "from row " << c.from;
            EXPECT_EQ(watcher->Count(GameEventType::JumpStart), 1u);
            EXPECT_EQ(footholds->currentNumber, c.from);
        }
    }
}
