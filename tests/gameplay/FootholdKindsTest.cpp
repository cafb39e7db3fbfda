// The timers of the dangerous kinds, on a lone foothold built from the run's template.
#include "engine/Resources.h"
#include "core/DeadType.h"
#include "gameplay/RunTemplates.h"
#include "gameplay/RunFixture.h"

class FootholdKindsTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        RunTemplates::Register();
        state = GameObject::Create("StateManager")->AddComponent<StateManager>();
        watcher = GameObject::Create("w")->AddComponent<EventWatcher>(
            std::vector<GameEventType>{GameEventType::Dead_Character});
        StepFrames(1);
    }
    // A foothold of one kind, shown, with the run in InPlay_Idle and the character standing on it.
    Item_Foothold* Plate(Property kind) {
        // The description passed to SetItem holds a pointer to node, so node is a fixture member
        // that outlives this call. Changing its kind later also changes what an earlier plate's
        // description points at.
        node.fh_property = kind;
        GameObject* o = Resources::Instantiate("Prefabs/Item_Foothold");
        o->SetActive(true);
        auto* f = o->GetComponent<Item_Foothold>();
        FootHold_Info info;
        info.number = 5;
        info.firstTableInfo = &node;
        f->SetItem(info);
        return f;
    }
    void StandOn(Item_Foothold* f) {
        GameObject* stand = GameObject::Create("stand");
        f->SetGrounded(*stand);
        state->SetState(GameState::InPlay_Idle);
    }
    // A foothold carries triggers for several kinds and hides those that do not match its own. The
    // active one is therefore the trigger of the current kind, and null means that none is shown.
    FootholdSpecialTrigger* TriggerOf(Item_Foothold* f) {
        for (FootholdSpecialTrigger* t : f->Triggers())
            if (t->gameObject().activeInHierarchy()) return t;
        return nullptr;
    }
    std::vector<DeadType> Deaths() const {
        std::vector<DeadType> out;
        // The cast needs no check of the event type, since the watcher listens to Dead_Character
        // alone.
        for (const auto& s : watcher->seen) out.push_back(static_cast<DeadType>(IntAt(s)));
        return out;
    }

    FootHold_Node node;
    StateManager* state = nullptr;
    EventWatcher* watcher = nullptr;
};

TEST_F(FootholdKindsTest, BrokenWoodThrowsOffAfterHalfASecondUnlessLeft) {
    Item_Foothold* f = Plate(Property::plate_brokenwood);
    StandOn(f);
    StepFrames(25);  // 0.42 s
    KpUtil::SendGameEvent_NEW(GameEventType::Touched, TouchPosition::Left, -240.0f);  // leaves in time
    StepFrames(30);
    EXPECT_TRUE(watcher->seen.empty());

    // Landing again must count from zero. 28 frames are 0.47 s and 34 are 0.57 s, so the break
    // falls between the two checks; had the first 25 frames been kept, the plate would break about
    // 5 frames in.
    StandOn(f);
    StepFrames(28);
    EXPECT_TRUE(watcher->seen.empty());
    StepFrames(6);  // past 0.5 s (the first physics step starts the count)
    EXPECT_EQ(Deaths(), std::vector<DeadType>{DeadType::ThrowtheBrokenWood});
    EXPECT_EQ(State(), GameState::InPlay_Jumping);  // thrown off, falling
    const FootholdSpecialTrigger* t = TriggerOf(f);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->valueObjs[0]->activeSelf());
    EXPECT_TRUE(t->valueObjs[1]->activeSelf());  // broken
}

