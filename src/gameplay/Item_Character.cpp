/*
 * Turns jump requests, game events and trigger contacts into one movement routine at a time. Jump
 * picks the end point and pose and starts a flight; the flight ends in Land, which passes a
 * foothold to LandOn or starts a fall. When the state then changes from jumping to idle, the event
 * handler answers with Auto_Jump, which tells whether the foothold throws the character on. The
 * magnet timer runs as a second routine beside the movement. The foothold pointers are static, and
 * Revive needs reviveFootholdItem filled by Complete_CheckedReviveFoothold beforehand.
 */
#include "gameplay/Item_Character.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UISprite.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/CommonInfo.h"
#include "core/DeadType.h"
#include "gameplay/FootholdController.h"
#include "gameplay/Item_Foothold.h"
#include "progress/DataManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
void Sound(GameEventType type, const std::string& id) { KpUtil::SendGameEvent_NEW(type, id); }
void Play(const std::string& id) { Sound(GameEventType::PlaySound, id); }
void Stop(const std::string& id) { Sound(GameEventType::StopSound, id); }
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
bool Shown(const GameObject* o) { return o && o->activeSelf(); }
void Send(GameEventType type) { KpUtil::SendGameEvent(type, nullptr); }

// Ease in and out: slow take-off, fast middle, gentle arrival.
float EaseInOut(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    // The slope is zero at both ends: u = 0.25 gives 0.0625 * 2.5 = 0.156, u = 0.5 gives 0.5.
    return u * u * (3.0f - 2.0f * u);
}

bool Is(const Item_Foothold* f, Property p) { return f && f->GetFootholdProperty() == p; }
}  // namespace

float Item_Character::ReferenceDistance() const {
    // The sign of LEFT_POSITION drops out in the square. With a LEFT_POSITION of -200 and a reach
    // of 300 the result would be sqrt(400 * 400 + 300 * 300) = 500.
    const float across = 2.0f * CommonInfo::LEFT_POSITION;
    const float up = static_cast<float>(characterMaxDistance);
    return std::sqrt(across * across + up * up);
}

void Item_Character::Awake() {
    TableManager* tables = TableManager::Instance();
    characterMaxDistance = tables->GetConstraint(TableConstants::character_max_distance);
    jumpSpeed = tables->GetConstraint(TableConstants::jump_speed);
    springJumpSpeed = tables->GetConstraint(TableConstants::spring_jump_speed);
    trampolineJumpSpeed = tables->GetConstraint(TableConstants::trampoline_jump_speed);
    jetpackJumpSpeed = tables->GetConstraint(TableConstants::jetpack_jump_speed);
    stickyEscapeCount = tables->GetConstraint(TableConstants::sticky_escape_count);
    magneticMaxTime = tables->GetConstraint(TableConstants::magnetic_max_time);
    // A curve assigned before Awake is kept; the built-in easing is the fallback.
    if (!animCurve) animCurve = EaseInOut;
    for (GameEventType t : {GameEventType::ChangeState, GameEventType::Dead_Character,
                            GameEventType::Update_CharacterIndex, GameEventType::Resurrection_Character,
                            GameEventType::Enable_Magnetic, GameEventType::Complete_CheckedReviveFoothold,
                            GameEventType::GetItem_Foothold, GameEventType::COMBO_ACHIEVED})
        RegisterGameEvent(t);
    SetImage();
}

// The two foothold pointers and the jetpack mark are static and outlive this object, so they are
// cleared here; otherwise the next character would start with footholds of an earlier run.
void Item_Character::OnDestroy() {
    UnregisterGameEvent(nullptr);
    currentGroundedItem = reviveFootholdItem = nullptr;
    JetPackGetCheck = false;
}

Vec3 Item_Character::GetLandingPosition() const { return gameObject().localPosition; }

// Each call sets all five pose objects, so exactly one pose is on afterwards, whatever was shown
// before.
void Item_Character::SetCharacterAction(CharacterActionType action) {
    action_ = action;
    Show(characterAction_Idle, action == CharacterActionType::IDLE);
    Show(characterAction_JumpC, action == CharacterActionType::JUMP_CENTER);
    Show(characterAction_JumpL, action == CharacterActionType::JUMP_LEFT);
    Show(characterAction_JumpR, action == CharacterActionType::JUMP_RIGHT);
    Show(characterAction_Fall, action == CharacterActionType::FALL);
}

