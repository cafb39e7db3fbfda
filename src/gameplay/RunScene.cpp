/*
 * Assembles a run in one pass: templates first, then the playfield tree with its markers and dead
 * zones, then a separate "Run" root for the controllers. The controllers receive plain pointers
 * into the playfield tree, so those objects have to exist before the controllers are wired and
 * must stay alive as long as they are used.
 */
#include "gameplay/RunScene.h"

#include "engine/GameObject.h"
#include "engine/TriggerVolume.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FootholdController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/RunTemplates.h"
#include "gameplay/StateManager.h"
#include "gameplay/TouchController.h"
#include "gameplay/TouchPanel.h"

void RunScene::Build(GameObject* touchPanel) {
    RunTemplates::Register();
    GameObject* playfield = GameObject::Create("Playfield");
    GameObject* items = GameObject::Create("Items", playfield);
    GameObject* firstItem = GameObject::Create("FirstItemPosition", playfield);
    firstItem->localPosition = {0.0f, kStartY, 0.0f};
    GameObject* start = GameObject::Create("CharacterPosition", playfield);
    start->localPosition = {0.0f, kStartY, 0.0f};

    // The follow marker and both dead zones are children of this object, so moving it carries them
    // along without further code.
    GameObject* camera = GameObject::Create("MovingCamera", playfield);
    GameObject* follow = GameObject::Create("StartSmoothPoint", camera);
    follow->localPosition = {0.0f, kFollowMarkerY, 0.0f};
    // Wide and deep: anything below the line is inside, however fast the camera moved.
    GameObject* deadZone = GameObject::Create("DeadZone", camera);
    deadZone->tag = "DeadZone";
    // Size, then centre: 4200 high around -1900 spans -4000 to 200, so its top edge lies 200 above
    // that of the character zone below, which ends at 0.
    deadZone->AddComponent<TriggerVolume>(Vec2{3000.0f, 4200.0f}, Vec2{0.0f, -1900.0f});
    GameObject* characterDeadZone = GameObject::Create("CharacterDeadZone", camera);
    characterDeadZone->tag = "CharacterDeadZone";
    characterDeadZone->AddComponent<TriggerVolume>(Vec2{3000.0f, 4000.0f}, Vec2{0.0f, -2000.0f});

    GameObject* run = GameObject::Create("Run");
    auto* camera_ = GameObject::Create("BackGroundManager", run)->AddComponent<BackGroundManager>();
    camera_->movingCamera = camera;
    camera_->playfieldRoot = playfield;
    camera_->startSmoothPoint = follow;
    camera_->footholdDeadZone = deadZone;
    camera_->characterDeadZone = characterDeadZone;
    // The five references are set before this call so that the setup can already use them.
    camera_->Init();

    auto* footholds = GameObject::Create("FootholdController", run)->AddComponent<FootholdController>();
    footholds->createItemParent = items;
    footholds->firstItemPosition = firstItem;
    auto* player = GameObject::Create("PlayerController", run)->AddComponent<PlayerController>();
    player->createParent = items;
    player->characterPosition = start;
    auto* touch = GameObject::Create("TouchController", run)->AddComponent<TouchController>();
    if (touchPanel) TouchPanel::Build(*touchPanel, *touch);
    GameObject::Create("StateManager", run)->AddComponent<StateManager>();
}
