/*
 * Checks how pickups lying on footholds are collected and how homing coins fly, by moving a
 * character about and counting the events that come back. The fixture registers the homing
 * templates, a watcher for four event types and a character with a trigger volume, and Pickup()
 * builds a foothold far above that character with one checker on it. A test arms the checker
 * through State(), moves the character or a magnet field onto the pickup and steps the physics
 * directly, or steps whole frames where a timed routine or a flight has to advance. The homing
 * tests use a HomingEffectPool of their own and no foothold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/TriggerVolume.h"
#include "core/DeadType.h"
#include "gameplay/HomingEffectPool.h"
#include "gameplay/InGameEffect_HomingCoin.h"
#include "gameplay/InGameEffect_Homing_FeverCoin.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/PlayerController.h"
#include "gameplay/TriggerChecker.h"
#include "progress/DataManager.h"
#include "support/EngineFixture.h"

namespace {

class PickupsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DataManager::ResetForTests();
        RegisterHomingEffectTemplates();
        watcher = GameObject::Create("watcher")
                      ->AddComponent<EventWatcher>(std::vector<GameEventType>{
                          GameEventType::HittheHomingCoin, GameEventType::Start_HomingCoin,
                          GameEventType::BlockJumpForJet, GameEventType::GetItem_Foothold});
        character = GameObject::Create("character");
        character->tag = "Character";
        character->AddComponent<TriggerVolume>(Vec2{60, 60});
        PlayerController::charInstanceObj = character;
    }
    void TearDown() override {
        // The pointer is static and outlives the test, so it is cleared before the base class
        // tears the engine down.
        PlayerController::charInstanceObj = nullptr;
        EngineFixture::TearDown();
    }
    // The previous state is sent as Invalid whatever really came before, so the tests pin down the
    // reaction to the new state alone.
    void State(GameState to) {
        KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{GameState::Invalid, to});
    }
    // A foothold far from the character carrying one pickup picture with its checker.
    template <typename Checker>
    Checker* Pickup(GameObject*& picture, GameObject* Item_Foothold::*slot) {
        GameObject* f = GameObject::Create("foothold");
        // The character starts at the origin, 1000 units below, so nothing touches until a test
        // moves it.
        f->localPosition = {0, 1000, 0};
        foothold = f->AddComponent<Item_Foothold>();
        picture = GameObject::Create("pickup", f);
        picture->AddComponent<TriggerVolume>(Vec2{50, 50});
        auto* checker = picture->AddComponent<Checker>();
        // The two are linked both ways: the checker reaches its foothold through parentItem, and
        // the foothold reaches the picture through the member that slot points to. The member
        // pointer lets one helper fill jetpackObj, magnetObj or coinObj.
        checker->parentItem = foothold;
        foothold->*slot = picture;
        // Switched on only once both links are set, the parent before its child.
        f->SetActive(true);
        picture->SetActive(true);
        return checker;
    }
    int Coins() const { return DataManager::GetData().commonInfo.GetLastCoin(); }

    EventWatcher* watcher = nullptr;
    GameObject* character = nullptr;
    Item_Foothold* foothold = nullptr;
};

TEST_F(PickupsTest, AJetpackLingeredOnForSeveralStepsIsGivenOnce) {
    GameObject* picture = nullptr;
    auto* jet = Pickup<TriggerChecker_Jetpack>(picture, &Item_Foothold::jetpackObj);
    State(GameState::InPlay_Idle);
    EXPECT_TRUE(jet->isCheck);
    character->localPosition = {0, 1000, 0};
    // The state goes Jumping (the landing) and back to Idle while the character stands on it.
    State(GameState::InPlay_Jumping);
    // Jumping disarms the jetpack checker, unlike the magnet's in the next test, and the return to
    // Idle arms it again while the character is already on the spot.
    EXPECT_FALSE(jet->isCheck);
    State(GameState::InPlay_Idle);
    for (int i = 0; i < 5; ++i) Physics::Get().Step();
    // The block event comes once per physics step while the contact lasts, so 5 steps give 5. The
    // pickup itself has not been given yet, because stepping the physics alone does not run the
    // waiting routine.
    EXPECT_EQ(watcher->Count(GameEventType::BlockJumpForJet), 5u);
    EXPECT_EQ(watcher->Count(GameEventType::GetItem_Foothold), 0u);
    StepFrames(12);  // 0.2 s: the pick-up routine has waited its 0.15 s
    EXPECT_EQ(watcher->Count(GameEventType::GetItem_Foothold), 1u);
    EXPECT_FALSE(picture->activeSelf());
    EXPECT_FALSE(jet->isCheck);
}

TEST_F(PickupsTest, ArmingFollowsTheRunStateAndDeathDisarmsAllButCoins) {
    GameObject* picture = nullptr;
    auto* magnet = Pickup<TriggerChecker_Magnet>(picture, &Item_Foothold::magnetObj);
    EXPECT_FALSE(magnet->isCheck);
    State(GameState::Ready);
    EXPECT_FALSE(magnet->isCheck);
    State(GameState::InPlay_Idle);
    EXPECT_TRUE(magnet->isCheck);
    State(GameState::InPlay_Jumping);  // the idle phase's arming stays
    EXPECT_TRUE(magnet->isCheck);
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::HittheThorn);
    EXPECT_FALSE(magnet->isCheck);
    // The character now overlaps a disarmed checker, and the step must give nothing.
    character->localPosition = {0, 1000, 0};
    Physics::Get().Step();
    EXPECT_EQ(watcher->Count(GameEventType::GetItem_Foothold), 0u);
    State(GameState::InPlay_Idle);
    // The character has not moved since the step that gave nothing, so an overlap that is already
    // there counts once the checker is armed. The second step shows that it counts only once.
    Physics::Get().Step();
    Physics::Get().Step();
    EXPECT_EQ(watcher->Count(GameEventType::GetItem_Foothold), 1u);
}

TEST_F(PickupsTest, ACoinInTheMagnetFieldGivesOneCoinAndOneHomingCoin) {
    GameObject* picture = nullptr;
    // No State() call follows, so the coin is taken without any arming state.
    Pickup<TriggerChecker_Coin>(picture, &Item_Foothold::coinObj);
    character->localPosition = {0, 700, 0};  // the field reaches the coin, the body does not
    GameObject* field = GameObject::Create("magnet", character);
    field->tag = "Magnet_Collider";
    // The field is a child of the character and so centred at y 700. The coin is 300 above that,
    // within half the field's height of 1200 but well beyond the 60 unit body.
    field->AddComponent<TriggerVolume>(Vec2{400, 1200});
    const int before = Coins();
    for (int i = 0; i < 4; ++i) Physics::Get().Step();
    EXPECT_EQ(Coins(), before + 1);
    EXPECT_EQ(watcher->Count(GameEventType::Start_HomingCoin), 1u);
    EXPECT_FALSE(picture->activeSelf());
}

TEST_F(PickupsTest, AHomingCoinFollowsAMovingCharacterAndHitsExactlyOnce) {
    HomingEffectPool pool;
    pool.Create("Prefabs/InGameEffect_Homing_Coin", "homing_coin_{}", 3, nullptr);
    ASSERT_EQ(pool.objects().size(), 3u);
    // Names and unique indices count from 1 while the list counts from 0, so the object at index 2
    // is number 3.
    EXPECT_EQ(pool.objects()[2]->name, "homing_coin_3");
    EXPECT_EQ(pool.objects()[2]->GetComponent<InGameEffect_Homing>()->mInfo.uniqueIndex, 3);
    character->localPosition = {0, 0, 0};
    ASSERT_TRUE(pool.Start({400, 400, 0}));
    GameObject* coin = pool.objects()[0];
    EXPECT_EQ(pool.ActiveCount(), 1);

    StepFrames(6);  // 0.1 s of the 0.4 s flight
    character->localPosition = {-200, 0, 0};
    StepFrames(1);
    // On the line from the start toward where the character is now: y and x move alike.
    const Vec3 p = coin->localPosition;
    // The share of the way flown, read from y, which runs from 400 down to 0. At a share of 0.25
    // the coin would be at y 300 and x 400 - 600 * 0.25 = 250; a coin still heading for the old
    // target would have x equal to y.
    const float share = (400.0f - p.y) / 400.0f;
    EXPECT_GT(share, 0.2f);
    EXPECT_NEAR(p.x, 400.0f + (-200.0f - 400.0f) * share, 0.5f);

    // It reaches the character, touches it and reports once; the end of the flight adds nothing.
    StepFrames(30);
    EXPECT_EQ(watcher->Count(GameEventType::HittheHomingCoin), 1u);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(pool.ActiveCount(), 0);
}

TEST_F(PickupsTest, WithoutATouchTheCoinReportsAtTheEndOfItsFlightAndTheFeverCoinReportsNothing) {
    // With its volume off the character cannot be touched, so only the end of the flight can
    // report.
    character->GetComponent<TriggerVolume>()->SetEnabled(false);
    HomingEffectPool coins, feverCoins;
    coins.Create("Prefabs/InGameEffect_Homing_Coin", "homing_coin_{}", 1, nullptr);
    feverCoins.Create("Prefabs/InGameEffect_Homing_FeverCoin", "homing_fevercoin_{}", 1, nullptr);
    FeverCoinController::UIPos = {-250, 560, 0};
    // The target is the sum of both positions, (-250, 560 + 1000), which is where the 1560 below
    // comes from.
    FeverCoinController::UICameraPos = {0, 1000, 0};
    ASSERT_TRUE(coins.Start({300, 0, 0}));
    ASSERT_TRUE(feverCoins.Start({0, 0, 0}));
    EXPECT_FALSE(coins.Start({0, 0, 0}));  // all in use: nothing happens
    // 23 frames are about 0.383 s, just short of the 0.4 s flight, so the coin has not reported
    // yet.
    StepFrames(23);
    EXPECT_EQ(watcher->Count(GameEventType::HittheHomingCoin), 0u);
    // Close to the gauge (its screen point seen from the playfield camera), on the line to it.
    const Vec3 last = feverCoins.objects()[0]->localPosition;
    EXPECT_GT(last.y, 1560.0f * 0.85f);
    // The flight started at the origin, so on a straight line x / y stays equal to the target's
    // own ratio.
    EXPECT_NEAR(last.x / last.y, -250.0f / 1560.0f, 1e-3f);
    // 26 frames in all, about 0.433 s, take both flights past their end. Two effects finish but
    // one event is counted, the plain coin's.
    StepFrames(3);
    EXPECT_EQ(watcher->Count(GameEventType::HittheHomingCoin), 1u);
    EXPECT_EQ(coins.ActiveCount(), 0);
    EXPECT_EQ(feverCoins.ActiveCount(), 0);
}

}  // namespace
