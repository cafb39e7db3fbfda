/*
 * Owns the one character shared by all runs and steers it from game events. Once the footholds are
 * set, Init builds the character or reuses it and puts it at the start marker; each touch then
 * goes through StartJump, which picks a foothold and passes it to the character. Stage and
 * run-state changes are forwarded to the saved run and quest data. Other classes reach the
 * character through the static charInstanceObj, which can be null before Init and after OnDestroy.
 */
#include "gameplay/PlayerController.h"

#include <algorithm>
#include <vector>

#include "core/AssetBundleManager.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/FootholdController.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "progress/DataManager.h"
#include "progress/PrefabName.h"
#include "tables/TableManager.h"

Item_Character* PlayerController::Character() {
    // The static pointer can outlast the object it points to, so destruction is checked before the
    // component is fetched.
    if (!charInstanceObj || charInstanceObj->IsDestroyed()) return nullptr;
    return charInstanceObj->GetComponent<Item_Character>();
}

void PlayerController::Awake() {
    for (GameEventType t : {GameEventType::ChangeState, GameEventType::Set_FootHold_InitComplete,
                            GameEventType::Touched, GameEventType::Next_Stage})
        RegisterGameEvent(t);
}

void PlayerController::OnDestroy() {
    UnregisterGameEvent(nullptr);
    charInstanceObj = nullptr;  // the character goes with the scene
}

void PlayerController::Init() {
    bool created = false;
    if (!Character()) {
        // Dropped before loading, so a failed build leaves null and not a destroyed object for
        // those who read the pointer directly.
        charInstanceObj = nullptr;
        if (const auto* recipe = AssetBundleManager::Instance()->Load_Prefab(PrefabName::Item_Character))
            charInstanceObj = (*recipe)(createParent);
        // One check covers a missing recipe, a recipe that returned nothing and an object without
        // Item_Character.
        if (!Character()) {
            LOG_ERROR("run: the character template did not build; no run can be played");
            return;
        }
        created = true;
    }
    Character()->ResetPosition(characterPosition ? characterPosition->localPosition : Vec3{});
    // Announced only for a newly built character, and after it has been placed at the start.
    if (created) KpUtil::SendGameEvent(GameEventType::Create_CharacterItem, nullptr);
}

void PlayerController::StartJump(TouchPosition tp, float xPos) {
    Item_Character* character = Character();
    if (!character) return;
    const SpawnPosition side = tp == TouchPosition::Left    ? SpawnPosition::LEFT
                               : tp == TouchPosition::Right ? SpawnPosition::RIGHT
                                                            : SpawnPosition::CENTER;
    std::vector<Item_Foothold*> matches;
    // The occupied foothold is skipped, or a press on the character's own side could pick the
    // plate it stands on.
    for (Item_Foothold* f : FootholdController::InRangedItem)
        if (f && !f->mStateInfo.isGroundedCharacter && f->GetSpawnPosition() == side) matches.push_back(f);
    Vec3 targetPos{};
    Item_Foothold* target = nullptr;
    if (!matches.empty()) {
        // Lowest first: landing heights 500, 300 and 400 select 300. Equal heights keep their
        // order from InRangedItem.
        std::stable_sort(matches.begin(), matches.end(), [](Item_Foothold* a, Item_Foothold* b) {
            return a->GetLandingPosition().y < b->GetLandingPosition().y;
        });
        target = matches.front();
        targetPos = target->GetLandingPosition();
    }
    // With no match the jump is still made, with a null target and a zero position.
    character->Jump(Item_Character::JumpType::Normal, tp, xPos, targetPos, target);
}

void PlayerController::CheckQuest(GameState currentState, UserActionType type) {
    DataManager::GetData().questInfo.CheckQuest(currentState, type);
}

void PlayerController::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Set_FootHold_InitComplete: Init(); break;
        case GameEventType::Touched: {
            // The side is read before the position; the two reads must keep the order of the
            // event's values.
            const auto tp = ge.ReadEnum<TouchPosition>();
            const float x = ge.ReadFloat();
            StartJump(tp, x);
            UserData::CommonInfo& record = DataManager::GetData().commonInfo;
            // Only a right-side press completes the tutorial, whether or not StartJump found a
            // foothold.
            if (tp == TouchPosition::Right && record.isTutorial) record.CompleteTutorial();
            break;
        }
        case GameEventType::Next_Stage: DataManager::GetData().commonInfo.InGameChangeState(ge.ReadInt()); break;
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) {
                // A current quest whose row left the table has no type to count by.
                const auto* quest = DataManager::GetData().questInfo.CurrentQuest();
                if (const Quest_Node* row = quest ? quest->GetQuestTableData() : nullptr)
                    CheckQuest(info->currentState, row->quest_type);
            }
            break;
        default: break;
    }
}
