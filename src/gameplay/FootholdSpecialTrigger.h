#pragma once
// The trigger of a dangerous kind, on that kind's visual: thorn kills on landing, broken wood
// throws the character off after standing 0.5 s, fire kills while its flame burns (0.3 s on, 0.3 s
// out), the sign throws off in its dangerous phase (1 s, after a safe phase of 2 s), time-up
// speeds the camera up. All deaths but the sign's wait for the shared `isChecking`, which is open
// exactly while the run is InPlay_Idle and closed by the first trigger that fires.
#include <vector>

#include "core/GameEventHandler.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "core/GameState.h"
#include "tables/TableEnums.h"

class GameObject;
class Item_Foothold;

class FootholdSpecialTrigger : public GameEventHandler {
public:
    Property specialType = Property::Invalid;  // thorn, broken wood, fire, sign or time-up
    GameObject* valueObj = nullptr;            // sign: shown in the dangerous phase
    std::vector<GameObject*> valueObjs;        // broken wood: intact, broken; fire: the flame parts
    static inline bool isChecking = true;
    Item_Foothold* parentItem = nullptr;
    GameState currentState = GameState::Invalid;
    bool isCheckStart = false;
    bool isPlayerGrounded = false;
    float brokenwoodStackTime = 0.0f;  // seconds stood on broken wood
    float reverseTime = 0.3f;          // fire: seconds on and seconds out; sign: dangerous seconds
    float maxBrokenwoodTime = 0.5f;    // seconds
    float fireSizeChangeTime = 0.05f;  // seconds a flame takes to grow or shrink
    bool isFireOn = false;
    static inline float time = 0.0f;  // seconds of the current time-up
    float buftime = 12.0f;            // time-up seconds before the boost

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void OnTriggerEnter(TriggerVolume& other) override { Check(other); }
    void OnTriggerStay(TriggerVolume& other) override { Check(other); }

    void SetOn(Property kind);
    void SetOff();
    void SetPlayerGrounded(bool grounded) { isPlayerGrounded = grounded; }
    // The sign's dangerous phase is on.
    bool SignDangerous() const { return signOff_; }
    // Seconds until the fire or the sign changes phase.
    float SecondsToPhaseChange() const;

private:
    void Check(TriggerVolume& other);
    Item_Foothold* Parent();
    void StopBrokenTimer();
    void ResizeFlames(bool grow);
    Routine BrokenwoodTimer();
    Routine FireTimer();
    Routine FlameSize(bool grow);
    Routine SignTimer();

    std::vector<Vec3> flameFullScale_;
    RoutineHandle brokenTimer_ = kInvalidRoutine;
    RoutineHandle fireTimer_ = kInvalidRoutine;
    RoutineHandle flameSize_ = kInvalidRoutine;
    bool signOff_ = false;
    float phase_ = 0.0f;  // the fire's or sign's t
};