void Item_Character::SetImage() {
    const int current = DataManager::GetData().characterInfo.currentCharacter;
    const Character_Node* row = TableManager::Instance()->GetCharacterList(current);
    if (row) {
        // Four body sets (_M, _R, _AP, _AB); the character's kind picks the one shown.
        int set = -1;
        if (row->type == CharType::KOVA) set = 0;
        else if (row->type == CharType::LUMI) set = 1;
        else if (row->type == CharType::SPECIAL) set = row->char_image_type == "A" ? 2 : 3;
        // A kind outside the three above leaves set at -1, and the body sets stay as they are.
        // Otherwise the index must follow the order _M, _R, _AP, _AB in each list: a SPECIAL
        // character of image type "A" shows entry 2 and hides the other entries.
        if (set >= 0)
            for (auto* list : {&jump1, &jump2, &jump3})
                for (size_t i = 0; i < list->size(); ++i)
                    if ((*list)[i]) (*list)[i]->gameObject().SetActive(static_cast<int>(i) == set);
        KpUtil::ChangeSprite(idle1, row, CharacterSpriteName::Idle_1);
        KpUtil::ChangeSprite(idle2, row, CharacterSpriteName::Idle_2);
        KpUtil::ChangeSprite(footIdle, row, CharacterSpriteName::Foot_Idle);
        for (UISprite* s : jump1) KpUtil::ChangeSprite(s, row, CharacterSpriteName::Jump);
        KpUtil::ChangeSprite(footJumpC1, row, CharacterSpriteName::Foot_Jump_C);
        KpUtil::ChangeSprite(footJumpC2, row, CharacterSpriteName::Foot_Jump_C);
        for (UISprite* s : jump2) KpUtil::ChangeSprite(s, row, CharacterSpriteName::Jump_side);
        for (UISprite* s : jump3) KpUtil::ChangeSprite(s, row, CharacterSpriteName::Jump_side);
        KpUtil::ChangeSprite(footJumpL, row, CharacterSpriteName::Foot_Jump_L);
        KpUtil::ChangeSprite(footJumpR, row, CharacterSpriteName::Foot_Jump_R);
        KpUtil::ChangeSprite(fall, row, CharacterSpriteName::Fall);
    }
    SetCharacterAction(CharacterActionType::IDLE);
}

// Flights, hops, falls and knock-ups all write localPosition, so the running one is stopped before
// the next starts. On an inactive object nothing starts and motion_ stays invalid, which makes
// IsMoving false.
void Item_Character::StartMotion(Routine r) {
    if (motion_ != kInvalidRoutine) StopRoutine(motion_);
    motion_ = kInvalidRoutine;
    if (gameObject().activeInHierarchy()) motion_ = StartRoutine(std::move(r));
}

// Stops the magnet timer along with the movement. A stopped Magnet does not reach its own
// EndMagnet, so a caller that wants the magnet off must clear its flag and effects itself, as
// Revive and ResetPosition do.
void Item_Character::StopEverything() {
    StopAllRoutines();
    motion_ = magnet_ = kInvalidRoutine;
}

