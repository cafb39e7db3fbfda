#pragma once
// Contact checkers of the pickups. Each sits on its pickup's picture, so hiding the pickup also
// ends its contacts, and tells its foothold to hand the pickup out when the character (or, for
// coins, the magnet field) touches it. `isCheck` is armed by the run state.
#include "core/GameEventHandler.h"
#include "engine/ui/AnimationEnd.h"
#include "core/GameState.h"

class Item_Foothold;

class TriggerChecker : public GameEventHandler {
public:
    Item_Foothold* parentItem = nullptr;
    bool isCheck = false;

    // Gives each pickup picture of the foothold its volume and checker, and the coin-taken
    // burst its timer.
    static void AttachTo(Item_Foothold& foothold);

    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void OnTriggerEnter(TriggerVolume& other) override { OnContact(other); }
    void OnTriggerStay(TriggerVolume& other) override { OnContact(other); }

protected:
    // What a change to `state` does to `isCheck`.
    virtual void OnState(GameState state);
    virtual void OnDead() { isCheck = false; }
    virtual void OnOtherEvent(GameEvent&) {}
    virtual void OnContact(TriggerVolume& other) = 0;
    // Magnet, appear-coin and fever point: taken once on the character's touch while armed.
    bool TakeOnceByCharacter(TriggerVolume& other);
};

class TriggerChecker_Coin : public TriggerChecker {
public:
    GameObject* glowSpriteGo = nullptr;

    void Awake() override;
    void OnEnable() override;

protected:
    void OnState(GameState state) override;
    void OnDead() override;
    void OnOtherEvent(GameEvent& ge) override;
    void OnContact(TriggerVolume& other) override;
};

// Lingering on a jetpack raises BlockJumpForJet every step but hands the jetpack out once,
// 0.15 s after the first touch and only if the checker is still armed then.
class TriggerChecker_Jetpack : public TriggerChecker {
public:
    static constexpr float kPickUpDelay = 0.15f;  // seconds

    bool alreadyUse = false;

    void OnEnable() override;

protected:
    void OnState(GameState state) override { isCheck = state == GameState::Init || state == GameState::InPlay_Idle; }
    void OnContact(TriggerVolume& other) override;

private:
    Routine PickUp();
};

class TriggerChecker_Magnet : public TriggerChecker {
protected:
    void OnContact(TriggerVolume& other) override;
};

class TriggerChecker_AppearCoin : public TriggerChecker {
protected:
    void OnContact(TriggerVolume& other) override;
};

class TriggerChecker_FeverPoint : public TriggerChecker {
protected:
    void OnContact(TriggerVolume& other) override;
};

// On the coin-taken burst: hides its object when the burst ends (it grows and fades for
// kSeconds unless an animation ends it first).
class EventChecker_GetCoin : public AnimationEnd {
public:
    static constexpr float kSeconds = 0.35f;
    static constexpr float kGrowth = 0.6f;  // extra scale at the end of the burst

    void Awake() override;
    void OnEnable() override;

private:
    Routine Burst();
};
