/*
 * Gives tests a complete run scene whose layout they can predict. SetUp loads the tables below and
 * puts the record and the statics into a known starting state, then BuildRun() creates the scene
 * and finds its controllers, and StartRun() takes it from the lobby into play. The helpers read
 * that scene: Main() looks up a foothold by row, State() asks the state manager, and IntAt()
 * decodes numbers from recorded events. BuildRun(), or a build by the derived fixture, has to come
 * before anything that uses the footholds pointer.
 */
#pragma once
// A run scene on small tables whose rows are known: rows 1-20 (group 1) always get a second and
// a third foothold, the main one alternating centre and left; rows 21-40 (group 2) are thorn rows
// with a plain plate every sixth row; rows 41 on (group 3) are springs on the right.
#include <cstring>
#include <string>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FootholdController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/PlayerController.h"
#include "gameplay/RunScene.h"
#include "gameplay/StateManager.h"
#include "gameplay/TouchController.h"
#include "progress/DataManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

// Percentages of 100 and 0 leave no chance in whether a row gets extra footholds, but which side
// they take is still drawn among equal rarities. Groups 2 and 3 have no rows in the second and
// third lists because their percentages are 0. In those groups dist_min equals dist_max, so the
// rows stand exactly 200 apart, while in group 1 the distance varies between 150 and 250. The
// stages differ in camera_speed, so a change of stage can be seen in the camera.
inline constexpr const char* kRunTable = R"({
  "set_foothold_list": [
    {"stage": 1, "tile_count_min": 1, "tile_count_max": 20, "foothold_gidx": 1, "next_fh2_percent": 100, "next_fh3_percent": 100, "camera_speed": 0.1},
    {"stage": 2, "tile_count_min": 21, "tile_count_max": 40, "foothold_gidx": 2, "next_fh2_percent": 0, "next_fh3_percent": 0, "camera_speed": 0.2},
    {"stage": 3, "tile_count_min": 41, "tile_count_max": 60, "foothold_gidx": 3, "next_fh2_percent": 0, "next_fh3_percent": 0, "camera_speed": 0.3}
  ],
  "foothold_list": [
    {"index": 1, "gidx": 1, "foothold_num": 1, "rarity": 1, "dist_min": 150, "dist_max": 250, "fh_property": "plate_wood1", "spawn_pos": "CENTER"},
    {"index": 2, "gidx": 1, "foothold_num": 2, "rarity": 1, "dist_min": 150, "dist_max": 250, "fh_property": "plate_wood1", "spawn_pos": "LEFT"},
    {"index": 3, "gidx": 2, "foothold_num": 1, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_thorn", "spawn_pos": "RIGHT"},
    {"index": 4, "gidx": 2, "foothold_num": 2, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_thorn", "spawn_pos": "RIGHT"},
    {"index": 5, "gidx": 2, "foothold_num": 3, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_thorn", "spawn_pos": "RIGHT"},
    {"index": 6, "gidx": 2, "foothold_num": 4, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_thorn", "spawn_pos": "RIGHT"},
    {"index": 7, "gidx": 2, "foothold_num": 5, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_thorn", "spawn_pos": "RIGHT"},
    {"index": 8, "gidx": 2, "foothold_num": 6, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_wood3", "spawn_pos": "CENTER"},
    {"index": 9, "gidx": 3, "foothold_num": 1, "rarity": 1, "dist_min": 200, "dist_max": 200, "fh_property": "plate_spring", "spawn_pos": "RIGHT"}
  ],
  "foothold_list_2nd": [
    {"index": 1, "gidx": 1, "rarity": 1, "fh_property": "plate_wood2", "spawn_pos": "LEFT"},
    {"index": 2, "gidx": 1, "rarity": 1, "fh_property": "plate_wood2", "spawn_pos": "RIGHT"},
    {"index": 3, "gidx": 1, "rarity": 1, "fh_property": "plate_wood2", "spawn_pos": "CENTER"}
  ],
  "foothold_list_3rd": [
    {"index": 1, "gidx": 1, "rarity": 1, "fh_property": "plate_thorn", "spawn_pos": "LEFT"},
    {"index": 2, "gidx": 1, "rarity": 1, "fh_property": "plate_thorn", "spawn_pos": "RIGHT"},
    {"index": 3, "gidx": 1, "rarity": 1, "fh_property": "plate_thorn", "spawn_pos": "CENTER"}
  ]
})";

class RunFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        DataManager::ResetForTests();
        // The run table is the only one with content; the other two are empty JSON objects.
        GameObject::Create("TableManager")->AddComponent<TableManager>()->LoadTables("{}", kRunTable, "{}");
        UserData::CommonInfo& record = DataManager::GetData().commonInfo;
        // Tutorial and intro are switched off so that StartRun() can reach play without any
        // presses. A test of the tutorial turns its flag on again before starting.
        record.isTutorial = false;
        record.isViewIntro = false;
        // These statics keep their values from one scene to the next, so each test sets them back.
        FootholdSpecialTrigger::isChecking = true;
        FootholdSpecialTrigger::time = 0.0f;
        BackGroundManager::timeCount = 0.0f;
        BackGroundManager::isTimeUpActive = false;
    }
    void TearDown() override {
        DataManager::ResetForTests();
        EngineFixture::TearDown();
    }

    // The whole run scene; one frame lets it start in Init with the first layout placed.
    void BuildRun() {
        // Built without a touch panel. A fixture that has a panel builds the scene itself and sets
        // the pointers it needs.
        RunScene::Build(nullptr);
        StepFrames(1);
        footholds = World::Get().FindObjectOfType<FootholdController>();
        touch = World::Get().FindObjectOfType<TouchController>();
    }
    // From the lobby to InPlay_Idle (the zoom-out takes a second).
    void StartRun() {
        KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
        // Stops after 120 frames, about two seconds, even if play was not reached. It reports
        // nothing in that case, so a caller that depends on the state must check it.
        for (int i = 0; i < 120 && State() != GameState::InPlay_Idle; ++i) StepFrames(1);
    }
    static GameState State() { return StateManager::Instance()->currentState(); }
    static Item_Character* Character() { return PlayerController::Character(); }
    Item_Foothold* Main(int row) const {
        // Gives the first foothold that carries this row number, or null when no foothold in the
        // list has it. The footholds pointer must already be set.
        for (Item_Foothold* f : footholds->footholdItems)
            if (f->GetNumber() == row) return f;
        return nullptr;
    }
    static void SendState(GameState before, GameState now) {
        // Sends only the event, with both states just as given; whether they match the current
        // state is not checked.
        KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{before, now});
    }
    static int32_t IntAt(const EventWatcher::Seen& s, size_t offset = 0) {
        int32_t v = 0;
        // Copies the bytes instead of casting, so the offset need not be aligned. An offset of 4
        // needs a payload of at least 8 bytes; a shorter one gives 0, which looks the same as a
        // stored 0.
        if (s.payload.size() >= offset + sizeof v) std::memcpy(&v, s.payload.data() + offset, sizeof v);
        return v;
    }

    // Both stay null until BuildRun() has found them.
    FootholdController* footholds = nullptr;
    TouchController* touch = nullptr;
};