void Item_Character::Jump(JumpType type, TouchPosition side, float xPos, Vec3 targetPos, Item_Foothold* target) {
    if (CharImg) {
        Vec3& s = CharImg->localScale;
        // A side press sets the facing; a centre press turns the character against the previous
        // side press, so touchPos must still hold the old value here. A second centre press in a
        // row finds Center there and changes nothing. Negating the absolute value keeps repeated
        // right presses from flipping back.
        if (side == TouchPosition::Left) s = Vec3::One();
        else if (side == TouchPosition::Right) s.x = -std::fabs(s.x);
        else if (touchPos == TouchPosition::Right) s = Vec3::One();
        else if (touchPos == TouchPosition::Left) s.x = -std::fabs(s.x);
    }
    currentJumpType = type;
    touchPos = side;
    isAutoJump = type != JumpType::Normal;
    if (Is(currentGroundedItem, Property::plate_thorn)) return;  // spikes hold the feet

    currentGroundedItem = nullptr;
    isFirstMoveEnd = false;
    isOnlyFall = false;
    // A jetpack flight counts as targeted even without a foothold. Land then starts no fall, and
    // the first foothold touched afterwards can catch the character.
    isTargetingMove = target != nullptr || type == JumpType::Jetpack;

    // With an escape count of 2 the first tap raises the counter to 1 and gives a hop on the spot;
    // the second reaches 2 and goes on to a real jump. A jetpack pickup frees the character at
    // once.
    if (isStickyFoothold) {
        if (JetPackGetCheck) {
            isStickyFoothold = false;
        } else if (++stickyCheckCount < stickyEscapeCount) {
            Play("SFX_21");
            StartMotion(StickyHop());
            return;
        } else {
            isStickyFoothold = false;
        }
    }
    stickyCheckCount = 0;

    const Vec3 here = gameObject().localPosition;
    Vec3 end{xPos, here.y + static_cast<float>(characterMaxDistance), 0.0f};
    if (isTargetingMove) {
        // The target becomes the grounded foothold at take-off already; Land later reads this
        // pointer to decide between landing and falling.
        currentGroundedItem = target;
        end = targetPos;
    }
    if (type == JumpType::Jetpack) {
        SetCharacterAction(CharacterActionType::JUMP_CENTER);
    } else {
        // The pose compares the end with the landing point, not with the pivot, so a sideways
        // offset of landingPosition does not turn a straight jump into a side jump.
        const float landingX = (landingPosition ? landingPosition->localPosition.x : 0.0f) + here.x;
        SetCharacterAction(end.x > landingX   ? CharacterActionType::JUMP_RIGHT
                           : end.x < landingX ? CharacterActionType::JUMP_LEFT
                                              : CharacterActionType::JUMP_CENTER);
    }
    // End points are given for the landing point, while localPosition is the pivot. With the drop
    // of 27, an untargeted jump of reach 300 ends 273 above the start, on the way down from its
    // apex.
    targetPosition = {end.x, end.y - CommonInfo::CHARACTER_PIVOT_DROP, 0.0f};
    KpUtil::SendGameEvent_NEW(GameEventType::JumpStart, targetPosition.y);
    StartMotion(isAutoJump ? AutomaticFlight() : OrdinaryFlight());
}

// Solves the arc for the time F at which it passes the end height while descending; the plus
// before the root picks that later pass. With h = 300, T = 0.2 and d = 273, g is 15000, V is 3000
// and the root is 1800, so F = 7800 / 30000 = 0.26 s, 0.06 s after the apex.
Routine Item_Character::OrdinaryFlight() {
    const Vec3 S = gameObject().localPosition;
    const Vec3 E = targetPosition;
    const float h = static_cast<float>(characterMaxDistance);
    const float T = jumpSpeed;
    const float g = 2.0f * h / (T * T);
    const float V = std::sqrt(2.0f * g * h);
    const float d = E.y - S.y;
    const float disc = std::max(0.0f, 4.0f * V * V - 8.0f * g * d);  // end above the apex: the apex
    const float F = (2.0f * V + std::sqrt(disc)) / (2.0f * g);
    const float vx = (E.x - S.x) / F;
    for (float t = 0.0f;; t += Time::deltaTime()) {
        if (t >= F) {
            // The last frame usually overshoots F, so the end point is set exactly instead of
            // being computed from t.
            gameObject().localPosition = E;
            // Must be cleared before Land. Land may start a fall through StartMotion, which would
            // otherwise stop this routine while it is still running; clearing afterwards would
            // lose the handle of the fall.
            motion_ = kInvalidRoutine;
            Land();
            co_return;
        }
        gameObject().localPosition = {S.x + vx * t, S.y + V * t - 0.5f * g * t * t, 0.0f};
        co_await NextFrame{};
    }
}

Routine Item_Character::AutomaticFlight() {
    const Vec3 S = gameObject().localPosition;
    const Vec3 T = targetPosition;
    const float R = ReferenceDistance();
    const float D = (T - S).Length();
    const float factor = currentJumpType == JumpType::Jetpack  ? jetpackJumpSpeed
                         : currentJumpType == JumpType::Spring ? springJumpSpeed
                                                               : trampolineJumpSpeed;
    // A is the flight time over the reference distance, and p advances by R / D per second, so the
    // time grows with the distance. A spring jump with 0.2 and 5.5 takes 1.1 s over R and 0.55 s
    // over half of it.
    const float A = jumpSpeed * factor;
    if (currentJumpType == JumpType::Jetpack) Show(fxJetpack, true);
    if (currentJumpType == JumpType::Trampoline) Send(GameEventType::Trampoline_Jumped);
    // With start and target at the same place p begins at A, so the flight ends in its first pass
    // and the division by D below is not reached.
    for (float p = D > 0.0f ? 0.0f : A;;) {
        const float u = A > 0.0f ? std::clamp(p / A, 0.0f, 1.0f) : 1.0f;
        gameObject().localPosition = Vec3::Lerp(S, T, animCurve ? animCurve(u) : u);
        if (BackGroundManager::Exists()) BackGroundManager::Instance()->UpdateJetpackMove();
        if (p >= A) {
            if (Shown(fxJetpack)) Show(fxJetpack, false);
            motion_ = kInvalidRoutine;
            Land();
            co_return;
        }
        co_await NextFrame{};
        p = std::min(A, p + Time::deltaTime() * R / D);
    }
}

