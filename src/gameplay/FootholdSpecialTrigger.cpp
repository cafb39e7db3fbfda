/*
 * Turns a character standing on a dangerous foothold into a death event or, for the time-up kind,
 * into a faster camera. SetOn prepares the kind and SetPlayerGrounded marks the landing; volume
 * contacts then reach Check, which needs that mark, while the sign polls it in its own routine.
 * The static isChecking is shared by all instances, so one firing closes the checks that read it
 * until a ChangeState to InPlay_Idle opens them again. Disabling ends the routines, and enabling
 * does not restart the fire or sign cycle.
 */
#include "gameplay/FootholdSpecialTrigger.h"

#include <string>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "gameplay/BackGroundManager.h"
#include "core/DeadType.h"
#include "gameplay/Item_Foothold.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
void Sound(GameEventType type, const char* id) { KpUtil::SendGameEvent_NEW(type, std::string(id)); }
void Die(DeadType type) { KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, type); }
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void FootholdSpecialTrigger::Awake() {
    TableManager* tables = TableManager::Instance();
    reverseTime = tables->GetConstraint(TableConstants::fire_reverse_time);
    maxBrokenwoodTime = tables->GetConstraint(TableConstants::wood_broken_time);
    // Full sizes are taken before FireTimer shrinks the flames and are matched to valueObjs by
    // index, so that list must keep its length and order from here on. A null entry still gets a
    // size to hold its place.
    for (GameObject* o : valueObjs) flameFullScale_.push_back(o ? o->localScale : Vec3::One());
}

Item_Foothold* FootholdSpecialTrigger::Parent() {
    if (parentItem) return parentItem;
    // The search starts above this object and stops at the nearest ancestor with the component.
    // The result is cached; if none is found it stays null and the next call searches again.
    for (GameObject* o = gameObject().parent(); o && !parentItem; o = o->parent())
        parentItem = o->GetComponent<Item_Foothold>();
    return parentItem;
}

void FootholdSpecialTrigger::OnEnable() {
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::Touched);
}

void FootholdSpecialTrigger::OnDisable() {
    UnregisterGameEvent(nullptr);
    handling_event_type_list.clear();
    brokenTimer_ = fireTimer_ = flameSize_ = kInvalidRoutine;  // deactivation ended them
}

void FootholdSpecialTrigger::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) {
                currentState = info->currentState;
                isCheckStart = currentState == GameState::InPlay_Idle;
                // Shared by all triggers: each enabled one derives the same value from the same
                // event, so the order in which they handle it does not matter.
                isChecking = isCheckStart;
                StopBrokenTimer();
            }
            break;
        case GameEventType::Touched:
            brokenwoodStackTime = 0.0f;
            isPlayerGrounded = false;
            StopBrokenTimer();
            break;
        default: break;
    }
}

void FootholdSpecialTrigger::StopBrokenTimer() {
    if (brokenTimer_ != kInvalidRoutine) StopRoutine(brokenTimer_);
    brokenTimer_ = kInvalidRoutine;
}

void FootholdSpecialTrigger::SetOff() {
    // The sign's routine keeps no handle, so only stopping everything ends it. The three handles
    // are stale afterwards and are cleared so that no later call tries to stop them.
    StopAllRoutines();
    brokenTimer_ = fireTimer_ = flameSize_ = kInvalidRoutine;
}

void FootholdSpecialTrigger::SetOn(Property kind) {
    SetOff();
    brokenwoodStackTime = 0.0f;
    signOff_ = false;
    // A new description: nobody stands here. A hidden trigger misses the Touched that would have
    // cleared the flag, and must not kill the first time its kind comes up.
    isPlayerGrounded = false;
    // The resets above apply to a hidden trigger too, but its cycle is not started, so the object
    // must be active before SetOn is called.
    if (!gameObject().activeInHierarchy()) return;
    if (specialType == Property::plate_sign && kind == Property::plate_sign) {
        StartRoutine(SignTimer());
    } else if (specialType == Property::plate_fire && kind == Property::plate_fire) {
        fireTimer_ = StartRoutine(FireTimer());
    } else if (specialType == Property::plate_brokenwood && kind == Property::plate_brokenwood) {
        if (valueObjs.size() > 0) Show(valueObjs[0], true);
        if (valueObjs.size() > 1) Show(valueObjs[1], false);
    }
}

void FootholdSpecialTrigger::Check(TriggerVolume& other) {
    if (!isChecking && other.gameObject().name == "DeadZone") return;
    switch (specialType) {
        case Property::plate_thorn:
            // Thorn reads this object's own isCheckStart rather than the shared flag, then closes
            // both, so repeated stay contacts cannot send a second death.
            if (isCheckStart && isPlayerGrounded && other.CompareTag("Character")) {
                isChecking = false;
                isCheckStart = false;
                isPlayerGrounded = false;
                Die(DeadType::HittheThorn);
            }
            break;
        case Property::plate_brokenwood:
            // Closing isChecking here keeps the stay contacts of the following frames from
            // restarting the countdown.
            if (isChecking && isPlayerGrounded) {
                isChecking = false;
                StopBrokenTimer();
                brokenTimer_ = StartRoutine(BrokenwoodTimer());
            }
            break;
        case Property::plate_fire:
            // Standing on an unlit fire leaves the grounded mark set, so a later stay contact
            // kills as soon as the flame lights.
            if (isChecking && isPlayerGrounded && isFireOn) {
                isChecking = false;
                isPlayerGrounded = false;
                if (fireTimer_ != kInvalidRoutine) StopRoutine(fireTimer_);
                fireTimer_ = kInvalidRoutine;
                Die(DeadType::HittheFire);
                Sound(GameEventType::PlaySound, "SFX_28");
            }
            break;
        case Property::plate_timeup:
            if (isChecking && isPlayerGrounded) {
                Sound(GameEventType::StopSound, "SFX_20");
                Sound(GameEventType::PlaySound, "SFX_20");
                isChecking = false;
                isPlayerGrounded = false;
                // The upgrade shortens the time-up: with buftime 12, an upgrade value of 2 leaves
                // 10 seconds.
                time = buftime - static_cast<float>(TableManager::Instance()->GetItemUpgradeValue(
                                     6, DataManager::GetData().commonInfo.GetItemLevel(6)));
                if (BackGroundManager::Exists()) {
                    BackGroundManager::timeCount = 0.0f;
                    BackGroundManager::Instance()->CameraSpeedRateUp();
                }
            }
            break;
        default: break;
    }
}

