#pragma once
// The player's character in a run: told where to jump (presses, automatic jumps), flies a
// ballistic arc or an eased line, lands on a foothold or falls, dies when something kills it,
// is put back on a foothold by a revive, and shows its pose and pickup effects. Its position is
// its pivot, 27 layout units below the landing point of the foothold it stands on.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/GameEventHandler.h"
#include "core/TouchPosition.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "core/GameState.h"

class GameObject;
class Item_Foothold;
class UISprite;

class Item_Character : public GameEventHandler {
public:
    enum class JumpType : int32_t { Normal = 0, Jetpack = 1, Spring = 2, Trampoline = 3 };
    enum class CharacterActionType : int32_t { IDLE = 0, JUMP_CENTER = 1, JUMP_LEFT = 2, JUMP_RIGHT = 3, FALL = 4 };

    static constexpr float kStickyHopHeight = 30.0f;  // layout units
    static constexpr float kStickyHopRate = 5.0f;     // hop value per second, up to 0.5 and back
    static constexpr double kKnockUpDelay = 0.5;      // seconds before a thorn or fire knock-up

    static inline Item_Foothold* currentGroundedItem = nullptr;
    static inline Item_Foothold* reviveFootholdItem = nullptr;
    static inline bool JetPackGetCheck = false;

    int characterMaxDistance = 300;     // layout units: apex above the start, rise of an untargeted jump
    float jumpSpeed = 0.2f;             // seconds from take-off to apex
    float springJumpSpeed = 5.5f;       // duration factors of the automatic jumps
    float trampolineJumpSpeed = 5.5f;
    float jetpackJumpSpeed = 2.0f;
    int stickyEscapeCount = 2;          // taps to leave a sticky foothold
    int stickyCheckCount = 0;
    int magneticMaxTime = 20;           // seconds
    float magnetTime = 0.0f;
    bool enableMagnetic = false;
    float fallingSpeed = 0.05f;         // world units per frame
    Vec3 targetPosition{};
    JumpType currentJumpType = JumpType::Normal;
    bool isAutoJump = false;
    bool isTargetingMove = false;
    bool isFirstMoveEnd = false;
    bool isStickyFoothold = false;
    Vec3 stickyFoothold_originPos{};
    bool isHitThorn = false;
    bool isOnlyFall = false;
    GameState currentState = GameState::Invalid;
    TouchPosition touchPos = TouchPosition::Center;

    // Parts of the template.
    GameObject* characterAction_Idle = nullptr;
    GameObject* characterAction_Fall = nullptr;
    GameObject* characterAction_JumpC = nullptr;
    GameObject* characterAction_JumpR = nullptr;
    GameObject* characterAction_JumpL = nullptr;
    UISprite* idle1 = nullptr;
    UISprite* idle2 = nullptr;
    UISprite* footIdle = nullptr;
    UISprite* footJumpC1 = nullptr;
    UISprite* footJumpC2 = nullptr;
    UISprite* footJumpL = nullptr;
    UISprite* footJumpR = nullptr;
    UISprite* fall = nullptr;
    std::vector<UISprite*> jump1;  // per body set: _M, _R, _AP, _AB
    std::vector<UISprite*> jump2;
    std::vector<UISprite*> jump3;
    GameObject* landingPosition = nullptr;
    std::function<float(float)> animCurve;  // easing over [0, 1] of the automatic flights
    GameObject* magnetCollider = nullptr;
    GameObject* fxJetpack = nullptr;
    GameObject* fxMagnet = nullptr;
    GameObject* fxRevive = nullptr;
    GameObject* CharImg = nullptr;

    // Reference distance of the automatic flights: a diagonal jump of one column and one reach.
    float ReferenceDistance() const;

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;
    void OnTriggerEnter(TriggerVolume& other) override;
    void OnTriggerExit(TriggerVolume& other) override;

    void Jump(JumpType type, TouchPosition side, float xPos, Vec3 targetPos, Item_Foothold* target);
    void ResetPosition(Vec3 pos);
    void SetImage();
    void SetCharacterAction(CharacterActionType action);
    CharacterActionType currentAction() const { return action_; }
    Vec3 GetLandingPosition() const;
    bool HasReviveFootholdItem() const { return reviveFootholdItem != nullptr; }
    // The character is in the air on a flight, hop, fall or knock-up.
    bool IsMoving() const { return motion_ != kInvalidRoutine && IsRoutineRunning(motion_); }

private:
    void StartMotion(Routine r);
    void StopEverything();
    void Land();
    void LandOn(Item_Foothold* foothold, bool withSound);
    void OnDead(int type);
    void StartMagnet();
    void EndMagnet();
    void Revive();
    Routine OrdinaryFlight();
    Routine AutomaticFlight();
    Routine StickyHop();
    Routine Fall(bool withSound);
    Routine HitThorn();
    Routine Magnet();

    CharacterActionType action_ = CharacterActionType::IDLE;
    RoutineHandle motion_ = kInvalidRoutine;
    RoutineHandle magnet_ = kInvalidRoutine;
};
