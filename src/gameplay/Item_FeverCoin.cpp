/*
 * Carries one coin from launch to hiding: InitData places and arms it, Update moves it and runs
 * its life down, and OnContact either takes it or turns it toward the character. lifeTimeRemain
 * gates movement and isCheck gates contacts, so both are cleared when the coin is taken or runs
 * out. After a catch the object stays active until HideLater has given the burst its time.
 */
#include "gameplay/Item_FeverCoin.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "gameplay/CommonInfo.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/PickupCount.h"
#include "gameplay/PlayerController.h"
#include "progress/DataManager.h"

void Item_FeverCoin::OnEnable() {
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::Dead_Character);
}

void Item_FeverCoin::OnDisable() { UnregisterGameEvent(nullptr); }

void Item_FeverCoin::HandleGameEvent(GameEvent& ge) {
    // The coin keeps moving until its life ends, but contacts no longer count.
    if (ge.event_type == GameEventType::Dead_Character) isCheck = false;
}

void Item_FeverCoin::InitData() {
    GameObject* character = PlayerController::charInstanceObj;
    if (!character) return;
    static constexpr std::array<float, 3> kColumns{CommonInfo::LEFT_POSITION, CommonInfo::RIGHT_POSITION, 0.0f};
    const float x = kColumns[Random::chances().Range(0, static_cast<int>(kColumns.size()))];
    // A relaunch must not be hidden by the burst of the coin's previous catch.
    if (hideRoutine_ != kInvalidRoutine) StopRoutine(hideRoutine_);
    hideRoutine_ = kInvalidRoutine;
    gameObject().localPosition = {x, character->localPosition.y + kLaunchHeight, 1.0f};
    gameObject().SetActive(true);
    if (coinImage) coinImage->SetActive(true);
    if (GetEffectObj) GetEffectObj->SetActive(false);
    lifeTimeRemain = kLifeTime;
    isCheck = true;
}

void Item_FeverCoin::SetActiveFalse() {
    lifeTimeRemain = 0.0f;
    isCheck = false;
    gameObject().SetActive(false);
}

void Item_FeverCoin::Update() {
    if (lifeTimeRemain <= 0.0f) return;
    const float dt = Time::deltaTime();
    lifeTimeRemain -= dt;
    GameObject* character = PlayerController::charInstanceObj;
    Vec3 p = gameObject().localPosition;
    if (isMagnet && character) {
        // With HomingSpeed 4 and a frame of 0.02 s the coin closes 8% of the gap; the cap at 1
        // keeps a long frame from carrying it past the character.
        p = p + (character->localPosition - p) * std::min(1.0f, dt * HomingSpeed);
    } else {
        p.y -= dt * FeverCoinController::CoinMoveSpeed;
    }
    gameObject().localPosition = p;
    if (lifeTimeRemain <= 0.0f) {
        lifeTimeRemain = 0.0f;
        isCheck = false;
        gameObject().SetActive(false);
    }
}

void Item_FeverCoin::OnContact(TriggerVolume& other) {
    // Enter and stay contacts both arrive here, so clearing isCheck on the catch keeps one coin
    // from being counted twice.
    if (!isCheck) return;
    if (KpUtil::CompareTag(other, TagNames::Character)) {
        lifeTimeRemain = 0.0f;
        isCheck = false;
        if (coinImage) coinImage->SetActive(false);
        if (GetEffectObj) GetEffectObj->SetActive(true);
        hideRoutine_ = StartRoutine(HideLater(kHideDelay));
        KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_17"));
        DataManager::GetData().commonInfo.InGameAddCoin(1);
        PickupCount::Add("FEVERCOIN");
        isMagnet = false;
    } else if (KpUtil::CompareTag(other, TagNames::Magnet_Collider)) {
        isMagnet = true;
    }
}

Routine Item_FeverCoin::HideLater(float seconds) {
    co_await Seconds{seconds};
    // Dropped at the end so the next InitData does not try to stop a finished routine.
    hideRoutine_ = kInvalidRoutine;
    gameObject().SetActive(false);
}