void Item_Character::Land() {
    isFirstMoveEnd = true;
    // No foothold means a missed jump, which falls. A targeted flight without one, a jetpack's,
    // instead stays where it ended, with no routine running, until OnTriggerEnter finds a
    // foothold.
    if (!currentGroundedItem) {
        if (!isTargetingMove) StartMotion(Fall(true));
        return;
    }
    SetCharacterAction(CharacterActionType::IDLE);
    if (currentJumpType != JumpType::Trampoline) Play(std::string("SFX_") + std::to_string(5 + Random::cosmetic().Range(0, 3)));
    LandOn(currentGroundedItem, true);
}

// Shared by the end of a flight and by a trigger contact. The position is kept because StickyHop
// starts from it and returns to it, and the sticky flag set here decides what the next Jump does.
void Item_Character::LandOn(Item_Foothold* foothold, bool withSound) {
    SetCharacterAction(CharacterActionType::IDLE);
    foothold->SetGrounded(gameObject());
    isStickyFoothold = Is(foothold, Property::plate_sticky);
    if (isStickyFoothold && withSound) Play("SFX_25");
    stickyFoothold_originPos = gameObject().localPosition;
    currentGroundedItem = foothold;
    KpUtil::SendGameEvent_NEW(GameEventType::OnGroundedCharacter, static_cast<int32_t>(foothold->GetNumber()));
}

Routine Item_Character::StickyHop() {
    if (JetPackGetCheck) co_await NextFrame{};
    Send(GameEventType::Sticky_Jumped);
    SetCharacterAction(CharacterActionType::FALL);
    const Character_Node* row =
        TableManager::Instance()->GetCharacterList(DataManager::GetData().characterInfo.currentCharacter);
    const char* hop = "SFX_36";
    if (row && row->type == CharType::LUMI) hop = "SFX_37";
    else if (row && row->type == CharType::SPECIAL) hop = row->char_image_type == "A" ? "SFX_39" : "SFX_38";
    Play(hop);
    const Vec3 origin = stickyFoothold_originPos;
    const Vec3 top = origin + Vec3{0.0f, kStickyHopHeight, 0.0f};
    float u = 0.0f;
    // The value u climbs to 0.5 and returns at 5 per second, so the hop takes about 0.1 s each
    // way. Dividing by 0.5 maps it to the full 30 units. Both ends are clamped, and the position
    // is written before the exit test, so the character finishes exactly on the origin.
    for (bool rising = true;;) {
        gameObject().localPosition = Vec3::Lerp(origin, top, u / 0.5f);
        if (!rising && u <= 0.0f) break;
        co_await NextFrame{};
        u += (rising ? kStickyHopRate : -kStickyHopRate) * Time::deltaTime();
        if (rising && u >= 0.5f) {
            u = 0.5f;
            rising = false;
        }
        u = std::max(0.0f, u);
    }
    SetCharacterAction(CharacterActionType::IDLE);
    motion_ = kInvalidRoutine;
}

// Has no end of its own. It runs until a foothold contact, the dead zone, another motion, a revive
// or a reset stops it.
Routine Item_Character::Fall(bool withSound) {
    if (withSound) Play("SFX_13");
    SetCharacterAction(CharacterActionType::FALL);
    const float step = fallingSpeed * CommonInfo::LAYOUT_PER_WORLD;  // per frame, not per second
    while (true) {
        gameObject().localPosition.y -= step;
        co_await NextFrame{};
    }
}

Routine Item_Character::HitThorn() {
    SetCharacterAction(CharacterActionType::FALL);
    Play("SFX_13");
    co_await Seconds{kKnockUpDelay};
    // The step s is in world units per frame and shrinks by one per second: it lifts the character
    // for about 0.1 s, then turns negative and pulls it down ever faster. At 0.02 s per frame the
    // steps are 0.1, 0.08, 0.06, 0.04, 0.02, 0, then downward.
    for (float s = 0.1f;; s -= Time::deltaTime()) {
        gameObject().localPosition.y += s * CommonInfo::LAYOUT_PER_WORLD;
        co_await NextFrame{};
    }
}

