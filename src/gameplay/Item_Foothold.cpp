/*
 * Turns a foothold description into a visible plate, follows the character's stay on it and
 * retires it at the dead zone. SetItem stores the description, shows plate and pickup and arms the
 * triggers; SetGrounded starts the stay, and JumpStart ends it along with the combo timer. The
 * active objects are state themselves: ShownItem and GetFootholdProperty read them back, so a
 * rainbow can cover the described kind while mData keeps it. Once CheckDeadZone has reported the
 * plate, it reports again only after another SetItem.
 */
#include "gameplay/Item_Foothold.h"

#include <spdlog/fmt/fmt.h>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameplay/ComboController.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Character.h"
#include "gameplay/PickupCount.h"
#include "gameplay/PlayerController.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
constexpr float kStickySeconds = 0.3f;      // one struggle of the goo
constexpr float kTimeupFallSeconds = 0.4f;  // the stopwatch drops off when the character leaves
constexpr float kTimeupFallDistance = 60.0f;

// Parts of a plate may be unset: a null object is skipped here and counts as hidden in Shown.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
bool Shown(const GameObject* o) { return o && o->activeSelf(); }

// Any value between the two ends counts as wood, so the order of the kinds in Property matters.
bool IsWood(Property p) { return p >= Property::plate_wood1 && p <= Property::plate_wood6; }

// The stopwatch face by the level of the time-up boost; other levels keep the face.
const char* TimeupFace(int level) {
    static constexpr const char* kFaces[] = {"plate_timeup_11sec", "plate_timeup_10sec", "plate_timeup_09sec",
                                             "plate_timeup_08sec", "plate_timeup_07sec", "plate_timeup_06sec",
                                             "plate_timeup"};
    // Levels start at 1 and the table at 0: level 3 reads kFaces[2], the 09sec face. Null tells
    // SetImage to leave the sprite alone.
    return level >= 1 && level <= 7 ? kFaces[level - 1] : nullptr;
}
}  // namespace

void Item_Foothold::Awake() {
    comboMaxTime = TableManager::Instance()->GetConstraint(TableConstants::combo_time);
    Show(landingEffect, false);  // the template builds the foothold hidden
}

void Item_Foothold::OnEnable() {
    for (GameEventType t :
         {GameEventType::ChangeState, GameEventType::OnClickButton_GameStart, GameEventType::JumpStart,
          GameEventType::Resurrection_Character, GameEventType::Enable_AppearCoin, GameEventType::Sticky_Jumped,
          GameEventType::GameOver_MainAnimation_Start, GameEventType::Fever_Start, GameEventType::TestJetpack,
          GameEventType::Trampoline_Jumped, GameEventType::Update_InGame_FeverTime_Move,
          GameEventType::COMBO_ACHIEVED})
        RegisterGameEvent(t);
}

void Item_Foothold::OnDisable() {
    UnregisterGameEvent(nullptr);
    handling_event_type_list.clear();
}

const std::vector<FootholdSpecialTrigger*>& Item_Foothold::Triggers() const {
    // The search runs once, on first use, and its result is kept in mutable members so const
    // callers can share it. The separate flag keeps an empty result from being searched for again;
    // triggers added afterwards are not noticed.
    if (!triggersFound_) {
        gameObject().GetComponentsInChildren<FootholdSpecialTrigger>(triggers_, true);
        triggersFound_ = true;
    }
    return triggers_;
}

Property Item_Foothold::DescribedKind() const {
    const Property p = mData.GetProperty();
    return p == Property::Invalid ? Property::plate_wood2 : p;
}

bool Item_Foothold::IsNormalFoothold() const { return IsWood(mData.GetProperty()); }

Vec3 Item_Foothold::GetLandingPosition() const { return gameObject().localPosition; }

Vec3 Item_Foothold::GetCharacterPosition() const {
    return gameObject().localPosition + (characterPosition ? characterPosition->localPosition : Vec3{});
}

Property Item_Foothold::GetFootholdProperty() const {
    // ConvertToRainbow changes only the visible object, so the look has to be asked before the
    // description.
    if (Shown(fhPropertyObj[kRainbowIndex])) return Property::plate_rainbow;
    return mData.GetProperty();
}

