#include "gameplay/InGameEffect_HomingCoin.h"

#include <algorithm>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/InGameEffect_Homing_FeverCoin.h"
#include "gameplay/PlayerController.h"

void InGameEffect_Homing::OnEnable() {
    mInfo.isActiveItem = true;
    mInfo.isHit = false;
    StartRoutine(Flight());
}

void InGameEffect_Homing::OnDisable() {
    mInfo.isActiveItem = false;
    StopAllRoutines();
}

Routine InGameEffect_Homing::Flight() {
    const Vec3 start = gameObject().localPosition;
    float e = 0.0f;
    while (!mInfo.isHit && e != kFlightSeconds) {
        const Vec3 target = Target();
        gameObject().localPosition = start + (target - start) * std::clamp(e / kFlightSeconds, 0.0f, 1.0f);
        e = std::min(kFlightSeconds, e + Time::deltaTime());
        co_await NextFrame{};
    }
    if (!mInfo.isHit) OnFlightEnd();
}

Vec3 InGameEffect_HomingCoin::Target() const {
    const GameObject* character = PlayerController::charInstanceObj;
    return character ? character->localPosition : gameObject().localPosition;
}

void InGameEffect_HomingCoin::OnContact(TriggerVolume& other) {
    if (KpUtil::CompareTag(other, TagNames::Character)) Hit();
}

void InGameEffect_HomingCoin::Hit() {
    if (mInfo.isHit) return;
    mInfo.isHit = true;
    KpUtil::SendGameEvent_NEW(GameEventType::HittheHomingCoin, static_cast<int32_t>(mInfo.uniqueIndex));
    gameObject().SetActive(false);
}

Vec3 InGameEffect_Homing_FeverCoin::Target() const {
    return FeverCoinController::UIPos + FeverCoinController::UICameraPos;
}

void InGameEffect_Homing_FeverCoin::OnFlightEnd() {
    mInfo.isHit = true;
    gameObject().SetActive(false);
}