void Item_Character::OnTriggerEnter(TriggerVolume& other) {
    if (currentState != GameState::InPlay_Idle && currentState != GameState::InPlay_Jumping) return;
    if (other.CompareTag("Foothold")) {
        if (currentState != GameState::InPlay_Jumping || isHitThorn || isOnlyFall) return;
        // A contact catches the character after a targeted flight has finished. During a flight,
        // footholds on the way are ignored, and after an untargeted jump the character falls past
        // them.
        if (!isFirstMoveEnd || !isTargetingMove) return;
        auto* foothold = other.gameObject().GetComponent<Item_Foothold>();
        if (!foothold) return;
        if (motion_ != kInvalidRoutine) StopRoutine(motion_);
        motion_ = kInvalidRoutine;
        LandOn(foothold, false);
    } else if (other.CompareTag("CharacterDeadZone")) {
        // The movement stops before the event goes out, so listeners find the character at rest.
        // The event also comes back to OnDead, which starts no new motion for DeadZone.
        currentGroundedItem = nullptr;
        StopEverything();
        KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::DeadZone);
    }
}

// Leaving any trigger volume clears the jetpack mark, not just leaving a foothold.
void Item_Character::OnTriggerExit(TriggerVolume&) { JetPackGetCheck = false; }

void Item_Character::OnDead(int value) {
    const auto type = static_cast<DeadType>(value);
    if (enableMagnetic) Stop("SFX_27");
    switch (type) {
        case DeadType::ThrowtheBrokenWood:
        case DeadType::ThrowtheSign:
            StopEverything();
            // Like isHitThorn below, this flag makes OnTriggerEnter ignore footholds, so the dying
            // character is not caught on its way to the dead zone.
            isOnlyFall = true;
            StartMotion(Fall(false));
            break;
        case DeadType::HittheThorn:
        case DeadType::HittheFire:
            StopEverything();
            isHitThorn = true;
            StartMotion(HitThorn());
            break;
        default: break;
    }
}

void Item_Character::StartMagnet() {
    magnetTime = 0.0f;
    // Read anew at each pickup, so the current item level counts and the value from Awake is
    // replaced. A pickup during a running magnet restarts the full time instead of adding to it.
    magneticMaxTime =
        TableManager::Instance()->GetItemUpgradeValue(5, DataManager::GetData().commonInfo.GetItemLevel(5));
    Stop("SFX_15");
    Play("SFX_15");
    if (magnet_ != kInvalidRoutine) StopRoutine(magnet_);
    magnet_ = gameObject().activeInHierarchy() ? StartRoutine(Magnet()) : kInvalidRoutine;
}

Routine Item_Character::Magnet() {
    Stop("SFX_27");
    Play("SFX_27");
    enableMagnetic = true;
    Show(magnetCollider, true);
    Show(fxMagnet, true);
    while (magnetTime <= static_cast<float>(magneticMaxTime)) {
        co_await NextFrame{};
        magnetTime += Time::deltaTime();
    }
    Stop("SFX_15");
    EndMagnet();
    Stop("SFX_27");
    magnet_ = kInvalidRoutine;
}

void Item_Character::EndMagnet() {
    enableMagnetic = false;
    Show(magnetCollider, false);
    Show(fxMagnet, false);
}

void Item_Character::Revive() {
    Item_Foothold* foothold = reviveFootholdItem;
    // Without a foothold chosen beforehand the revive does nothing, and no completion event is
    // sent.
    if (!foothold) return;
    StopEverything();
    Play("SFX_16");
    Play("BGM_1");
    // Comes after StopEverything, which cut the magnet routine short, and before the pickup below,
    // so that a magnet waiting on the foothold is not switched off again.
    EndMagnet();
    stickyCheckCount = 0;
    isStickyFoothold = isHitThorn = isOnlyFall = false;
    // This is the landing point; the pivot drop is taken off in the last line. Until then the
    // calls and events in between see the character 27 units above its resting place.
    gameObject().localPosition = foothold->GetLandingPosition();
    SetCharacterAction(CharacterActionType::IDLE);
    currentGroundedItem = foothold;
    foothold->SetGrounded(gameObject());
    // The character is placed on the foothold without a flight, so an item shown there is
    // collected right here.
    switch (foothold->ShownItem()) {
        case RespawnItemType::COIN:
            Stop("SFX_17");
            foothold->GetCoin(false);
            break;
        case RespawnItemType::MAGNET:
            Stop("SFX_15");
            foothold->GetMagnet();
            break;
        case RespawnItemType::JETPACK:
            Stop("SFX_14");
            foothold->GetJetpack();
            break;
        case RespawnItemType::FEVERPOINT:
            Stop("SFX_17");
            foothold->GetFeverPoint();
            break;
        default: break;
    }
    // Switching off first restarts the effect if it is still active from an earlier revive.
    Show(fxRevive, false);
    Show(fxRevive, true);
    DataManager::GetData().commonInfo.CharacterRevive();
    Send(GameEventType::CheckNextItem);
    Send(GameEventType::Revive_Character_SetComplete);
    gameObject().localPosition.y -= CommonInfo::CHARACTER_PIVOT_DROP;
}

