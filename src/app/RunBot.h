#pragma once
// A headless player. It acts only through the game's input (presses on the screen, the jump
// keys), reading the screen and the column as a player sees them: from the lobby it presses
// Start, in a run it presses the side of the lowest reachable safe foothold (a plain one before a
// timed one), waits for fire and signs to be safe to land on, taps sticky plates until free, and
// starts the next run when the lobby is back. Skill below 1 makes it press late, now and then on
// the wrong side, and now and then without judging the footholds at all.
#include <cstdint>
#include <optional>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/SceneLookup.h"
#include "gameplay/TouchController.h"
#include "progress/UI_Main.h"

class RunBot {
public:
    explicit RunBot(float skill, uint32_t seed) : skill_(skill), rng_(seed) {}
    // Pushes this frame's presses and keys; call once per frame before the game reads input.
    void Tick();
    // Where a player would press now, in canvas units: the lobby's Start; in a run, the side a
    // careful player jumps to. Nothing when there is nothing to press (the browser test's hands).
    static std::optional<Vec2> StartPoint();
    static std::optional<Vec2> CarefulPress();

private:
    static std::optional<Vec2> StartPointOf(const UI_Main* lobby);

    void TickLobby();
    void TickRun();
    void Press(float x, float y);

    float skill_ = 1.0f;
    RandomStream rng_;  // its own stream: the game's draws stay as they are, on any library
    bool releasePending_ = false;
    float releaseX_ = 0.0f, releaseY_ = 0.0f;
    int cooldown_ = 0;   // frames before the next action
    int lateFrames_ = -1;  // a late press waiting
    bool looked_ = false;    // the bot has looked at the footholds in reach since it landed
    bool careless_ = false;  // ... and will jump without judging them
    int anySide_ = 0;        // where a careless look starts (rows hold their footholds side by side)
    SceneLookup<UI_Main> lobby_;
    SceneLookup<TouchController> touch_;
};
