/*
 * Puts a touch volume and a checker on the pickup pictures of a foothold and turns a touch by the
 * character into the matching call on that foothold. Enter and stay contacts both end in
 * OnContact, while run events reach the same object through HandleGameEvent and arm or disarm it
 * through `isCheck`. The magnet, appear-coin and fever point share TakeOnceByCharacter, the
 * jetpack adds a delayed routine, and coins rely on being hidden instead of on `isCheck`. A
 * separate component plays the short burst of a taken coin and then hides it.
 */
#include "gameplay/TriggerChecker.h"

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UISprite.h"
#include "gameplay/Item_Foothold.h"

namespace {
constexpr Vec2 kPickupVolume{60.0f, 60.0f};  // layout units, about the pickup pictures' size

// A foothold without this picture gets no checker, and nullptr comes back. `parentItem` is filled
// in only after AddComponent returns, so the contact code tests it before use.
template <typename Checker>
Checker* Attach(GameObject* picture, Item_Foothold& foothold) {
    if (!picture) return nullptr;
    picture->AddComponent<TriggerVolume>(kPickupVolume);
    auto* c = picture->AddComponent<Checker>();
    c->parentItem = &foothold;
    return c;
}
}  // namespace

void TriggerChecker::AttachTo(Item_Foothold& f) {
    Attach<TriggerChecker_Coin>(f.coinObj, f);
    Attach<TriggerChecker_Jetpack>(f.jetpackObj, f);
    Attach<TriggerChecker_Magnet>(f.magnetObj, f);
    Attach<TriggerChecker_AppearCoin>(f.appearCoinObj, f);
    Attach<TriggerChecker_FeverPoint>(f.feverPointObj, f);
    if (f.getCoinAnimObj) f.getCoinAnimObj->AddComponent<EventChecker_GetCoin>();
}

void TriggerChecker::OnEnable() {
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::Dead_Character);
}

void TriggerChecker::OnDisable() {
    UnregisterGameEvent(nullptr);
    handling_event_type_list.clear();
}

void TriggerChecker::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) OnState(info->currentState);
            break;
        case GameEventType::Dead_Character: OnDead(); break;
        default: OnOtherEvent(ge); break;
    }
}

// This only arms: other states leave `isCheck` as it was, so a pickup taken in mid-run stays taken
// until the next Init or InPlay_Idle. The jetpack's override assigns instead, so there the other
// states disarm.
void TriggerChecker::OnState(GameState state) {
    if (state == GameState::Init || state == GameState::InPlay_Idle) isCheck = true;
}

bool TriggerChecker::TakeOnceByCharacter(TriggerVolume& other) {
    if (!isCheck || !parentItem || !KpUtil::CompareTag(other, TagNames::Character)) return false;
    // Disarmed before the caller hands the pickup out, so the stay contacts that follow return
    // false.
    isCheck = false;
    return true;
}

// ---- coin ----------------------------------------------------------------------------------

void TriggerChecker_Coin::Awake() {
    if (glowSpriteGo) glowSpriteGo->SetActive(false);
}

void TriggerChecker_Coin::OnEnable() {
    TriggerChecker::OnEnable();
    RegisterGameEvent(GameEventType::OnClickButton_GameStart);
    RegisterGameEvent(GameEventType::GameOver_MainAnimation_Start);
}

void TriggerChecker_Coin::OnState(GameState state) {
    if (state == GameState::Init || state == GameState::InPlay_Idle || state == GameState::InPlay_Jumping)
        isCheck = true;
}

void TriggerChecker_Coin::OnDead() {
    isCheck = false;
    if (glowSpriteGo) glowSpriteGo->SetActive(false);
}

void TriggerChecker_Coin::OnOtherEvent(GameEvent& ge) {
    if (ge.event_type == GameEventType::OnClickButton_GameStart && glowSpriteGo) glowSpriteGo->SetActive(true);
    if (ge.event_type == GameEventType::GameOver_MainAnimation_Start) gameObject().SetActive(false);
}

void TriggerChecker_Coin::OnContact(TriggerVolume& other) {
    // Coins are always taken; GetCoin hides the coin, which ends the contact.
    if (!parentItem || !gameObject().activeInHierarchy()) return;
    if (KpUtil::CompareTag(other, TagNames::Character)) parentItem->GetCoin(false);
    else if (KpUtil::CompareTag(other, TagNames::Magnet_Collider)) parentItem->GetCoin(true);
}

// ---- jetpack -------------------------------------------------------------------------------

void TriggerChecker_Jetpack::OnEnable() {
    TriggerChecker::OnEnable();
    alreadyUse = false;
}

void TriggerChecker_Jetpack::OnContact(TriggerVolume& other) {
    if (!isCheck || !KpUtil::CompareTag(other, TagNames::Character)) return;
    KpUtil::SendGameEvent_NEW(GameEventType::BlockJumpForJet, true);
    if (alreadyUse) return;
    // Set before the routine starts, because more stay contacts can arrive during its 0.15 s wait.
    // A change of state does not clear it, but OnEnable does.
    alreadyUse = true;
    StartRoutine(PickUp());
}

Routine TriggerChecker_Jetpack::PickUp() {
    co_await Seconds{kPickUpDelay};
    // The run can move on during the wait: a death, or a state other than Init and InPlay_Idle,
    // clears `isCheck`.
    if (!isCheck || !parentItem) co_return;
    parentItem->GetJetpack();
    // From here OnContact returns early, so a character still standing on the pickup does not
    // raise the block again after it is lifted below.
    isCheck = false;
    KpUtil::SendGameEvent_NEW(GameEventType::BlockJumpForJet, false);
}

// ---- magnet, appear-coin, fever point ------------------------------------------------------

void TriggerChecker_Magnet::OnContact(TriggerVolume& other) {
    if (TakeOnceByCharacter(other)) parentItem->GetMagnet();
}

void TriggerChecker_AppearCoin::OnContact(TriggerVolume& other) {
    if (TakeOnceByCharacter(other)) parentItem->GetAppearCoin();
}

void TriggerChecker_FeverPoint::OnContact(TriggerVolume& other) {
    if (TakeOnceByCharacter(other)) parentItem->GetFeverPoint();
}

// ---- coin-taken animation ------------------------------------------------------------------

void EventChecker_GetCoin::Awake() {
    OnCompleteAnimation = [this] { gameObject().SetActive(false); };
}

void EventChecker_GetCoin::OnEnable() { StartRoutine(Burst()); }

Routine EventChecker_GetCoin::Burst() {
    UISprite* sprite = gameObject().GetComponent<UISprite>();
    // Halfway, at t = 0.175 of 0.35 s, u is 0.5, which gives a scale of 1.3 and an alpha of 0.5.
    for (float t = 0.0f; t < kSeconds; t += Time::deltaTime()) {
        const float u = t / kSeconds;
        gameObject().localScale = Vec3::One() * (1.0f + kGrowth * u);
        if (sprite) sprite->SetAlpha(1.0f - u);
        co_await NextFrame{};
    }
    // The burst starts again at the next enable, so size and alpha go back to full before the
    // callback hides the object.
    gameObject().localScale = Vec3::One();
    if (sprite) sprite->SetAlpha(1.0f);
    Callback_AnimationEnd();
}
