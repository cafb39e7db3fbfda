/*
 * Drives the background manager by sending game events and stepping frames, then reads its fields
 * to see how stages, camera speed, panel fades and pools answered. Each test starts from the
 * fixture's three-stage table and a freshly built backdrop. Landings pick the stage speed, while a
 * separate watcher records the Next_Stage events that go out. Stage looks are tested by setting
 * the stage number directly and sending the change event, so they don't depend on the rows in the
 * table.
 */
#include "gameplay/BackGroundManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"
#include "core/DeadType.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/RunBackdrop.h"
#include "progress/DataManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

namespace {

// Three stages of ten rows each, at 0.1, 0.2 and 0.3 world units per second.
constexpr const char* kBands = R"({"set_foothold_list": [
  {"stage": 1, "tile_count_min": 1, "tile_count_max": 10, "foothold_gidx": 1, "camera_speed": 0.1},
  {"stage": 2, "tile_count_min": 11, "tile_count_max": 20, "foothold_gidx": 2, "camera_speed": 0.2},
  {"stage": 3, "tile_count_min": 21, "tile_count_max": 30, "foothold_gidx": 3, "camera_speed": 0.3}
]})";

class BackGroundManagerTest : public EngineFixture {
protected:
    // The order matters: player data and tables are in place before the manager exists, and Init
    // runs last, once its camera, its playfield root and the built backdrop are assigned.
    void SetUp() override {
        EngineFixture::SetUp();
        DataManager::ResetForTests();
        DataManager::GetData().commonInfo.isTutorial = false;  // a player past the first run
        TableManager::Instance()->LoadTables("{}", kBands, "{}");
        // These two are static and outlive a test, so a time-up left running by an earlier test
        // would otherwise carry its clock into this one.
        FootholdSpecialTrigger::time = 0.0f;
        BackGroundManager::timeCount = 0.0f;
        playfield = GameObject::Create("Playfield");
        GameObject* camera = GameObject::Create("MovingCamera", playfield);
        m = GameObject::Create("BackGroundManager")->AddComponent<BackGroundManager>();
        m->movingCamera = camera;
        m->playfieldRoot = playfield;
        auto* fever = GameObject::Create("Fever")->AddComponent<FeverCoinController>();
        RunBackdrop::Build(*m, *fever, playfield);
        m->Init();
        // Created after Init and limited to one event type, so Stages() can read every recorded
        // payload as a stage number.
        watcher = GameObject::Create("watcher")->AddComponent<EventWatcher>(
            std::vector<GameEventType>{GameEventType::Next_Stage});
    }
    void Land(int row) { KpUtil::SendGameEvent_NEW(GameEventType::OnGroundedCharacter, int32_t{row}); }
    // Payloads are raw bytes, so the stage is copied out of the first four rather than read
    // through a cast pointer. The result keeps the order of sending.
    std::vector<int> Stages() const {
        std::vector<int> out;
        for (const auto& s : watcher->seen) {
            int32_t v = 0;
            std::memcpy(&v, s.payload.data(), 4);
            out.push_back(v);
        }
        return out;
    }
    GameObject* playfield = nullptr;
    BackGroundManager* m = nullptr;
    EventWatcher* watcher = nullptr;
};

TEST_F(BackGroundManagerTest, AHigherStageShowsTheBannerAndSendsNextStageOnce) {
    EXPECT_FLOAT_EQ(m->cameraSpeed, 0.1f);
    // Row 5 still lies in stage 1 (rows 1 to 10), so no banner appears. Row 11 is the first of
    // stage 2, and row 12 shows that a second landing in the same stage sends nothing more.
    Land(5);
    EXPECT_FALSE(m->nextRoundObj->activeSelf());
    Land(11);
    Land(12);
    EXPECT_EQ(Stages(), std::vector<int>{2});
    EXPECT_TRUE(m->nextRoundObj->activeSelf());
    // The banner waits at the top edge of the playfield view.
    EXPECT_FLOAT_EQ(m->nextRoundObj->localPosition.y, m->CameraY() + 640.0f);
    EXPECT_FLOAT_EQ(m->cameraSpeed, 0.2f);
    Land(3);  // a lower row changes only the speed
    EXPECT_FLOAT_EQ(m->cameraSpeed, 0.1f);
    Land(25);
    // The drop to row 3 left no entry of its own, and the climb to row 25 added just stage 3.
    EXPECT_EQ(Stages(), (std::vector<int>{2, 3}));
    KpUtil::SendGameEvent(GameEventType::CloseNextRound, nullptr);
    EXPECT_FALSE(m->nextRoundObj->activeSelf());
}

