/*
 * Plays a real run with its screens on top and checks that pausing and the tutorial act on both.
 * SetUp registers the screens, builds the screen manager and then the run scene on the manager's
 * touch panel, and waits until the lobby is reached. From there a test starts the run, steers it
 * with keys or the tutorial's buttons, and compares camera, character, state and record from frame
 * to frame.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/UITemplate.h"
#include "gameplay/InGameScreens.h"
#include "gameplay/InGameUI_Main.h"
#include "gameplay/InGameUI_Tutorial.h"
#include "gameplay/RunFixture.h"
#include "progress/UIController.h"

namespace {

// The run's screens over a real run: the screen manager, the run scene and the small run tables.
class RunScreensTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        UIController::RegisterScreens();
        RegisterInGameScreens();
        ui = UIController::BuildSceneRoot();
        // The scene takes the manager's panel, so this replaces BuildRun(). Only footholds is
        // looked up afterwards, and touch stays null in these tests.
        RunScene::Build(ui->touchedPanel);
        footholds = World::Get().FindObjectOfType<FootholdController>();
        StepFrames(130);  // the title, then the lobby
    }
    void TearDown() override {
        // The time scale is global: a test that stops while paused would leave the next one
        // frozen.
        Time::setTimeScale(1.0f);
        RunFixture::TearDown();
    }
    void Key(KeyCode k) {
        Input::PushKey(k, true);
        StepFrames(1);
        // The release is only queued here and is taken up by the next frame that is stepped.
        Input::PushKey(k, false);
    }
    template <typename T>
    T* Screen(PrefabName name) {
        GameObject* o = ui->GetObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static float CameraY() { return BackGroundManager::Instance()->CameraY(); }
    // The key of a side whose next foothold is plain wood (the extra footholds of a row are drawn).
    static KeyCode SafeSide() {
        const std::pair<SpawnPosition, KeyCode> sides[] = {
            {SpawnPosition::LEFT, KeyCode::Left}, {SpawnPosition::CENTER, KeyCode::Down}, {SpawnPosition::RIGHT, KeyCode::Right}};
        // For each side, the nearest foothold ahead is the lowest one in range; null entries are
        // skipped. With footholds at 200 and 400 on the left, the one at 200 decides. The first
        // side whose nearest foothold is wood wins, and Left is the fallback when no side
        // qualifies.
        for (const auto& [side, key] : sides) {
            Item_Foothold* next = nullptr;
            for (Item_Foothold* f : FootholdController::InRangedItem)
                if (f && f->GetSpawnPosition() == side && (!next || f->GetLandingPosition().y < next->GetLandingPosition().y))
                    next = f;
            // Relies on the order of the Property values, in which the wood plates come no later
            // than plate_wood6.
            if (next && next->GetFootholdProperty() <= Property::plate_wood6) return key;
        }
        return KeyCode::Left;
    }

    UIController* ui = nullptr;
};

TEST_F(RunScreensTest, PauseFreezesCameraAndFlightAndResumesExactly) {
    StartRun();
    ASSERT_EQ(State(), GameState::InPlay_Idle);
    StepFrames(30);
    // Holds a camera height at this point; the speed is its difference from the height one frame
    // later.
    const float risePerFrame = CameraY();
    StepFrames(1);
    const float speed = CameraY() - risePerFrame;
    ASSERT_GT(speed, 0.0f) << "the camera rises during play";

    // The side has to be plain wood, or the landing could end the run instead of returning to
    // Idle.
    Key(SafeSide());  // a flight begins
    StepFrames(3);
    ASSERT_EQ(State(), GameState::InPlay_Jumping);
    Key(KeyCode::P);
    ASSERT_EQ(Time::timeScale(), 0.0f);
    const float camera = CameraY();
    const Vec3 character = Character()->gameObject().localPosition;
    // Two seconds of frames at time scale 0 must leave position, camera and state exactly as they
    // were, hence the comparison without a tolerance.
    for (int i = 0; i < 120; ++i) StepFrames(1);
    EXPECT_EQ(CameraY(), camera);
    EXPECT_EQ(Character()->gameObject().localPosition, character);
    EXPECT_EQ(State(), GameState::InPlay_Jumping);

    Key(KeyCode::P);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    for (int i = 0; i < 120 && State() != GameState::InPlay_Idle; ++i) StepFrames(1);
    EXPECT_EQ(State(), GameState::InPlay_Idle) << "the flight lands after the pause";
    StepFrames(5);  // back from following the landing to the steady rise
    const float before = CameraY();
    StepFrames(1);
    EXPECT_NEAR(CameraY() - before, speed, speed * 0.01f) << "the rise goes on at the same speed";
    EXPECT_EQ(Screen<InGameUI_Main>(PrefabName::InGameUI_Main)->shownScore(), DataManager::GetData().commonInfo.lastScore);
    EXPECT_GT(DataManager::GetData().commonInfo.lastScore, 0);
}

TEST_F(RunScreensTest, TheTutorialTakesANewPlayerThroughTwoPresses) {
    // Set before StartRun(), since the fixture has switched the tutorial off.
    DataManager::GetData().commonInfo.isTutorial = true;
    StartRun();
    auto* tutorial = Screen<InGameUI_Tutorial>(PrefabName::InGameUI_Tutorial);
    ASSERT_TRUE(tutorial && tutorial->gameObject().activeInHierarchy());
    // The panel is off during the tutorial, so a touch cannot steer past its buttons.
    EXPECT_FALSE(ui->touchedPanel->activeSelf());
    Key(KeyCode::P);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "no pause during the tutorial";

    tutorial->OnClick_Center();  // row 1 stands in the centre
    for (int i = 0; i < 120 && !tutorial->step2Obj->activeSelf(); ++i) StepFrames(1);
    ASSERT_TRUE(tutorial->step2Obj->activeSelf()) << "step 2 once the character has landed";
    EXPECT_EQ(Item_Character::currentGroundedItem, Main(1));

    // The second press ends the tutorial at once: the flag is cleared and the panel is back
    // without another frame.
    tutorial->OnClick_Right();
    EXPECT_FALSE(DataManager::GetData().commonInfo.isTutorial);
    EXPECT_FALSE(tutorial->gameObject().activeInHierarchy());
    EXPECT_TRUE(ui->touchedPanel->activeSelf());
}

}  // namespace