RespawnItemType Item_Foothold::ShownItem() const {
    if (Shown(coinObj)) return RespawnItemType::COIN;
    if (Shown(jetpackObj)) return RespawnItemType::JETPACK;
    if (Shown(magnetObj)) return RespawnItemType::MAGNET;
    if (Shown(appearCoinObj)) return RespawnItemType::APPEARCOIN;
    if (Shown(feverPointObj)) return RespawnItemType::FEVERPOINT;
    return RespawnItemType::NONE;
}

void Item_Foothold::SetItem(const FootHold_Info& info) {
    // Stored first because the name, the pickup, the picture and the triggers below are all taken
    // from mData.
    mData = info;
    if (textLabel) KpUtil::SetText(textLabel, std::string());
    mStateInfo.isGroundedCharacter = false;
    gameObject().name = mData.isSecondFoothold ? fmt::format("Second_{}", mData.number) : fmt::format("{}", mData.number);
    // The flag is set directly rather than through SetGrounded, so the start plate adds no score
    // and starts no combo timer here.
    if (mData.number == 0 && !mData.firstTableInfo && !mData.secondTableInfo && !mData.thirdTableInfo)
        mStateInfo.isGroundedCharacter = true;  // the start plate
    CheckRespawnItem(mData.GetRespawnItem());
    SetImage();
    for (FootholdSpecialTrigger* t : Triggers()) t->SetOn(mData.GetProperty());
    // Arms CheckDeadZone again for the plate's next trip down.
    isReadyItem = true;
}

void Item_Foothold::SetImage() {
    for (GameObject* o : fhPropertyObj) Show(o, false);
    Property kind = DescribedKind();
    int index = static_cast<int>(kind);
    // The rainbow index is refused as well, since that look is shown only by ConvertToRainbow. The
    // check also keeps the array access below in range.
    if (index < 0 || index >= kRainbowIndex) {
        LOG_WARN("run: foothold kind {} has no look; plain wood stands in", index);
        index = static_cast<int>(Property::plate_wood1);
        kind = Property::plate_wood1;
    }
    Show(fhPropertyObj[index], true);
    if (kind == Property::plate_timeup) {
        PlayTimeupAnim("foothold_timer_idle");
        if (const char* face = TimeupFace(DataManager::GetData().commonInfo.GetItemLevel(6)); face && timeupSprite)
            timeupSprite->SetSpriteName(face);
    }
    // Zero height keeps the goo flat until StickyStruggle stretches it.
    if (kind == Property::plate_sticky && stickyChild) stickyChild->localScale = {1.0f, 0.0f, 1.0f};
}

// Each call sets all five objects, so showing one pickup hides the others and NONE hides them all.
// ShownItem relies on at most one being visible.
void Item_Foothold::CheckRespawnItem(RespawnItemType type) {
    Show(coinObj, type == RespawnItemType::COIN);
    Show(jetpackObj, type == RespawnItemType::JETPACK);
    Show(magnetObj, type == RespawnItemType::MAGNET);
    Show(appearCoinObj, type == RespawnItemType::APPEARCOIN);
    Show(feverPointObj, type == RespawnItemType::FEVERPOINT);
}

// Ends the plate's activity but leaves its picture and pickup as they are; callers change those
// themselves. The combo handle is dropped because StopAllRoutines has already ended its routine.
void Item_Foothold::StopItem() {
    StopAllRoutines();
    comboTimer_ = kInvalidRoutine;
    mStateInfo.isGroundedCharacter = false;
    for (FootholdSpecialTrigger* t : Triggers()) t->SetOff();
}