// Takes a landing point, as Jump does, and subtracts the pivot drop. Forgetting reviveFootholdItem
// means that a revive needs a new Complete_CheckedReviveFoothold first.
void Item_Character::ResetPosition(Vec3 pos) {
    StopEverything();
    gameObject().localPosition = {pos.x, pos.y - CommonInfo::CHARACTER_PIVOT_DROP, pos.z};
    stickyCheckCount = 0;
    isStickyFoothold = isHitThorn = isFirstMoveEnd = false;
    reviveFootholdItem = nullptr;
    currentGroundedItem = nullptr;
    enableMagnetic = false;
    Show(magnetCollider, false);
    Show(fxJetpack, false);
    Show(fxMagnet, false);
    Show(fxRevive, false);
    SetCharacterAction(CharacterActionType::IDLE);
    currentJumpType = JumpType::Normal;
    Send(GameEventType::Reset_Character);
}

void Item_Character::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState: {
            const auto info = ge.ReadClass<GameStateInfo>();
            if (!info) break;
            currentState = info->currentState;
            // Only the change from jumping to idle, the end of a jump, is answered. Auto_Jump then
            // goes out in every case: with true, a pass count and the jump type for springs and
            // trampolines, with false and 0 for other footholds or none.
            if (info->beforeState != GameState::InPlay_Jumping || info->currentState != GameState::InPlay_Idle) break;
            TableManager* tables = TableManager::Instance();
            if (Is(currentGroundedItem, Property::plate_spring)) {
                Play("SFX_19");
                KpUtil::SendGameEvent_NEW(GameEventType::Auto_Jump, true,
                                          int32_t{tables->GetConstraint(TableConstants::spring_pass_count)},
                                          JumpType::Spring);
            } else if (Is(currentGroundedItem, Property::plate_trampoline)) {
                Play("SFX_19");
                KpUtil::SendGameEvent_NEW(GameEventType::Auto_Jump, true,
                                          int32_t{tables->GetConstraint(TableConstants::trampoline_pass_count)},
                                          JumpType::Trampoline);
            } else {
                KpUtil::SendGameEvent_NEW(GameEventType::Auto_Jump, false, int32_t{0}, JumpType::Normal);
            }
            break;
        }
        case GameEventType::Dead_Character: OnDead(ge.ReadInt()); break;
        case GameEventType::Update_CharacterIndex: SetImage(); break;
        case GameEventType::Resurrection_Character: Revive(); break;
        case GameEventType::Enable_Magnetic: StartMagnet(); break;
        case GameEventType::Complete_CheckedReviveFoothold:
            reviveFootholdItem = FootholdController::reviveFootholdItem;
            break;
        case GameEventType::GetItem_Foothold: {
            const auto item = ge.ReadEnum<RespawnItemType>();
            if (item == RespawnItemType::JETPACK) {
                JetPackGetCheck = true;
                Send(GameEventType::Enable_JetPack);
            } else if (item == RespawnItemType::MAGNET) {
                // Sent as an event instead of a direct call; it returns to this handler, which
                // then runs StartMagnet.
                Send(GameEventType::Enable_Magnetic);
            } else if (item == RespawnItemType::APPEARCOIN) {
                // The coin value follows the item type in the event data, so the type has to be
                // read first.
                KpUtil::SendGameEvent_NEW(GameEventType::Enable_AppearCoin, ge.ReadInt());
            }
            break;
        }
        default: break;  // COMBO_ACHIEVED: the combo label arrives with the combo counter
    }
}