TEST_F(FootholdKindsTest, FireBurnsAndGoesOutEveryThreeTenths) {
    Item_Foothold* f = Plate(Property::plate_fire);
    FootholdSpecialTrigger* t = TriggerOf(f);
    ASSERT_TRUE(t);
    std::vector<int> changes;
    bool last = t->isFireOn;
    for (int frame = 1; frame <= 120; ++frame) {
        StepFrames(1);
        if (t->isFireOn != last) changes.push_back(frame);
        last = t->isFireOn;
    }
    ASSERT_GE(changes.size(), 4u);
    // 0.3 s times 60 frames is 18. The loop starts at 2, so the interval between the first two
    // changes is not measured, and the four changes required above leave at least two intervals to
    // compare.
    for (size_t i = 2; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 18, 1);  // 0.3 s at 60 fps

    // Standing on it while it is out is safe; it kills once it lights.
    while (t->isFireOn) StepFrames(1);
    // The wait above ends on the frame the fire goes out, so nearly the whole 18-frame dark phase
    // is still ahead and the two frames below stay inside it.
    StandOn(f);
    StepFrames(2);
    EXPECT_TRUE(watcher->seen.empty());
    while (!t->isFireOn) StepFrames(1);
    StepFrames(2);
    EXPECT_EQ(Deaths(), std::vector<DeadType>{DeadType::HittheFire});
    // 40 frames cover two whole phases of 18, so the fire goes out and lights again under the
    // character without a second death.
    StepFrames(40);
    EXPECT_EQ(watcher->seen.size(), 1u);  // one death: the shared check is closed
}

TEST_F(FootholdKindsTest, SignIsDangerousForOneSecondThenSafeForTwo) {
    Item_Foothold* f = Plate(Property::plate_sign);
    FootholdSpecialTrigger* t = TriggerOf(f);
    ASSERT_TRUE(t);
    StepFrames(1);
    EXPECT_TRUE(t->SignDangerous());  // a fresh plate is dangerous after its first frame
    StepFrames(59);
    EXPECT_TRUE(t->SignDangerous());
    StepFrames(2);
    EXPECT_FALSE(t->SignDangerous());
    // Frames so far: 1 + 59 = 60 dangerous, 62 safe, and now 179, just short of the 180 where one
    // second of danger and two of safety end. The five frames after the landing cross that edge.
    StepFrames(117);
    EXPECT_FALSE(t->SignDangerous());
    StandOn(f);  // safe while the phase lasts
    StepFrames(1);
    EXPECT_TRUE(watcher->seen.empty());
    StepFrames(4);
    EXPECT_TRUE(t->SignDangerous());
    EXPECT_EQ(Deaths(), std::vector<DeadType>{DeadType::ThrowtheSign});
}

TEST_F(FootholdKindsTest, ThornKillsTheCharacterThatLands) {
    Item_Foothold* f = Plate(Property::plate_thorn);
    GameObject* c = Resources::Instantiate("Prefabs/Item_Character");
    c->localPosition = f->GetLandingPosition() - Vec3{0, 27, 0};
    // StandOn is not used here because it would enter InPlay_Idle at once, and the test needs
    // frames with the character grounded before that state.
    f->SetGrounded(*c);
    StepFrames(3);
    EXPECT_TRUE(watcher->seen.empty());  // not in InPlay_Idle yet
    state->SetState(GameState::InPlay_Idle);
    StepFrames(2);
    EXPECT_EQ(Deaths(), std::vector<DeadType>{DeadType::HittheThorn});
}

TEST_F(FootholdKindsTest, TimeUpSetsTheSpeedUpLengthByTheBoost) {
    Item_Foothold* f = Plate(Property::plate_timeup);
    StandOn(f);
    StepFrames(2);
    const int level = DataManager::GetData().commonInfo.GetItemLevel(6);
    // The boost's table value at the player's level is taken off 12 seconds: a value of 2 would
    // give 10.
    EXPECT_FLOAT_EQ(FootholdSpecialTrigger::time,
                    12.0f - static_cast<float>(TableManager::Instance()->GetItemUpgradeValue(6, level)));
    EXPECT_FALSE(FootholdSpecialTrigger::isChecking);
}

TEST_F(FootholdKindsTest, ANewDescriptionForgetsWhoStoodThere) {
    Item_Foothold* f = Plate(Property::plate_wood1);
    StandOn(f);  // every trigger, hidden ones too, hears of the landing
    // Leaving InPlay_Idle keeps the plate from being judged while it changes from wood to fire.
    state->SetState(GameState::InPlay_Jumping);
    node.fh_property = Property::plate_fire;
    FootHold_Info info;
    info.number = 9;
    info.firstTableInfo = &node;
    f->SetItem(info);
    state->SetState(GameState::InPlay_Idle);
    // 60 frames span more than three fire phases of 18, so the fire is lit at some point, and a
    // landing remembered from the wood plate would show up as a death.
    StepFrames(60);
    EXPECT_TRUE(watcher->seen.empty());
}
