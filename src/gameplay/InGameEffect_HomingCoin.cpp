/*
 * Flies a pickup effect in a straight line from where it was shown to a target read again each
 * frame. Enabling starts the flight and disabling stops it, so the object's active state drives
 * everything. A coin ends early when its box meets the character, and both endings go through Hit;
 * a fever point simply hides at the end.
 */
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
        // The blend is always from the original start: at 0.1 s the effect is a quarter of the way
        // to the target's present place.
        gameObject().localPosition = start + (target - start) * std::clamp(e / kFlightSeconds, 0.0f, 1.0f);
        if (Touched()) co_return;
        // The cap yields exactly kFlightSeconds, which is what lets the loop's inequality test
        // end.
        e = std::min(kFlightSeconds, e + Time::deltaTime());
        co_await NextFrame{};
    }
    if (!mInfo.isHit) OnFlightEnd();
}

Vec3 InGameEffect_HomingCoin::Target() const {
    const GameObject* character = PlayerController::charInstanceObj;
    // With no character from the start the coin stays put, yet still reports its arrival after the
    // full time.
    return character ? character->localPosition : gameObject().localPosition;
}

bool InGameEffect_HomingCoin::Touched() {
    const GameObject* character = PlayerController::charInstanceObj;
    const TriggerVolume* body = character ? character->GetComponent<TriggerVolume>() : nullptr;
    if (!body || !body->isActiveAndEnabled() || !KpUtil::CompareTag(*body, TagNames::Character)) return false;
    const Vec3 p = gameObject().position();
    const Rect own{p.x - touchSize.x * 0.5f, p.y - touchSize.y * 0.5f, touchSize.x, touchSize.y};
    if (!own.Overlaps(body->WorldBounds())) return false;
    Hit();
    return true;
}

void InGameEffect_HomingCoin::Hit() {
    if (mInfo.isHit) return;
    // Marked before the event and the hiding, so a nested call returns at once.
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
