#pragma once
// The headless player's hands between runs: it closes full-screen ads once they allow it, answers
// the ad notice and the revive offer (watch, pay or give up), taps through or waits out the
// results' count-up, and presses play again, or ends the game after the N-th results screen.
#include <cstdint>
#include <random>
#include <string>

#include "engine/SceneLookup.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/UI_GameOver.h"
#include "progress/UI_ADWarning.h"
#include "progress/UI_RateAPP.h"

class Component;
class UIButton;

class LoopBot {
public:
    enum class Revive { Ad, Coin, No };
    static Revive ReviveFrom(const std::string& name);

    LoopBot(Revive revive, int runs, uint32_t seed) : revive_(revive), runs_(runs), rng_(seed) {}
    // One frame's decision; true when the bot acted (the run's own bot then waits).
    bool Tick();
    int resultsSeen() const { return resultsSeen_; }

private:
    bool Press(UIButton* button);
    bool Tap(const Component& on);  // the middle of its widget
    bool TickResults();
    bool TickOffer();

    Revive revive_ = Revive::Ad;
    int runs_ = 0;
    std::mt19937 rng_;
    int cooldown_ = 0;
    bool releasePending_ = false;
    float releaseX_ = 0.0f, releaseY_ = 0.0f;
    int resultsSeen_ = 0;
    int countedView_ = 0;       // the results showing last counted
    bool skipThisCountUp_ = false;
    bool wantChest_ = false;    // open this showing's chest once the results can close
    // The screens it looks at every frame, held rather than searched for.
    SceneLookup<UI_ADWarning> notice_;
    SceneLookup<UI_RateAPP> rate_;
    SceneLookup<InGameUI_ViewAds> offer_;
    SceneLookup<UI_GameOver> results_;
};
