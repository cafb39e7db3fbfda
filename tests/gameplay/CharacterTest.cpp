// The character's flights, landings and sticky plates in the full run scene.
#include "core/DeadType.h"
#include "gameplay/RunFixture.h"

class CharacterTest : public RunFixture {};

TEST_F(CharacterTest, BallisticArcWithTheDefaults) {
    BuildRun();
    Item_Character* c = Character();
    ASSERT_TRUE(c);
    c->ResetPosition({0, 0, 0});  // pivot at -27
    EventWatcher* w = GameObject::Create("w")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::PlaySound, GameEventType::JumpStart});
    c->Jump(Item_Character::JumpType::Normal, TouchPosition::Right, 240.0f, {}, nullptr);  // into the void
    // g = 2h/T² = 15000, V = √(2gh) = 3000: y(t) = -27 + 3000 t - 7500 t².
    StepFrames(6);  // t = 0.1 s
    EXPECT_NEAR(c->gameObject().localPosition.y, -27.0f + 300.0f - 75.0f, 0.5f);
    StepFrames(6);  // the apex after 0.2 s
    EXPECT_NEAR(c->gameObject().localPosition.y, -27.0f + 300.0f, 0.5f);
    // The later root of the arc through 27 below the apex height: F = (6000 + 1800) / 30000 = 0.26 s;
    // the first frame past it snaps to the end (x of the pressed column) and the fall begins.
    StepFrames(4);
    EXPECT_NEAR(c->gameObject().localPosition.x, 240.0f, 0.01f);
    EXPECT_NEAR(c->gameObject().localPosition.y, 246.0f - 32.0f, 0.01f);
    EXPECT_EQ(c->currentAction(), Item_Character::CharacterActionType::FALL);
    bool fell = false;
    for (const auto& s : w->seen)
        if (s.type == GameEventType::PlaySound && std::string(s.payload.begin() + 1, s.payload.end()) == "SFX_13")
            fell = true;
    EXPECT_TRUE(fell);
    const float y = c->gameObject().localPosition.y;
    StepFrames(1);
    EXPECT_FLOAT_EQ(c->gameObject().localPosition.y, y - 32.0f);  // 0.05 world units a frame
}

TEST_F(CharacterTest, TargetAboveTheApexSnapsAfterTheRise) {
    BuildRun();
    Item_Character* c = Character();
    c->ResetPosition({0, 0, 0});
    Item_Foothold* target = Main(1);
    target->gameObject().localPosition = {0, 400, 0};
    c->Jump(Item_Character::JumpType::Normal, TouchPosition::Center, 0, target->GetLandingPosition(), target);
    StepFrames(12);  // F = V / g = 0.2 s
    EXPECT_NEAR(c->gameObject().localPosition.y, 373.0f, 0.01f);
    EXPECT_EQ(Item_Character::currentGroundedItem, target);
    EXPECT_TRUE(target->mStateInfo.isGroundedCharacter);
}

TEST_F(CharacterTest, AutomaticFlightTakesTimeInProportionToItsLength) {
    BuildRun();
    Item_Character* c = Character();
    auto framesFor = [&](float distance) {
        BackGroundManager::Instance()->Init();  // the flight's camera follow is undone
        c->ResetPosition({0, 0, 0});
        Item_Foothold* target = Main(5);
        target->gameObject().localPosition = {0, distance, 0};  // the flight ends 27 lower: D = distance
        c->Jump(Item_Character::JumpType::Spring, TouchPosition::Center, 0, target->GetLandingPosition(), target);
        int frames = 0;
        while (c->IsMoving() && frames < 1000) {
            StepFrames(1);
            ++frames;
        }
        return frames;
    };
    const float R = c->ReferenceDistance();
    EXPECT_NEAR(R, 566.04f, 0.01f);
    const int one = framesFor(R);
    const int two = framesFor(2.0f * R);
    EXPECT_NEAR(one, 66, 1);  // 0.2 × 5.5 s
    EXPECT_NEAR(two, 2 * one, 1);
}

