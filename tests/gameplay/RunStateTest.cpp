// The run-state table and when presses are accepted.
#include "core/TouchPosition.h"
#include "core/DeadType.h"
#include "gameplay/RunFixture.h"

// Adds a StateManager, a TouchController and a watcher to the run fixture. The watcher is given
// two event types, Touched and ChangeState, so a test can count the presses that got through and
// the states that were announced.
class RunStateTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        state = GameObject::Create("StateManager")->AddComponent<StateManager>();
        touch = GameObject::Create("TouchController")->AddComponent<TouchController>();
        watcher = GameObject::Create("w")->AddComponent<EventWatcher>(
            std::vector<GameEventType>{GameEventType::Touched, GameEventType::ChangeState});
        StepFrames(1);  // Start: Init
    }
    StateManager* state = nullptr;
    EventWatcher* watcher = nullptr;
};

// The steps form one chain: each starts in the state the previous one left, so adding or moving a
// row changes what later rows test. InRangedItemCheck_Complete appears twice for that reason, once
// from idle and once from a jump.
TEST_F(RunStateTest, StateTable) {
    auto send = [](GameEventType t) { KpUtil::SendGameEvent(t, nullptr); };
    auto dead = [](DeadType d) { KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, d); };
    EXPECT_EQ(State(), GameState::Init);
    struct Step {
        std::function<void()> act;
        GameState expect;
    } steps[] = {
        {[&] { send(GameEventType::OnClickButton_GameStart); }, GameState::Ready},
        {[&] { send(GameEventType::EndofZoomout); }, GameState::InPlay_Idle},
        {[&] { send(GameEventType::InRangedItemCheck_Complete); }, GameState::InPlay_Idle},  // only from a jump
        {[&] { KpUtil::SendGameEvent_NEW(GameEventType::JumpStart, 1.0f); }, GameState::InPlay_Jumping},
        {[&] { send(GameEventType::InRangedItemCheck_Complete); }, GameState::InPlay_Idle},
        {[&] { dead(DeadType::HittheThorn); }, GameState::InPlay_Idle},
        {[&] { dead(DeadType::DeadZone); }, GameState::InPlay_Idle},
        {[&] { dead(DeadType::ThrowtheSign); }, GameState::InPlay_Jumping},  // thrown off: falls
        {[&] { send(GameEventType::Request_GameOver); }, GameState::GameOver},
        {[&] { send(GameEventType::DeathScene_End); }, GameState::Init},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(State(), steps[i].expect) << "step " << i;
    }
    // The same state twice is announced twice.
    watcher->seen.clear();
    // The run ended in Init and the recorded events were just cleared, so both calls repeat the
    // current state and the count of 2 comes from them alone.
    state->SetState(GameState::Init);
    state->SetState(GameState::Init);
    EXPECT_EQ(watcher->Count(GameEventType::ChangeState), 2u);
}

TEST_F(RunStateTest, PressesOpenOnIdleAndCloseOtherwise) {
    state->SetState(GameState::Ready);
    // A press in Ready is dropped and sends no Touched event.
    touch->Touch_Left();
    EXPECT_EQ(watcher->Count(GameEventType::Touched), 0u);
    state->SetState(GameState::InPlay_Idle);  // from Ready: at once
    EXPECT_TRUE(touch->isEnableTouch());
    touch->Touch_Right();
    EXPECT_EQ(watcher->Count(GameEventType::Touched), 1u);

    state->SetState(GameState::InPlay_Jumping);
    EXPECT_FALSE(touch->isEnableTouch());
    state->SetState(GameState::InPlay_Idle);  // after a landing: two frames later
    EXPECT_FALSE(touch->isEnableTouch());
    // Checking after one frame and again after the second pins the delay to exactly two frames.
    StepFrames(1);
    EXPECT_FALSE(touch->isEnableTouch());
    StepFrames(1);
    EXPECT_TRUE(touch->isEnableTouch());

    // Fatal deaths close input; a fall right after a revive does not.
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::HittheFire);
    EXPECT_FALSE(touch->isEnableTouch());
    KpUtil::SendGameEvent(GameEventType::Resurrection_Character, nullptr);
    EXPECT_TRUE(touch->isEnableTouch());
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::DeadZone);
    EXPECT_TRUE(touch->isEnableTouch());
    touch->Touch_Center();  // the first press ends the revive's grace
    // The same DeadZone event left input open two lines earlier, so the press in between is what
    // makes it fatal to input now.
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::DeadZone);
    EXPECT_FALSE(touch->isEnableTouch());

    // The jetpack's flight ignores presses entirely.
    touch->SetEnableTouch(true);
    // Input was reopened by hand just before, so the press below is lost to the jet block and not
    // to closed input.
    KpUtil::SendGameEvent_NEW(GameEventType::BlockJumpForJet, true);
    const size_t before = watcher->Count(GameEventType::Touched);
    touch->Touch_Left();
    EXPECT_EQ(watcher->Count(GameEventType::Touched), before);
    // Unlike a press made during a jump, a press in jet flight is not even remembered for a later
    // replay.
    EXPECT_FALSE(touch->cached().has_value());
}

TEST_F(RunStateTest, BlockedPressReplaysWithinATenthOfASecond) {
    // Input opens two frames after the landing, so the press is wait + 2 frames old by then. At 60
    // frames a second, 4 / 60 = 0.067 s is inside the 0.1 s limit and 7 / 60 = 0.117 s is outside
    // it.
    for (int wait : {2, 5}) {  // frames in the air after the press: 2 → 0.07 s, 5 → 0.12 s to input
        state->SetState(GameState::InPlay_Jumping);
        watcher->seen.clear();
        touch->Touch_Left();
        ASSERT_EQ(touch->cached(), TouchPosition::Left);
        StepFrames(wait);
        state->SetState(GameState::InPlay_Idle);
        // Four frames cover the two-frame opening delay with room to spare, so a missing Touched
        // event means the press was refused, not late.
        StepFrames(4);
        EXPECT_EQ(watcher->Count(GameEventType::Touched), wait == 2 ? 1u : 0u) << wait << " frames";
        if (wait == 2) EXPECT_FALSE(touch->cached().has_value());  // delivered presses clear it
        else EXPECT_TRUE(touch->cached().has_value());            // too old: kept, never replayed
    }
}

TEST_F(RunStateTest, JetpackBoostKeepsInputClosedUntilItLands) {
    // The table is handed out as const, so the cast is needed to add a boost row to the live data.
    // The row and the used index are set before the run goes idle, since that change starts the
    // boost.
    auto* data = const_cast<TableContext_Data*>(TableManager::Instance()->GetData());
    data->boost_list.push_back({1, "", "", BoostType::JETPACK});
    DataManager::GetData().commonInfo.usedBoostItemIndex = 1;
    EventWatcher* jet =
        GameObject::Create("j")->AddComponent<EventWatcher>(std::vector<GameEventType>{GameEventType::Enable_JetPack});
    state->SetState(GameState::Ready);
    // Going idle from Ready normally opens input at once. With the jetpack boost in use it sends
    // Enable_JetPack instead and input stays closed.
    state->SetState(GameState::InPlay_Idle);
    EXPECT_EQ(jet->Count(GameEventType::Enable_JetPack), 1u);
    EXPECT_FALSE(touch->isEnableTouch());
    // Five frames is longer than the two-frame delay after a landing, so input is being held
    // closed here, not merely opening late.
    StepFrames(5);
    EXPECT_FALSE(touch->isEnableTouch());
}