void Item_Foothold::SetGrounded(GameObject& character) {
    for (FootholdSpecialTrigger* t : Triggers()) t->SetPlayerGrounded(true);
    mStateInfo.isGroundedCharacter = true;
    // Kept relative to the plate so GetCharacterPosition can add the plate's position back: a
    // character at y 130 on a plate at y 100 stores 30.
    if (characterPosition) characterPosition->localPosition = character.localPosition - gameObject().localPosition;
    DataManager::GetData().commonInfo.InGameAddScore(1);
    // A new landing starts the hold time afresh; an older timer left running would reset the combo
    // too early. A plate inactive in the hierarchy gets no timer.
    if (comboTimer_ != kInvalidRoutine) StopRoutine(comboTimer_);
    comboTimer_ = gameObject().activeInHierarchy() ? StartRoutine(ComboHold()) : kInvalidRoutine;
    ComboController::AddComboPoint(1);
    const Property kind = mData.GetProperty();
    // DescribedKind lets a plate whose kind is Invalid pass as plate_wood2 and show the burst too.
    if ((IsWood(DescribedKind()) || kind == Property::plate_brokenwood) && landingEffect &&
        gameObject().activeInHierarchy()) {
        Show(landingEffect, true);
        StartRoutine(HideLandingEffect());
    }
}

Routine Item_Foothold::HideLandingEffect() {
    co_await Seconds{kLandingEffectSeconds};
    Show(landingEffect, false);
}

// Clears the grounded state only; the combo timer is stopped by the JumpStart event.
void Item_Foothold::PlayerJumped() {
    for (FootholdSpecialTrigger* t : Triggers()) t->SetPlayerGrounded(false);
    mStateInfo.isGroundedCharacter = false;
}

void Item_Foothold::PlayTimeupAnim(const std::string& state) {
    // Asking for the current state again does nothing, so a fall under way is not restarted.
    if (timeupAnimState == state) return;
    // Must be set before TimeupFall starts, because that routine runs only while the state names
    // the fall.
    timeupAnimState = state;
    if (!timeupSprite) return;
    if (state == "foothold_timer_fall" && gameObject().activeInHierarchy()) {
        StartRoutine(TimeupFall());
    } else {
        // Any other state, or a fall asked of an inactive plate, puts the stopwatch back in place
        // at full opacity.
        timeupSprite->gameObject().localPosition.y = 0.0f;
        timeupSprite->SetAlpha(1.0f);
    }
}

Routine Item_Foothold::TimeupFall() {
    // A change of state ends the loop, so returning to idle cancels the fall without a handle.
    // Halfway, at 0.2 s, u is 0.5: the sprite has dropped 15 of its 60 units and is half
    // transparent.
    for (float t = 0.0f; t < kTimeupFallSeconds && timeupAnimState == "foothold_timer_fall"; t += Time::deltaTime()) {
        const float u = t / kTimeupFallSeconds;
        timeupSprite->gameObject().localPosition.y = -kTimeupFallDistance * u * u;
        timeupSprite->SetAlpha(1.0f - u);
        co_await NextFrame{};
    }
    // The loop stops before drawing u = 1, so the last trace is hidden here. If another state took
    // over, PlayTimeupAnim has already restored the sprite and it must stay visible.
    if (timeupAnimState == "foothold_timer_fall") timeupSprite->SetAlpha(0.0f);
}

Routine Item_Foothold::StickyStruggle() {
    // The goo stretches down and springs back.
    for (float t = 0.0f; t < kStickySeconds; t += Time::deltaTime()) {
        const float u = t / kStickySeconds;
        // The height rises to 1 at half time and falls back: u of 0.25 and 0.75 both give 0.5.
        if (stickyChild) stickyChild->localScale = {1.0f, u < 0.5f ? u * 2.0f : (1.0f - u) * 2.0f, 1.0f};
        co_await NextFrame{};
    }
    if (stickyChild) stickyChild->localScale = {1.0f, 0.0f, 1.0f};
}

void Item_Foothold::CheckDeadZone(TriggerVolume& other) {
    // Enter and stay contacts both come here; isReadyItem lets only the first one that passes the
    // height test report the plate.
    if (!isReadyItem || !other.CompareTag("DeadZone")) return;
    if (mData.GetProperty() == Property::plate_timeup) PlayTimeupAnim("foothold_timer_idle");
    // Touching the zone is not enough: the plate must have sunk to the zone's own height or below,
    // which later stay contacts test again.
    if (gameObject().position().y > other.gameObject().position().y) return;
    isReadyItem = false;
    StopItem();
    // Only the active marks are cleared; isSecondItem, isThirdItem and itemUniqueIndex are still
    // needed by the event below.
    mStateInfo.isSecondItem_Active = false;
    mStateInfo.isThirdItem_Active = false;
    KpUtil::SendGameEvent_NEW(GameEventType::IntoDeadZone_Foothold, mStateInfo.isSecondItem, mStateInfo.isThirdItem,
                              static_cast<int32_t>(mStateInfo.itemUniqueIndex));
}

