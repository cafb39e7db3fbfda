#pragma once
// One foothold of the column: shows one kind of plate and at most one pickup, reports a landing
// (score and combo) and its drop out of the bottom of the screen, and carries the timers of the
// dangerous kinds on its special triggers.
#include <array>
#include <string>
#include <vector>

#include "core/GameEventHandler.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "gameplay/FootHold_Info.h"
#include "gameplay/FootHoldStateInfo.h"
#include "core/GameState.h"

class FootholdSpecialTrigger;
class GameObject;
class UILabel;
class UISprite;

class Item_Foothold : public GameEventHandler {
public:
    static constexpr int kRainbowIndex = static_cast<int>(Property::plate_rainbow);
    static constexpr float kLandingEffectSeconds = 0.8f;

    FootHoldStateInfo mStateInfo;
    GameObject* landingPosition = nullptr;
    GameObject* characterPosition = nullptr;
    std::array<GameObject*, kRainbowIndex + 1> fhPropertyObj{};  // one visual per kind, by Property value
    GameObject* coinObj = nullptr;
    GameObject* jetpackObj = nullptr;
    GameObject* magnetObj = nullptr;
    GameObject* appearCoinObj = nullptr;
    GameObject* feverPointObj = nullptr;
    GameObject* getCoinAnimObj = nullptr;
    GameObject* getAppearCoin = nullptr;
    UILabel* textLabel = nullptr;
    GameObject* landingEffect = nullptr;
    GameObject* stickyChild = nullptr;
    UISprite* timeupSprite = nullptr;
    bool isReadyItem = true;
    FootHold_Info mData;
    GameState currentState = GameState::Invalid;
    float comboMaxTime = 0.7f;
    bool GameStartBtnCheck = false;
    std::string timeupAnimState = "foothold_timer_idle";  // the time-up plate's animator state

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void OnTriggerEnter(TriggerVolume& other) override { CheckDeadZone(other); }
    void OnTriggerStay(TriggerVolume& other) override { CheckDeadZone(other); }

    void SetItem(const FootHold_Info& info);
    void SetImage();
    void CheckRespawnItem(RespawnItemType type);
    void StopItem();
    void SetGrounded(GameObject& character);
    void PlayerJumped();
    void GetCoin(bool isMagnet);
    void GetJetpack();
    void GetMagnet();
    void GetAppearCoin();
    void GetFeverPoint();

    int GetNumber() const { return mData.number; }
    bool IsActive_SecondItem() const { return mStateInfo.isSecondItem_Active; }
    bool IsActive_ThirdItem() const { return mStateInfo.isThirdItem_Active; }
    bool IsNormalFoothold() const;
    SpawnPosition GetSpawnPosition() const { return mData.mySpwanPosition; }
    Vec3 GetLandingPosition() const;
    GameObject* GetLandingPositionTransform() const { return landingPosition; }
    Vec3 GetCharacterPosition() const;
    Property GetFootholdProperty() const;
    const FootHold_Info& GetItem() const { return mData; }
    // The kind the description gives (plate_wood2 for the start plate).
    Property DescribedKind() const;
    // The pickup shown right now.
    RespawnItemType ShownItem() const;
    const std::vector<FootholdSpecialTrigger*>& Triggers() const;

    void PlayTimeupAnim(const std::string& state);

private:
    void CheckDeadZone(TriggerVolume& other);
    void SetTriggersOn();
    Routine HideLandingEffect();
    Routine StickyStruggle();
    Routine TimeupFall();

    RoutineHandle comboTimer_ = kInvalidRoutine;
    mutable std::vector<FootholdSpecialTrigger*> triggers_;
    mutable bool triggersFound_ = false;
};
