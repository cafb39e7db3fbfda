/*
 * Translates bus events into run states and reports each change back on the bus. All changes pass
 * through SetState, which keeps the previous state beside the new one, so listeners can react to
 * the transition and not just the result.
 */
#include "gameplay/StateManager.h"

#include "core/KpUtil.h"
#include "core/DeadType.h"
#include "progress/DataManager.h"

void StateManager::Awake() {
    for (GameEventType t : {GameEventType::OnClickButton_GameStart, GameEventType::EndofZoomout,
                            GameEventType::InRangedItemCheck_Complete, GameEventType::Dead_Character,
                            GameEventType::JumpStart, GameEventType::DeathScene_End, GameEventType::Request_GameOver})
        RegisterGameEvent(t);
}

void StateManager::Start() { Init(); }

void StateManager::OnDestroy() { UnregisterGameEvent(nullptr); }

void StateManager::SetState(GameState state) {
    // The old state has to be saved before it is overwritten. Setting InPlay_Idle twice therefore
    // leaves both fields at InPlay_Idle.
    stateInfo.beforeState = stateInfo.currentState;
    stateInfo.currentState = state;
    KpUtil::SendGameEvent_Class(GameEventType::ChangeState, stateInfo);
}

void StateManager::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::OnClickButton_GameStart:
            // Called before Ready is announced, so listeners to that change read the record after
            // this step.
            DataManager::GetData().commonInfo.UsedItemIndex();
            SetState(GameState::Ready);
            break;
        case GameEventType::EndofZoomout: SetState(GameState::InPlay_Idle); break;
        case GameEventType::JumpStart: SetState(GameState::InPlay_Jumping); break;
        case GameEventType::InRangedItemCheck_Complete:
            KpUtil::SendGameEvent_NEW(GameEventType::BlockJumpForJet, false);
            // The jet block is lifted in any state, but only a jump may end in idle; a late check
            // after GameOver must not reopen play.
            if (stateInfo.currentState == GameState::InPlay_Jumping) SetState(GameState::InPlay_Idle);
            break;
        case GameEventType::Dead_Character: {
            const DeadType type = ge.ReadEnum<DeadType>();
            // Thrown off a plate, the character falls as if it had jumped.
            if (type == DeadType::ThrowtheBrokenWood || type == DeadType::ThrowtheSign)
                SetState(GameState::InPlay_Jumping);
            break;
        }
        case GameEventType::DeathScene_End: SetState(GameState::Init); break;
        case GameEventType::Request_GameOver: SetState(GameState::GameOver); break;
        default: break;
    }
}