TEST_F(BackGroundManagerTest, TimeUpRunsTheCameraAtOnePointThreeUntilTheNextLandingAfterItEnds) {
    FootholdSpecialTrigger::time = 2.0f;  // what a time-up plate does
    BackGroundManager::timeCount = 0.0f;
    m->CameraSpeedRateUp();
    StepFrames(1);
    EXPECT_TRUE(BackGroundManager::isTimeUpActive);
    // Row 12 belongs to stage 2, so the boosted speed is 0.2 × 1.3 = 0.26.
    Land(12);
    EXPECT_FLOAT_EQ(m->cameraSpeed, 0.2f * 1.3f);
    // At 60 frames a second, 125 frames are about 2.08 s, just past the two seconds set above.
    StepFrames(125);  // the two seconds run out
    EXPECT_FALSE(BackGroundManager::isTimeUpActive);
    // The end of the time-up clears the flag but leaves the speed alone; the next landing works it
    // out again, even though row 13 is in the same stage as row 12.
    EXPECT_FLOAT_EQ(m->cameraSpeed, 0.2f * 1.3f);
    Land(13);
    EXPECT_FLOAT_EQ(m->cameraSpeed, 0.2f);
}

TEST_F(BackGroundManagerTest, TheStageLookCrossFadesAndKeepsThePanelsWhenPicturesRunShort) {
    // Stage 2 is even, so panel B receives the new picture while panel A keeps stage 1 and fades
    // out. Decorations go from index 0 to index 1.
    m->currentStage = 2;
    KpUtil::SendGameEvent(GameEventType::ChangeBackGround, nullptr);
    EXPECT_EQ(m->mainTextureB1->texturePath, "textures/bg_stage_2_a.png");
    EXPECT_EQ(m->mainTextureA1->texturePath, "textures/bg_stage_1_a.png");
    // Half a second brings panel B to about half alpha; the 32 frames after that carry the fade
    // past its full second.
    StepFrames(30);
    EXPECT_NEAR(m->widgetMainB->alpha, 0.5f, 0.05f);
    StepFrames(32);
    EXPECT_FLOAT_EQ(m->widgetMainA->alpha, 0.0f);
    EXPECT_FLOAT_EQ(m->widgetMainB->alpha, 1.0f);
    EXPECT_FLOAT_EQ(m->widget_bgObjects[1]->color.a, 1.0f);
    EXPECT_FLOAT_EQ(m->widget_bgObjects[0]->color.a, 0.0f);

    // Four pictures and decorations, stage 6: the decorations go from index 2 to 3, the panels stay.
    m->bgAList.resize(4);
    m->bgBList.resize(4);
    m->widget_bgObjects.resize(4);
    m->currentStage = 6;
    KpUtil::SendGameEvent(GameEventType::ChangeBackGround, nullptr);
    // Checked before any frame runs: the outgoing decoration starts opaque and the incoming one
    // clear. 62 frames later they have swapped, while panel B still shows stage 2.
    EXPECT_FLOAT_EQ(m->widget_bgObjects[2]->color.a, 1.0f);
    EXPECT_FLOAT_EQ(m->widget_bgObjects[3]->color.a, 0.0f);
    StepFrames(62);
    EXPECT_FLOAT_EQ(m->widget_bgObjects[2]->color.a, 0.0f);
    EXPECT_FLOAT_EQ(m->widget_bgObjects[3]->color.a, 1.0f);
    EXPECT_EQ(m->mainTextureB1->texturePath, "textures/bg_stage_2_a.png");
    EXPECT_FLOAT_EQ(m->widgetMainB->alpha, 1.0f);
}

