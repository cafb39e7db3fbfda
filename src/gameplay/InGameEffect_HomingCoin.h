#pragma once
// Flying pickup effects. A coin taken by the magnet flies to the character (re-aiming every
// frame, so it follows a moving character) and reports its arrival once; a taken fever point
// flies to the fever gauge. Positions are local positions in the playfield. A coin touches the
// character when its box meets the character's volume; with a hundred coins in flight a trigger
// volume each would make the physics pass pair every coin with every other.
#include "core/GameEventHandler.h"
#include "engine/Math.h"
#include "gameplay/HomingCoinInfo.h"

// The shared 0.4 s flight toward a target that may move.
class InGameEffect_Homing : public GameEventHandler {
public:
    static constexpr float kFlightSeconds = 0.4f;

    HomingCoinInfo mInfo;

    void Init(int uniqueIndex) { mInfo.uniqueIndex = uniqueIndex; }
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent&) override {}

protected:
    // Where the effect flies, read again every frame.
    virtual Vec3 Target() const = 0;
    // The flight ran its full length.
    virtual void OnFlightEnd() = 0;
    // Checked after every placement; true ends the flight early.
    virtual bool Touched() { return false; }

private:
    Routine Flight();
};

class InGameEffect_HomingCoin : public InGameEffect_Homing {
public:
    Vec2 touchSize{44.0f, 44.0f};  // layout units, the coin's picture

protected:
    Vec3 Target() const override;
    void OnFlightEnd() override { Hit(); }
    bool Touched() override;

private:
    // Raises HittheHomingCoin exactly once and hides the effect.
    void Hit();
};
