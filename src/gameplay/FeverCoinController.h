#pragma once
// The fever gauge and phase: fever points fill the gauge; a full gauge starts a timed phase in
// which fever coins fall from above the character, the footholds ahead turn rainbow and the
// overlay glows. Time-up, death, game over or SetEndFeverTime end it.
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/Math.h"
#include "core/GameState.h"

class Item_FeverCoin;

class FeverCoinController : public EventSingleton<FeverCoinController> {
public:
    // Positions are local positions in the playfield, beside the character and the footholds.
    // Class-wide tuning, read from the data table when the controller is created.
    static inline int ActiveOnPoint = 10;             // "Fever_Coin_Count": points that start a phase
    static inline float ActiveOnDuration = 10.0f;     // seconds; the FEVER boost's value at each run start
    static inline float CoinMoveSpeed = 700.0f;       // "Fever_Coin_Speed": layout units per second
    static inline float CoinIntervalMin = 0.2f;       // seconds between two coins, at least
    static inline float CoinIntervalMax = 0.5f;       // and at most
    // Where the in-run screen's fever gauge is (its screen position, set by the HUD), and where
    // the playfield camera stands, so the fever point's flight can aim at the gauge.
    static inline Vec3 UIPos{-250.0f, 560.0f, 0.0f};
    static inline Vec3 UICameraPos{};
    // Phases begun in this run (report).
    static inline int feverPhaseCount = 0;

    GameObject* BlindObject = nullptr;           // the fever overlay, shown while a phase runs (never with reduced motion)
    std::vector<Item_FeverCoin*> FeverCoinObjs;  // the pool, used in turn
    int haveFeverPoint = 0;
    float feverTimeReamin = 0.0f;  // seconds of fever left; above 0 exactly while a phase runs
    float createCoinTimeCnt = 0.0f;
    float createGapTime = 0.5f;
    int createFeverObjectIndex = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    void AddFeverPoint(int addValue);
    bool IsFeverTime() const { return feverTimeReamin > 0.0f; }
    int GetFeverPoint() const { return haveFeverPoint; }
    float GetRemainTime() const { return feverTimeReamin; }
    // Fill of the fever gauge during a phase.
    float CalcTimeUpBarValue() const { return ActiveOnDuration > 0.0f ? feverTimeReamin / ActiveOnDuration : 0.0f; }
    static void SetUIPos(Vec3 position) { UIPos = position; }
    static Vec3 GetUIPos() { return UIPos; }
    // Ends a running phase at once.
    void SetEndFeverTime() { EndFever(false); }

private:
    void ResetForRun();
    void EndFever(bool byDeath);
    void LaunchNextCoin();
};
