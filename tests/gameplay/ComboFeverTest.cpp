/*
 * Exercises the combo counter and the fever phase through their controllers, with a watcher
 * recording the events they send. Combo points announce round totals and play sounds; fever points
 * fill a gauge that starts a timed phase with an overlay and falling coins. The fever fixture
 * extends the combo one and adds what the phase needs: an overlay, a character and eight coins.
 * Death, game over and revive arrive as events, and the tests check which state each of them
 * clears.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GameEventSubject.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "gameplay/ComboController.h"
#include "core/DeadType.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_FeverCoin.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/PlayerController.h"
#include "presentation/AccessibilityOptions.h"
#include "progress/DataManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

namespace {

// Reads the first four payload bytes as an integer. A payload that is too short gives 0, so a
// missing value fails the comparison with 7 instead of reading past the end.
int32_t IntAt(const EventWatcher::Seen& s) {
    int32_t v = 0;
    if (s.payload.size() >= 4) std::memcpy(&v, s.payload.data(), 4);
    return v;
}

// For "SFX_22" the payload is a length byte and six characters; an empty payload or a bare length
// gives an empty string.
std::string TextOf(const EventWatcher::Seen& s) {
    // A varint length (short ids: one byte), then the text.
    return s.payload.size() > 1 ? std::string(s.payload.begin() + 1, s.payload.end()) : std::string();
}

// Starts from fresh data and an empty combo, then watches the combo, sound and fever events. Item
// upgrade data is loaded because the length of the fever phase comes from it.
class ComboFeverTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DataManager::ResetForTests();
        TableManager::Instance()->InitItemUpgradeData();
        // The counter is static, so points from an earlier test would shift the tens.
        ComboController::haveComboPoint = 0;
        watcher = GameObject::Create("watcher")
                      ->AddComponent<EventWatcher>(std::vector<GameEventType>{
                          GameEventType::COMBO_ACHIEVED, GameEventType::PlaySound, GameEventType::StopSound,
                          GameEventType::Fever_Start, GameEventType::Fever_End,
                          GameEventType::Update_InGame_FeverTime_Move});
    }
    void TearDown() override {
        // The pointer is static; cleared here, it cannot lead a later test to this test's
        // character.
        PlayerController::charInstanceObj = nullptr;
        EngineFixture::TearDown();
    }
    void State(GameState from, GameState to) {
        KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{from, to});
    }
    // Names of the sounds sent with one event type, in order, so that starts and stops can be
    // checked apart.
    std::vector<std::string> Sounds(GameEventType type) const {
        std::vector<std::string> out;
        for (const auto& s : watcher->seen)
            if (s.type == type) out.push_back(TextOf(s));
        return out;
    }
    EventWatcher* watcher = nullptr;
};

TEST_F(ComboFeverTest, ComboAnnouncesEveryTenthAndSoundsAtFiftyHundredAndHundredFifty) {
    ComboController::Instance();
    auto* grounded = GameObject::Create("foothold")->AddComponent<Item_Foothold>();
    // A recognisable row number, to prove that the announcement carries the row and not the combo
    // total.
    grounded->mData.number = 7;
    Item_Character::currentGroundedItem = grounded;
    for (int i = 1; i <= 200; ++i) ComboController::AddComboPoint(1);
    Item_Character::currentGroundedItem = nullptr;
    // 200 single points pass 20 multiples of ten.
    EXPECT_EQ(watcher->Count(GameEventType::COMBO_ACHIEVED), 20u);
    for (const auto& seen : watcher->seen) {  // the row the character stands on
        if (seen.type == GameEventType::COMBO_ACHIEVED) {
            EXPECT_EQ(IntAt(seen), 7);
        }
    }
    // Three sounds for 50, 100 and 150; the total of 200 is announced but plays none.
    EXPECT_EQ(Sounds(GameEventType::PlaySound), (std::vector<std::string>{"SFX_22", "SFX_22", "SFX_22"}));
    EXPECT_EQ(ComboController::maxComboPoint, 200);

    // 9 then 10 in quick succession: only 10 announces; a total of 0 never does.
    watcher->seen.clear();
    ComboController::ResetCombo();
    // Adding nothing leaves the total at 0, which is also a multiple of ten and has to stay
    // silent.
    ComboController::AddComboPoint(0);
    for (int i = 0; i < 9; ++i) ComboController::AddComboPoint(1);
    EXPECT_EQ(watcher->Count(GameEventType::COMBO_ACHIEVED), 0u);
    ComboController::AddComboPoint(1);
    EXPECT_EQ(watcher->Count(GameEventType::COMBO_ACHIEVED), 1u);
}

TEST_F(ComboFeverTest, ComboIsZeroedByGameOverAndRevive) {
    ComboController::Instance();
    ComboController::AddComboPoint(7);
    State(GameState::InPlay_Idle, GameState::GameOver);
    EXPECT_EQ(ComboController::haveComboPoint, 0);
    // New points are needed here, as otherwise the revive would find the combo already at 0 and
    // prove nothing.
    ComboController::AddComboPoint(3);
    KpUtil::SendGameEvent(GameEventType::Resurrection_Character, nullptr);
    EXPECT_EQ(ComboController::haveComboPoint, 0);
}

// Adds a controller whose gauge is full at 10 points. The coins start inactive, ready to be
// launched, and the game start event goes out last, once the overlay, character and coins are in
// place.
class FeverTest : public ComboFeverTest {
protected:
    void SetUp() override {
        ComboFeverTest::SetUp();
        fever = FeverCoinController::Instance();
        FeverCoinController::ActiveOnPoint = 10;
        overlay = GameObject::Create("overlay");
        fever->BlindObject = overlay;
        character = GameObject::Create("character");
        // The height of 100 is the base from which the coin launch position is checked later.
        character->localPosition = {0, 100, 0};
        PlayerController::charInstanceObj = character;
        for (int i = 0; i < 8; ++i) {
            GameObject* o = GameObject::Create("fevercoin" + std::to_string(i));
            fever->FeverCoinObjs.push_back(o->AddComponent<Item_FeverCoin>());
            o->SetActive(false);
        }
        KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    }
    FeverCoinController* fever = nullptr;
    GameObject* overlay = nullptr;
    GameObject* character = nullptr;
};

TEST_F(FeverTest, WithReducedMotionThePhaseRunsWithoutTheOverlay) {
    AccessibilityOptions::SetReducedMotion(true);
    // Ten single points reach the threshold, so the phase must start as usual even though the
    // overlay stays hidden.
    for (int i = 0; i < 10; ++i) fever->AddFeverPoint(1);
    EXPECT_TRUE(fever->IsFeverTime());
    EXPECT_FALSE(overlay->activeSelf()) << "no full-screen flash";
    EXPECT_EQ(watcher->Count(GameEventType::Fever_Start), 1u);
}

TEST_F(FeverTest, TheTenthPointStartsThePhaseAndAnotherPointRestartsItAtFullLength) {
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(FeverCoinController::ActiveOnDuration, 10.0f);  // FEVER boost at level 1
    for (int i = 0; i < 9; ++i) fever->AddFeverPoint(1);
    EXPECT_FALSE(fever->IsFeverTime());
    fever->AddFeverPoint(1);
    EXPECT_TRUE(fever->IsFeverTime());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(watcher->Count(GameEventType::Fever_Start), 1u);
    EXPECT_EQ(watcher->Count(GameEventType::Update_InGame_FeverTime_Move), 1u);

    StepFrames(120);  // two seconds
    // 120 frames are two of the ten seconds, which leaves 8; the tolerance is slightly more than
    // one frame.
    EXPECT_NEAR(fever->GetRemainTime(), 8.0f, 0.02f);
    fever->AddFeverPoint(1);
    // The time is set back to the full 10 s, not added to the remaining 8, and the restart counts
    // as a second phase.
    EXPECT_FLOAT_EQ(fever->GetRemainTime(), 10.0f);
    EXPECT_EQ(FeverCoinController::feverPhaseCount, 2);

    // Landings during the phase turn the footholds ahead rainbow.
    KpUtil::SendGameEvent_NEW(GameEventType::OnGroundedCharacter, int32_t{5});
    // One move came from the start, one from the restart and one from this landing.
    EXPECT_EQ(watcher->Count(GameEventType::Update_InGame_FeverTime_Move), 3u);

    // Ten seconds are 600 frames; the extra one carries the timer past its end.
    StepFrames(601);  // the phase runs out
    EXPECT_FALSE(fever->IsFeverTime());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(fever->GetFeverPoint(), 0);
    EXPECT_EQ(watcher->Count(GameEventType::Fever_End), 1u);
}

TEST_F(FeverTest, DeathEndsThePhaseAtOnceAndStopsTheFeverMusic) {
    // Ten points in one call fill the gauge just as ten single ones do.
    fever->AddFeverPoint(10);
    StepFrames(30);
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::DeadZone);
    EXPECT_FALSE(fever->IsFeverTime());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(watcher->Count(GameEventType::Fever_End), 1u);
    EXPECT_EQ(Sounds(GameEventType::StopSound), std::vector<std::string>{"BGM_2"});
    // The gauge does not resume after a revive; falling coins can no longer be taken.
    KpUtil::SendGameEvent(GameEventType::Resurrection_Character, nullptr);
    EXPECT_FALSE(fever->IsFeverTime());
    // With isCheck off, a coin that is still in the air gives nothing when touched.
    for (Item_FeverCoin* coin : fever->FeverCoinObjs) EXPECT_FALSE(coin->isCheck);
}

TEST_F(FeverTest, CoinsAreLaunchedInTurnAndTheNinthReusesTheFirst) {
    // A fixed seed makes the random choices of the launches the same on each run.
    Random::InitState(3);
    fever->AddFeverPoint(10);
    std::vector<int> launches;
    // The limit of 600 frames equals the length of one phase, so a controller that launches too
    // slowly fails the comparison instead of looping on.
    for (int frame = 0; frame < 600 && launches.size() < 9; ++frame) {
        const int before = fever->createFeverObjectIndex;
        StepFrames(1);
        // The index names the coin to launch next, so its value before the change is the coin that
        // has just gone.
        if (fever->createFeverObjectIndex != before) launches.push_back(before);
    }
    EXPECT_EQ(launches, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    // The loop stopped on the frame of the ninth launch, so coin 0 is at the very start of its
    // second fall.
    Item_FeverCoin* first = fever->FeverCoinObjs[0];
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_TRUE(first->isCheck);
    // Launched 1200 above the character in one of the three columns, then falling.
    const Vec3 p = first->gameObject().localPosition;
    EXPECT_TRUE(p.x == -240.0f || p.x == 0.0f || p.x == 240.0f);
    // The launch height is 100 + 1200 = 1300; the coin may have dropped by less than 50 since.
    EXPECT_LE(p.y, 100.0f + 1200.0f);
    EXPECT_GT(p.y, 100.0f + 1200.0f - 50.0f);
}

TEST_F(FeverTest, GameOverEndsThePhaseAndClearsThePointsEvenWithoutOne) {
    // Four points stay below the threshold: game over wipes them, but no phase ran, so no end is
    // announced.
    fever->AddFeverPoint(4);
    State(GameState::InPlay_Idle, GameState::GameOver);
    EXPECT_EQ(fever->GetFeverPoint(), 0);
    EXPECT_EQ(watcher->Count(GameEventType::Fever_End), 0u);
    fever->AddFeverPoint(10);
    fever->SetEndFeverTime();
    EXPECT_FALSE(fever->IsFeverTime());
    // The count is still 1 in total, which shows that the earlier game over added none.
    EXPECT_EQ(watcher->Count(GameEventType::Fever_End), 1u);
}

}  // namespace
