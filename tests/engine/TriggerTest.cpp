/*
 * Checks that overlapping trigger volumes report contacts to components on both objects, and that
 * physics steps follow scaled time. Most tests place equal boxes, call the physics step directly
 * and compare the recorded callbacks, so one call stands for one round of contact detection. The
 * timing test goes through whole frames instead and reads the engine's step count.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "engine/World.h"
#include "support/EngineFixture.h"

namespace {

// Records the tag of the other volume, not its own, so each side's log shows whom it touched.
class ContactLog : public Component {
public:
    std::vector<std::string> seen;
    void OnTriggerEnter(TriggerVolume& o) override { seen.push_back("enter:" + o.tag()); }
    void OnTriggerStay(TriggerVolume& o) override { seen.push_back("stay:" + o.tag()); }
    void OnTriggerExit(TriggerVolume& o) override { seen.push_back("exit:" + o.tag()); }
};

// Equal 10-unit boxes overlap when their positions differ by less than 10 on both axes: 5 or 8
// apart touch, 16 or 50 do not.
GameObject* MakeVolume(const char* name, const char* tag, Vec3 pos) {
    GameObject* obj = GameObject::Create(name);
    obj->tag = tag;
    obj->localPosition = pos;
    obj->AddComponent<TriggerVolume>(Vec2{10, 10});
    return obj;
}

using TriggerTest = EngineFixture;

TEST_F(TriggerTest, EnterStayExitReachBothSides) {
    GameObject* a = MakeVolume("a", "Character", {0, 0, 0});
    GameObject* b = MakeVolume("b", "Foothold", {100, 0, 0});
    auto* la = a->AddComponent<ContactLog>();
    auto* lb = b->AddComponent<ContactLog>();
    Physics& physics = Physics::Get();
    physics.Step();
    EXPECT_TRUE(la->seen.empty());
    b->localPosition = {5, 0, 0};
    // The first step after the move gives enter, the second, with nothing moved, gives stay. Each
    // callback needs its own step.
    physics.Step();
    physics.Step();
    b->localPosition = {50, 0, 0};
    physics.Step();
    EXPECT_EQ(la->seen, (std::vector<std::string>{"enter:Foothold", "stay:Foothold", "exit:Foothold"}));
    EXPECT_EQ(lb->seen, (std::vector<std::string>{"enter:Character", "stay:Character", "exit:Character"}));
}

TEST_F(TriggerTest, StepsFollowScaledTimeAndStopAtTimeScaleZero) {
    StepFrames(1, 0.1f);
    // 0.1 s holds six ticks of 1/60 s.
    EXPECT_EQ(Engine::Get().lastPhysicsSteps, 6);  // one step a tick of 1/60 s
    Time::setTimeScale(0.0f);
    StepFrames(3, 0.1f);
    EXPECT_EQ(Engine::Get().lastPhysicsSteps, 0);
    Time::setTimeScale(0.5f);
    StepFrames(1, 0.08f);
    // 0.08 s at half speed is 0.04 s of game time, or 2.4 ticks, so two whole steps run.
    EXPECT_EQ(Engine::Get().lastPhysicsSteps, 2);
}

TEST_F(TriggerTest, DeactivatedVolumeDropsItsContacts) {
    GameObject* a = MakeVolume("a", "Character", {0, 0, 0});
    GameObject* b = MakeVolume("b", "DeadZone", {0, 0, 0});
    auto* la = a->AddComponent<ContactLog>();
    Physics::Get().Step();
    b->SetActive(false);
    Physics::Get().Step();
    b->SetActive(true);
    Physics::Get().Step();
    // Deactivation ends the contact without an exit callback. Coming back counts as a new contact,
    // hence a second enter instead of a stay.
    EXPECT_EQ(la->seen, (std::vector<std::string>{"enter:DeadZone", "enter:DeadZone"}));
}

}  // namespace

namespace {
TEST_F(TriggerTest, ColumnsAndRowsBothFindExactlyTheTouchingPairs) {
    // Volumes spread along y (a column of plates) and along x (a row): only neighbours touch.
    for (bool column : {true, false}) {
        std::vector<ContactLog*> logs;
        for (int i = 0; i < 5; ++i) {
            const float at = static_cast<float>(i) * 8.0f;  // 10-unit boxes 8 apart: neighbours overlap
            GameObject* o = MakeVolume("v", "Foothold", column ? Vec3{0, at, 0} : Vec3{at, 0, 0});
            logs.push_back(o->AddComponent<ContactLog>());
        }
        // A single step can only produce enter events, so the log size equals the number of
        // touching partners: one for the two end boxes, two for those between.
        Physics::Get().Step();
        for (size_t i = 0; i < logs.size(); ++i)
            EXPECT_EQ(logs[i]->seen.size(), (i == 0 || i + 1 == logs.size()) ? 1u : 2u) << column << " " << i;
        // Both layouts start at the origin, so the column must be gone before the row is built, or
        // its boxes would add contacts to the row's counts.
        World::Get().Clear();
        Physics::Get().Reset();
    }
}
}  // namespace