void Item_Foothold::HandleGameEvent(GameEvent& ge) {
    const bool timeup = mData.GetProperty() == Property::plate_timeup;
    switch (ge.event_type) {
        case GameEventType::ChangeState: {
            const auto info = ge.ReadClass<GameStateInfo>();
            if (!info) break;
            currentState = info->currentState;
            if (currentState == GameState::GameOver) {
                // Also ends ComboHold, so a pending hold cannot reset the combo after the run is
                // over.
                StopAllRoutines();
                comboTimer_ = kInvalidRoutine;
                if (timeup) PlayTimeupAnim("foothold_timer_idle");
            } else if (currentState == GameState::Ready) {
                // Brings back the described look, which removes a rainbow, and arms the triggers
                // to match. Pickups are left as they are, unlike in SetItem.
                SetImage();
                for (FootholdSpecialTrigger* t : Triggers()) t->SetOn(DescribedKind());
            }
            break;
        }
        case GameEventType::OnClickButton_GameStart: gameObject().SetActive(true); break;
        case GameEventType::JumpStart:
            // Needs the grounded flag before the next line clears it: only the plate being left
            // drops its stopwatch.
            if (timeup && mStateInfo.isGroundedCharacter) PlayTimeupAnim("foothold_timer_fall");
            mStateInfo.isGroundedCharacter = false;
            if (comboTimer_ != kInvalidRoutine) StopRoutine(comboTimer_);
            comboTimer_ = kInvalidRoutine;
            break;
        case GameEventType::Resurrection_Character:
            // The character may have heard the revive first (recycled footholds register again
            // after it): the foothold it now stands on keeps its taken pickups and its landing.
            if (Item_Character::currentGroundedItem == this && Item_Character::reviveFootholdItem == this) break;
            // Old routines and triggers are ended before SetItem arms the plate again. The info
            // passed is mData itself, so the description stays the same and a pickup already taken
            // is shown again.
            StopItem();
            SetItem(mData);
            if (timeup) PlayTimeupAnim("foothold_timer_idle");
            break;
        case GameEventType::Enable_AppearCoin: {
            const int a = ge.ReadInt();
            const int n = GetNumber();
            // With a = 20, plates 21 to 30 show a coin in place of any other pickup; thorn plates
            // are left out.
            if (mData.GetProperty() != Property::plate_thorn && n > a && n <= a + 10)
                CheckRespawnItem(RespawnItemType::COIN);
            break;
        }
        case GameEventType::Sticky_Jumped:
            if (!Item_Character::JetPackGetCheck && mData.GetProperty() == Property::plate_sticky &&
                mStateInfo.isGroundedCharacter)
                StartRoutine(StickyStruggle());
            break;
        case GameEventType::GameOver_MainAnimation_Start: gameObject().SetActive(false); break;
        case GameEventType::Fever_Start:
            if (timeup) PlayTimeupAnim("foothold_timer_idle");
            break;
        case GameEventType::Update_InGame_FeverTime_Move: ConvertToRainbow(); break;
        case GameEventType::COMBO_ACHIEVED: OnComboAchieved(ge.ReadInt()); break;
        default: break;  // TestJetpack, Trampoline_Jumped: nothing to do
    }
}

Routine Item_Foothold::ComboHold() {
    // Lingering longer than the hold time breaks the combo; a jump stops this first.
    co_await Seconds{ComboController::comboHoldingTime};
    // Cleared because the routine is ending, so a later landing or jump does not stop a finished
    // timer.
    comboTimer_ = kInvalidRoutine;
    ComboController::ResetCombo();
}

