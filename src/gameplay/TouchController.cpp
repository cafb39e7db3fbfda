/*
 * Presses on the three areas go through Press, which broadcasts Touched or, while input is closed,
 * keeps the press in `_cached`. Update sends a kept press once `_touch` is open, and the Touched
 * handler here clears it, which ends the replay. HandleGameEvent does the opening and closing:
 * state changes, deaths, a resurrection and the jetpack set `_touch` at once or through a routine
 * that waits a few frames.
 */
#include "gameplay/TouchController.h"

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "gameplay/CommonInfo.h"
#include "core/DeadType.h"
#include "core/GameState.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

void TouchController::Awake() {
    for (GameEventType t : {GameEventType::ChangeState, GameEventType::Auto_Jump, GameEventType::Resurrection_Character,
                            GameEventType::Touched, GameEventType::Dead_Character, GameEventType::Enable_JetPack,
                            GameEventType::BlockJumpForJet})
        RegisterGameEvent(t);
}

void TouchController::OnDestroy() { UnregisterGameEvent(nullptr); }

// Stopping the routine matters most when closing: a delayed enable still waiting from a landing
// would otherwise reopen input two frames later.
void TouchController::SetEnableTouch(bool on) {
    _touch = on;
    StopDelayedEnable();
}

void TouchController::SetCached(std::optional<TouchPosition> p) {
    _cached = p;
    cachedTime = Time::unscaledTime();
}

void TouchController::SendTouched(TouchPosition p) {
    switch (p) {
        case TouchPosition::Left:
            KpUtil::SendGameEvent_NEW(GameEventType::Touched, p, CommonInfo::LEFT_POSITION);
            break;
        case TouchPosition::Center: KpUtil::SendGameEvent_NEW(GameEventType::Touched, p, int32_t{0}); break;
        case TouchPosition::Right:
            KpUtil::SendGameEvent_NEW(GameEventType::Touched, p, CommonInfo::RIGHT_POSITION);
            break;
    }
}

void TouchController::Press(TouchPosition p) {
    if (pressObserver) pressObserver(p);
    // While the jet block is on, a press is dropped, not kept, so it can't be replayed afterwards;
    // the observer has still been told of it.
    if (disableForJet) return;
    if (_touch) SendTouched(p);
    else SetCached(p);
}

void TouchController::Update() {
    if (disableForJet || !_touch || DataManager::GetData().commonInfo.isTutorial) return;
    // A press kept at 10.00 s is sent while the clock is below 10.10 s; an older one stays in the
    // cache but is ignored.
    if (_cached && Time::unscaledTime() < cachedTime + kReplayWindow) SendTouched(*_cached);
}

void TouchController::StartDelayedEnable() {
    StopDelayedEnable();
    if (gameObject().activeInHierarchy()) delayed_ = StartRoutine(DelayedEnable());
}

void TouchController::StopDelayedEnable() {
    if (delayed_ != kInvalidRoutine) StopRoutine(delayed_);
    delayed_ = kInvalidRoutine;
}

Routine TouchController::DelayedEnable() {
    for (int i = 0; i < kEnableDelayFrames; ++i) co_await NextFrame{};
    // Set directly: SetEnableTouch would stop the very routine that is running here.
    _touch = true;
    delayed_ = kInvalidRoutine;
}

void TouchController::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState: {
            const auto info = ge.ReadClass<GameStateInfo>();
            if (!info) break;
            if (info->currentState != GameState::InPlay_Idle) {
                SetEnableTouch(false);
                break;
            }
            // Idle reached from anything but Ready is a landing. Only the first idle of a run goes
            // on to the tutorial and boost choice below.
            if (info->beforeState != GameState::Ready) {
                StartDelayedEnable();
                break;
            }
            StopDelayedEnable();
            const UserData::CommonInfo& record = DataManager::GetData().commonInfo;
            if (record.isTutorial) {
                _touch = true;
                break;
            }
            BoostType boost{};
            if (record.usedBoostItemIndex > 0)
                if (const auto* data = TableManager::Instance()->GetData())
                    for (const Boost_Node& row : data->boost_list)
                        if (row.idx == record.usedBoostItemIndex) {
                            boost = row.boost_type;
                            break;
                        }
            if (boost == BoostType::MAGNET) {
                KpUtil::SendGameEvent(GameEventType::Enable_Magnetic, nullptr);
                _touch = true;
            } else if (boost == BoostType::JETPACK) {
                KpUtil::SendGameEvent(GameEventType::Enable_JetPack, nullptr);  // closes input until it lands
            } else {
                _touch = true;
            }
            break;
        }
        case GameEventType::Touched: {
            const auto p = ge.ReadEnum<TouchPosition>();
            GameObject* feedback = p == TouchPosition::Left ? animLObj : p == TouchPosition::Center ? animCObj : animRObj;
            if (feedback) {
                // Off and on again, so feedback still showing from the last press starts over.
                feedback->SetActive(false);
                feedback->SetActive(true);
            }
            isResurrection = false;
            SetCached(std::nullopt);
            break;
        }
        case GameEventType::Dead_Character: {
            disableForJet = false;
            const DeadType type = ge.ReadEnum<DeadType>();
            // Right after a resurrection the dead zone doesn't close input; the first Touched
            // clears `isResurrection` and ends that exception.
            if (type == DeadType::HittheThorn || type == DeadType::HittheFire ||
                (type == DeadType::DeadZone && !isResurrection))
                SetEnableTouch(false);
            break;
        }
        case GameEventType::Auto_Jump:
            // Only a false payload schedules the opening; true changes nothing here.
            if (!ge.ReadBool()) StartDelayedEnable();
            break;
        case GameEventType::Resurrection_Character:
            SetEnableTouch(true);
            isResurrection = true;
            break;
        case GameEventType::Enable_JetPack: SetEnableTouch(false); break;
        case GameEventType::BlockJumpForJet: disableForJet = ge.ReadBool(); break;
        default: break;
    }
}
