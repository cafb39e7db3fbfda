/*
 * Runs the fever gauge and the timed phase it sets off. Points collect through AddFeverPoint()
 * until they reach ActiveOnPoint; the countdown then starts, and Update() runs it down while
 * launching pooled coins at random gaps. A phase ends through EndFever(), which clears gauge and
 * timer together, so feverTimeReamin above zero is the one sign that fever is on. Awake() has to
 * load the tuning before points come in, and ResetForRun() works out the duration again for the
 * coming run.
 */
#include "gameplay/FeverCoinController.h"

#include <string>

#include "core/KpUtil.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "gameplay/Item_FeverCoin.h"
#include "presentation/AccessibilityOptions.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
constexpr int kFeverBoost = 7;  // BoostType::FEVER
}

void FeverCoinController::Awake() {
    const TableManager* tables = TableManager::Instance();
    ActiveOnPoint = tables->GetConstraint(TableConstants::Fever_Coin_Count);
    ActiveOnDuration = tables->GetConstraint(TableConstants::Fever_Duration);
    CoinMoveSpeed = tables->GetConstraint(TableConstants::Fever_Coin_Speed);
    CoinIntervalMin = tables->GetConstraint(TableConstants::Fever_Coin_interval_min);
    CoinIntervalMax = tables->GetConstraint(TableConstants::Fever_Coin_interval_max);
    RegisterGameEvent(GameEventType::OnClickButton_GameStart);
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::Dead_Character);
    RegisterGameEvent(GameEventType::OnGroundedCharacter);
}

void FeverCoinController::OnDestroy() { UnregisterGameEvent(nullptr); }

void FeverCoinController::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::OnClickButton_GameStart: ResetForRun(); break;
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) {
                if (info->currentState == GameState::Ready) ResetForRun();
                if (info->currentState == GameState::GameOver) {
                    if (IsFeverTime()) EndFever(false);
                    // Empties a part-filled gauge as well, which the guarded call above leaves
                    // alone when no phase is running.
                    haveFeverPoint = 0;
                }
            }
            break;
        case GameEventType::Dead_Character:
            if (IsFeverTime()) EndFever(true);
            break;
        case GameEventType::OnGroundedCharacter:
            if (IsFeverTime()) KpUtil::SendGameEvent(GameEventType::Update_InGame_FeverTime_Move, nullptr);
            break;
        default: break;
    }
}

void FeverCoinController::ResetForRun() {
    for (Item_FeverCoin* coin : FeverCoinObjs)
        if (coin) coin->SetActiveFalse();
    if (BlindObject) BlindObject->SetActive(false);
    haveFeverPoint = 0;
    feverTimeReamin = 0.0f;
    feverPhaseCount = 0;
    const UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    const TableManager* tables = TableManager::Instance();
    const int boosted = tables->GetItemUpgradeValue(kFeverBoost, info.GetItemLevel(kFeverBoost));
    // Without an upgrade curve for the level a phase would last no time at all.
    ActiveOnDuration = boosted > 0 ? static_cast<float>(boosted) : tables->GetConstraint(TableConstants::Fever_Duration);
}

// With ActiveOnPoint at 10, the tenth point starts a phase; an eleventh during it puts the timer
// back to full and raises feverPhaseCount again.
void FeverCoinController::AddFeverPoint(int addValue) {
    haveFeverPoint += addValue;
    if (haveFeverPoint < ActiveOnPoint) return;
    // The points are not spent: every point taken at a full gauge starts the phase afresh.
    createCoinTimeCnt = 0.0f;
    createFeverObjectIndex = 0;
    feverTimeReamin = ActiveOnDuration;
    // The first coin waits just the minimum gap; later gaps are drawn in Update().
    createGapTime = CoinIntervalMin;
    ++feverPhaseCount;
    // The overlay floods the screen edges at once; with reduced motion the fever bar alone says it.
    if (BlindObject) BlindObject->SetActive(!AccessibilityOptions::ReducedMotion());
    KpUtil::SendGameEvent(GameEventType::Fever_Start, nullptr);
    KpUtil::SendGameEvent(GameEventType::Update_InGame_FeverTime_Move, nullptr);
}

void FeverCoinController::Update() {
    if (feverTimeReamin <= 0.0f) return;
    const float dt = Time::deltaTime();
    feverTimeReamin -= dt;
    createCoinTimeCnt += dt;
    // Tested before the launch below, so the frame in which time runs out drops no coin.
    if (feverTimeReamin <= 0.0f) {
        EndFever(false);
        return;
    }
    if (!FeverCoinObjs.empty() && createCoinTimeCnt > createGapTime) {
        createCoinTimeCnt = 0.0f;
        createGapTime = Random::chances().Range(CoinIntervalMin, CoinIntervalMax);
        LaunchNextCoin();
    }
}

// Needs a non-empty pool, since the modulo would otherwise divide by zero; Update() checks that.
// With three coins the index runs 0, 1, 2, 0, and a null slot uses up its turn without a launch.
void FeverCoinController::LaunchNextCoin() {
    if (createFeverObjectIndex < 0 || createFeverObjectIndex >= static_cast<int>(FeverCoinObjs.size()))
        createFeverObjectIndex = 0;
    if (Item_FeverCoin* coin = FeverCoinObjs[createFeverObjectIndex]) coin->InitData();
    createFeverObjectIndex = (createFeverObjectIndex + 1) % static_cast<int>(FeverCoinObjs.size());
}

// Timer and gauge are zeroed before Fever_End goes out, so a listener asking IsFeverTime() gets
// false. The event handlers test for a running phase first; SetEndFeverTime() does not, so it
// sends Fever_End even when idle.
void FeverCoinController::EndFever(bool byDeath) {
    if (BlindObject) BlindObject->SetActive(false);
    haveFeverPoint = 0;
    feverTimeReamin = 0.0f;
    KpUtil::SendGameEvent(GameEventType::Fever_End, nullptr);
    if (byDeath) KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_2"));
}