void Item_Foothold::ConvertToRainbow() {
    const Item_Foothold* grounded = Item_Character::currentGroundedItem;
    if (!grounded || !FeverCoinController::Exists() || !FeverCoinController::Instance()->IsFeverTime()) return;
    // With the character on plate 10, plates up to 15 convert and 16 waits. A plate already turned
    // is skipped, since running StopItem again would clear a landing made on it since.
    if (GetNumber() >= grounded->GetNumber() + 6 || GetFootholdProperty() == Property::plate_rainbow) return;
    StopItem();
    CheckRespawnItem(RespawnItemType::NONE);
    for (GameObject* o : fhPropertyObj) Show(o, false);
    Show(fhPropertyObj[kRainbowIndex], true);
}

void Item_Foothold::OnComboAchieved(int groundedNumber) {
    const int step = ComboController::ActiveOnPoint;
    // Testing step first avoids a division by zero. With a step of 5, 15 combo points earn the big
    // reward and 16 do not.
    const bool bigReward = step > 0 && ComboController::haveComboPoint % step == 0;
    // A landing on plate 12 puts the pickup on plate 15, replacing whatever that plate showed.
    if (bigReward && GetNumber() == groundedNumber + 3 && mData.GetProperty() != Property::plate_thorn)
        CheckRespawnItem(RespawnItemType::APPEARCOIN);
    if (mStateInfo.isGroundedCharacter) {
        Item_Character* character = PlayerController::Character();
        if (GameObject* fx = character ? character->fxRevive : nullptr) {
            // Switched off first so an effect still active from an earlier reward is activated
            // anew; without a big reward it just stays off.
            fx->SetActive(false);
            if (bigReward) fx->SetActive(true);
        }
    }
}

void Item_Foothold::GetCoin(bool isMagnet) {
    PickupCount::Add("COIN");
    Show(coinObj, false);
    // The coin is credited at once, under a magnet too, so the homing flight is not needed for the
    // count.
    DataManager::GetData().commonInfo.InGameAddCoin(1);
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_17"));
    if (isMagnet) {
        // The hidden coin object still holds its offset from the plate, so the flight starts where
        // the coin was seen.
        const Vec3 p = gameObject().localPosition + (coinObj ? coinObj->localPosition : Vec3{});
        KpUtil::SendGameEvent_NEW(GameEventType::Start_HomingCoin, p.x, p.y, p.z);
    } else {
        Show(getCoinAnimObj, true);
    }
}

void Item_Foothold::GetJetpack() {
    PickupCount::Add("JETPACK");
    Show(jetpackObj, false);
    // The plate only counts, hides and announces the pickup; its effect is left to the handlers of
    // GetItem_Foothold.
    KpUtil::SendGameEvent_NEW(GameEventType::GetItem_Foothold, RespawnItemType::JETPACK);
}

void Item_Foothold::GetMagnet() {
    PickupCount::Add("MAGNET");
    Show(magnetObj, false);
    KpUtil::SendGameEvent_NEW(GameEventType::GetItem_Foothold, RespawnItemType::MAGNET);
}

void Item_Foothold::GetAppearCoin() {
    PickupCount::Add("APPEARCOIN");
    Show(appearCoinObj, false);
    if (getAppearCoin) {
        // Off and on again, so a burst still active from before is activated anew.
        getAppearCoin->SetActive(false);
        getAppearCoin->SetActive(true);
    }
    KpUtil::SendGameEvent_NEW(GameEventType::GetItem_Foothold, RespawnItemType::APPEARCOIN,
                              static_cast<int32_t>(GetNumber()));
}

void Item_Foothold::GetFeverPoint() {
    PickupCount::Add("FEVERPOINT");
    Show(feverPointObj, false);
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_17"));
    KpUtil::SendGameEvent(GameEventType::Update_InGame_FeverPoint_Add, nullptr);
    // The flight starts at the pickup's place, as in GetCoin, while the point itself is added
    // below without waiting for it.
    const Vec3 p = gameObject().localPosition + (feverPointObj ? feverPointObj->localPosition : Vec3{});
    KpUtil::SendGameEvent_NEW(GameEventType::Start_HomingFeverCoin, p.x, p.y, p.z);
    FeverCoinController::Instance()->AddFeverPoint(1);
}