Routine FootholdSpecialTrigger::BrokenwoodTimer() {
    while (true) {
        brokenwoodStackTime += Time::deltaTime();
        // The frame's time is added before the test, on the first pass as well: with a limit of
        // 0.5 s and frames of 0.2 s the sums are 0.2, 0.4 and 0.6, so the third pass breaks the
        // wood.
        if (brokenwoodStackTime >= maxBrokenwoodTime) break;
        co_await NextFrame{};
    }
    // This routine is about to end by itself, so its handle is dropped before the events go out
    // and StopBrokenTimer finds nothing to stop.
    brokenTimer_ = kInvalidRoutine;
    isPlayerGrounded = false;
    Die(DeadType::ThrowtheBrokenWood);
    Sound(GameEventType::PlaySound, "SFX_26");
    if (Item_Foothold* parent = Parent()) parent->StopAllRoutines();
    if (valueObjs.size() > 0) Show(valueObjs[0], false);
    if (valueObjs.size() > 1) Show(valueObjs[1], true);
}

void FootholdSpecialTrigger::ResizeFlames(bool grow) {
    if (flameSize_ != kInvalidRoutine) StopRoutine(flameSize_);
    flameSize_ = StartRoutine(FlameSize(grow));
}

Routine FootholdSpecialTrigger::FlameSize(bool grow) {
    // Linear between zero and full size, one step per frame, ending exactly at the end size.
    std::vector<Vec3> from;
    // Starting from the present scale lets a resize that replaced an unfinished one continue
    // without a jump.
    for (GameObject* o : valueObjs) from.push_back(o ? o->localScale : Vec3{});
    for (float t = 0.0f;;) {
        t += Time::deltaTime();
        // With 0.05 s and frames of 0.02 s, u runs 0.4, 0.8, then 1.0 by the clamp. A duration of
        // zero gives 1 at once and avoids the division.
        const float u = fireSizeChangeTime > 0.0f ? std::min(1.0f, t / fireSizeChangeTime) : 1.0f;
        for (size_t i = 0; i < valueObjs.size(); ++i)
            if (valueObjs[i]) {
                const Vec3 to = grow ? flameFullScale_[i] : Vec3{};
                valueObjs[i]->localScale = from[i] + (to - from[i]) * u;
            }
        if (u >= 1.0f) break;
        co_await NextFrame{};
    }
    flameSize_ = kInvalidRoutine;
}

float FootholdSpecialTrigger::SecondsToPhaseChange() const {
    if (specialType == Property::plate_fire) return isFireOn ? reverseTime - phase_ : phase_;
    // The sign's safe phase counts down at half speed, so a phase_ of 0.4 means 0.8 s remain.
    if (specialType == Property::plate_sign) return signOff_ ? reverseTime - phase_ : phase_ * 2.0f;
    return 0.0f;
}

Routine FootholdSpecialTrigger::FireTimer() {
    // The counter lives in phase_ so that SecondsToPhaseChange can read it while the routine runs.
    float& t = phase_;
    t = 0.0f;
    isFireOn = false;
    for (GameObject* o : valueObjs)
        if (o) o->localScale = {};
    co_await Seconds{fireSizeChangeTime};
    while (true) {
        // The counter climbs to reverseTime while burning and falls back to zero while out, so
        // both phases last equally long. The first wait is shorter: t starts at zero, so the flame
        // lights about a frame after the initial delay.
        if (isFireOn && t > reverseTime) {
            t = reverseTime;
            isFireOn = false;
            ResizeFlames(false);
        } else if (!isFireOn && t < 0.0f) {
            t = 0.0f;
            isFireOn = true;
            ResizeFlames(true);
        }
        t += isFireOn ? Time::deltaTime() : -Time::deltaTime();
        co_await NextFrame{};
    }
}

Routine FootholdSpecialTrigger::SignTimer() {
    // Replaces the fire value loaded in Awake, because both cycles share this field.
    reverseTime = TableManager::Instance()->GetConstraint(TableConstants::sign_reverse_time);
    bool& off = signOff_;
    off = false;
    float& t = phase_;
    t = 0.0f;
    while (true) {
        Show(valueObj, off);
        if (isPlayerGrounded && off) {
            isPlayerGrounded = false;
            Die(DeadType::ThrowtheSign);
            co_return;
        }
        // With reverseTime 1, danger climbs from 0 to 1 in 1 s and safety falls back in 2 s. Since
        // t starts at zero, the first safe phase ends on the first pass.
        t += off ? Time::deltaTime() : -Time::deltaTime() * 0.5f;
        if (off && t >= reverseTime) {
            off = false;
            t = reverseTime;
        } else if (!off && t <= 0.0f) {
            off = true;
            t = 0.0f;
        }
        co_await NextFrame{};
    }
}