TEST_F(CharacterTest, StickyPlateNeedsTheEscapeCountOfTaps) {
    BuildRun();
    Item_Character* c = Character();
    EventWatcher* w = GameObject::Create("w")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::JumpStart, GameEventType::Sticky_Jumped});
    for (int count : {2, 3}) {
        c->stickyEscapeCount = count;
        c->isStickyFoothold = true;
        c->stickyFoothold_originPos = c->gameObject().localPosition;
        w->seen.clear();
        for (int tap = 1; tap < count; ++tap) {
            c->Jump(Item_Character::JumpType::Normal, TouchPosition::Left, -240, {}, nullptr);
            StepFrames(15);  // the hop is back down
        }
        EXPECT_EQ(w->Count(GameEventType::Sticky_Jumped), static_cast<size_t>(count - 1));
        EXPECT_EQ(w->Count(GameEventType::JumpStart), 0u);
        c->Jump(Item_Character::JumpType::Normal, TouchPosition::Left, -240, {}, nullptr);
        EXPECT_EQ(w->Count(GameEventType::JumpStart), 1u) << count << " taps";
        EXPECT_EQ(c->stickyCheckCount, 0);
        c->ResetPosition({0, 0, 0});
    }
    // A jetpack taken on the goo escapes at once.
    c->isStickyFoothold = true;
    Item_Character::JetPackGetCheck = true;
    w->seen.clear();
    c->Jump(Item_Character::JumpType::Normal, TouchPosition::Left, -240, {}, nullptr);
    EXPECT_EQ(w->Count(GameEventType::JumpStart), 1u);
    Item_Character::JetPackGetCheck = false;
}

TEST_F(CharacterTest, ARunClimbsAndTheCameraLeavesAStillCharacterToTheDeadZone) {
    BuildRun();
    StartRun();
    ASSERT_EQ(State(), GameState::InPlay_Idle);
    EventWatcher* w = GameObject::Create("w")->AddComponent<EventWatcher>(std::vector<GameEventType>{
        GameEventType::OnGroundedCharacter, GameEventType::Dead_Character});
    touch->Touch_Center();  // row 1 is in the centre
    StepFrames(30);
    ASSERT_EQ(w->Count(GameEventType::OnGroundedCharacter), 1u);
    EXPECT_EQ(IntAt(w->seen[0]), 1);
    EXPECT_EQ(DataManager::GetData().commonInfo.lastScore, 1);  // 1 × stage 1
    // Standing still: the camera rises at 0.1 world units a second until the character is below it.
    StepFrames(60 * 20);
    ASSERT_EQ(w->Count(GameEventType::Dead_Character), 1u);
    EXPECT_EQ(IntAt(w->seen.back()), static_cast<int>(DeadType::DeadZone));
}

// A revive puts the character on the revive foothold with its pickup taken once, whichever of the
// two hears the revive first (a recycled foothold registers again, after the character).
TEST_F(CharacterTest, ARevivesFootholdPickupIsTakenOnceWhoeverHearsTheReviveFirst) {
    for (auto& row : TableManager::Instance()->data_table->foothold_list)
        if (row.gidx == 1) row.respawn_item_type = RespawnItemType::COIN;
    BuildRun();
    StartRun();
    for (bool footholdAfterCharacter : {false, true}) {
        footholds->CheckReviveFoothold(0);  // the plain plate after the start plate, with its coin
        Item_Foothold* revive = Item_Character::reviveFootholdItem;
        ASSERT_NE(revive, nullptr);
        revive->CheckRespawnItem(RespawnItemType::COIN);
        if (footholdAfterCharacter) {  // as after the first 60 rows: it hears after the character
            revive->gameObject().SetActive(false);
            revive->gameObject().SetActive(true);
        }
        const int coins = DataManager::GetData().commonInfo.GetLastCoin();
        KpUtil::SendGameEvent(GameEventType::Resurrection_Character, nullptr);
        EXPECT_EQ(DataManager::GetData().commonInfo.GetLastCoin(), coins + 1) << footholdAfterCharacter;
        EXPECT_EQ(revive->ShownItem(), RespawnItemType::NONE) << footholdAfterCharacter;
        EXPECT_TRUE(revive->mStateInfo.isGroundedCharacter) << footholdAfterCharacter;
        EXPECT_EQ(Item_Character::currentGroundedItem, revive);
        StepFrames(5);
    }
}

// A first run's tutorial: the camera waits for its first press however long the player reads.
TEST_F(CharacterTest, TheCameraWaitsForTheTutorialsFirstPress) {
    DataManager::GetData().commonInfo.isTutorial = true;
    BuildRun();
    StartRun();
    ASSERT_EQ(State(), GameState::InPlay_Idle);
    auto* camera = World::Get().FindObjectOfType<BackGroundManager>();
    ASSERT_NE(camera, nullptr);
    EventWatcher* w = GameObject::Create("w")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::Dead_Character});
    const float y0 = camera->CameraY();
    StepFrames(60 * 30);  // half a minute reading the first step
    EXPECT_EQ(w->Count(GameEventType::Dead_Character), 0u);
    EXPECT_FLOAT_EQ(camera->CameraY(), y0);
    KpUtil::SendGameEvent_NEW(GameEventType::Touched, TouchPosition::Center, int32_t{0});  // the step's press
    StepFrames(60);
    EXPECT_GT(camera->CameraY(), y0) << "the steady rise starts with the press";
}
