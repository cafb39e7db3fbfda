#pragma once
// One pooled fever coin: launched above the character, it falls (or is pulled by the magnet
// field) until it is taken or its life runs out.
#include "core/GameEventHandler.h"
#include "engine/Math.h"

class Item_FeverCoin : public GameEventHandler {
public:
    static constexpr float kLifeTime = 2.5f;        // seconds a launched coin lives
    static constexpr float kLaunchHeight = 1200.0f;  // layout units above the character
    static constexpr float kHideDelay = 0.25f;       // seconds the pick-up burst shows

    GameObject* GetEffectObj = nullptr;  // burst shown when the coin is taken
    GameObject* coinImage = nullptr;     // the coin's picture, hidden at once when taken
    bool isCheck = false;
    bool isMagnet = false;
    float lifeTimeRemain = 0.0f;  // seconds
    float HomingSpeed = 4.0f;     // share of the remaining distance closed per second under a magnet

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(TriggerVolume& other) override { OnContact(other); }
    void OnTriggerStay(TriggerVolume& other) override { OnContact(other); }
    void HandleGameEvent(GameEvent& ge) override;

    // Launches the coin from above the character (nothing without a character).
    void InitData();
    void SetActiveFalse();

private:
    void OnContact(TriggerVolume& other);
    Routine HideLater(float seconds);
    RoutineHandle hideRoutine_ = kInvalidRoutine;
};