TEST_F(BackGroundManagerTest, CamerasZoomOutTogetherAndTheFarLayerRisesAtHalfPace) {
    Camera* moving = m->movingCamera->GetComponent<Camera>();
    ASSERT_NE(moving, nullptr);
    EXPECT_FLOAT_EQ(moving->orthographicSize, 0.5f);
    // Size 1 reaches 640 units either side of the camera, so size 0.5 reaches 320. At y -320 the
    // lower edge is at -640, the same as for size 1 at y 0, so the zoom opens upwards.
    EXPECT_FLOAT_EQ(m->fixedCamera->localPosition.y, -320.0f);
    KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{GameState::Init, GameState::Ready});
    StepFrames(70);
    EXPECT_FLOAT_EQ(moving->orthographicSize, 1.0f);
    EXPECT_FLOAT_EQ(m->fixedCamera->GetComponent<Camera>()->orthographicSize, 1.0f);
    EXPECT_FLOAT_EQ(m->slowMovingCamera->localPosition.y, 0.0f);
    KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{GameState::Ready, GameState::InPlay_Idle});
    StepFrames(60);
    // One world unit is 640 local units here, so a second at 0.1 gives 64. The slow camera covers
    // half of that, 32, and the fixed one stays put.
    EXPECT_NEAR(m->CameraY(), 64.0f, 1.5f);  // 0.1 world units a second
    EXPECT_NEAR(m->slowMovingCamera->localPosition.y, 32.0f, 1.0f);
    EXPECT_FLOAT_EQ(m->fixedCamera->localPosition.y, 0.0f);
    // A pause holds the camera; death stops it where it is.
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, true);
    const float paused = m->CameraY();
    StepFrames(30);
    EXPECT_FLOAT_EQ(m->CameraY(), paused);
    // The pause is lifted before the death is sent, so the second standstill can only come from
    // the death.
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, false);
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::DeadZone);
    const float dead = m->CameraY();
    StepFrames(30);
    EXPECT_FLOAT_EQ(m->CameraY(), dead);
}

TEST_F(BackGroundManagerTest, HomingPoolsAndTheLoadingOverlayFollowTheirEvents) {
    // The templates have to be registered before Create_CharacterItem, the event on which the
    // pools are filled.
    RegisterHomingEffectTemplates();
    KpUtil::SendGameEvent(GameEventType::Create_CharacterItem, nullptr);
    ASSERT_EQ(m->homingCoins.objects().size(), 100u);
    ASSERT_EQ(m->homingFeverCoins.objects().size(), 100u);
    // Names count from 1 while the list counts from 0, so index 99 is number 100. Unused coins
    // wait at x 2000.
    EXPECT_EQ(m->homingFeverCoins.objects()[99]->name, "homing_fevercoin_100");
    EXPECT_FLOAT_EQ(m->homingCoins.objects()[0]->localPosition.x, 2000.0f);
    // The three floats are a position: the first coin of the pool is taken and its y becomes 20.
    KpUtil::SendGameEvent_NEW(GameEventType::Start_HomingCoin, 10.0f, 20.0f, 0.0f);
    EXPECT_EQ(m->homingCoins.ActiveCount(), 1);
    EXPECT_FLOAT_EQ(m->homingCoins.objects()[0]->localPosition.y, 20.0f);
    KpUtil::SendGameEvent(GameEventType::Create_CharacterItem, nullptr);  // made once
    EXPECT_EQ(m->homingCoins.objects().size(), 100u);

    EXPECT_FALSE(m->LoadingObj->activeSelf());
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, true);
    EXPECT_TRUE(m->LoadingObj->activeSelf());
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, false);
    EXPECT_FALSE(m->LoadingObj->activeSelf());

    m->ActiveMovingCamera(false);
    EXPECT_FALSE(m->movingCamera->activeSelf());
    EXPECT_NE(m->GetAtlas(AtlasName::Common), nullptr);
}

}  // namespace
