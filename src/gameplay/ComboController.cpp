/*
 * Keeps the class-wide combo counters and announces their milestones. AddComboPoint raises the
 * count, updates the best and only then sends events, so listeners can read the new values from
 * the static fields. Game over and a revive zero the count, while the best stays readable until
 * the next Ready state.
 */
#include "gameplay/ComboController.h"

#include <string>

#include "core/KpUtil.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "tables/TableManager.h"

void ComboController::Awake() {
    const TableManager* tables = TableManager::Instance();
    ActiveOnPoint = tables->GetConstraint(TableConstants::combo_plate);
    comboHoldingTime = tables->GetConstraint(TableConstants::combo_sec);
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::Resurrection_Character);
}

void ComboController::OnDestroy() { UnregisterGameEvent(nullptr); }

void ComboController::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) {
                currentState = info->currentState;
                if (currentState == GameState::GameOver) ResetCombo();
                if (currentState == GameState::Ready) maxComboPoint = 0;
            }
            break;
        case GameEventType::Resurrection_Character: ResetCombo(); break;
        default: break;
    }
}

void ComboController::AddComboPoint(int addValue) {
    haveComboPoint += addValue;
    if (haveComboPoint > maxComboPoint) maxComboPoint = haveComboPoint;
    // These are exact matches: going from 49 to 51 in one call would skip the sound.
    if (haveComboPoint == 50 || haveComboPoint == 100 || haveComboPoint == 150)
        KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_22"));
    if (haveComboPoint != 0 && haveComboPoint % 10 == 0) {
        // The event carries the row number of the foothold under the character, or 0 when there is
        // none.
        const Item_Foothold* grounded = Item_Character::currentGroundedItem;
        KpUtil::SendGameEvent_NEW(GameEventType::COMBO_ACHIEVED, grounded ? grounded->GetNumber() : 0);
    }
}
