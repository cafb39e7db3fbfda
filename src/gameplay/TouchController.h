#pragma once
// Turns presses on the left, centre and right of the run's screen into Touched, and decides when
// presses are accepted: open in InPlay_Idle (two frames after a landing), closed otherwise, after
// fatal deaths and while a jetpack flies. A press made while closed is replayed if input opens
// within 0.1 s (simulation time, ticks).
#include <functional>
#include <optional>

#include "core/GameEventHandler.h"
#include "core/TouchPosition.h"
#include "engine/Routine.h"

class GameObject;

class TouchController : public GameEventHandler {
public:
    static constexpr double kReplayWindow = 0.1;  // seconds a blocked press stays replayable
    static constexpr int kEnableDelayFrames = 2;

    GameObject* animLObj = nullptr;  // press feedback on the left, centre and right
    GameObject* animCObj = nullptr;
    GameObject* animRObj = nullptr;
    bool disableForJet = false;
    bool isResurrection = false;
    double cachedTime = 0.0;

    bool isEnableTouch() const { return _touch; }
    // Also stops a pending delayed enable.
    void SetEnableTouch(bool on);
    const std::optional<TouchPosition>& cached() const { return _cached; }
    void SetCached(std::optional<TouchPosition> p);

    // Told of every press on the run's three areas (pointer or key), for the run's replay.
    static inline std::function<void(TouchPosition)> pressObserver;

    void Touch_Left() { Press(TouchPosition::Left); }
    void Touch_Center() { Press(TouchPosition::Center); }
    void Touch_Right() { Press(TouchPosition::Right); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

private:
    void Press(TouchPosition p);
    static void SendTouched(TouchPosition p);
    void StartDelayedEnable();
    void StopDelayedEnable();
    Routine DelayedEnable();

    bool _touch = false;
    std::optional<TouchPosition> _cached;
    RoutineHandle delayed_ = kInvalidRoutine;
};
