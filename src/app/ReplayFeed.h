#pragma once
// Hands a run replay's recorded decisions to the running game in the tick and pass each was made
// in, and sets up the player's record as the run began. The verifier and the ranking's run
// watcher play replays through it, so a watched run is the run the server verified.
#include <cstddef>
#include <cstdint>

#include "app/RunReplay.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class ReplayFeed {
public:
    static constexpr int64_t kOverrunTicks = 600;  // a replayed run this far past its claim has failed

    explicit ReplayFeed(const RunReplay& r) : replay_(r) {}
    // Decision ticks count from the next tick on.
    void StartAtNextTick();
    bool started() const { return base_ >= 0; }
    int64_t base() const { return base_; }
    // Applies every decision due by now and by pass `pass` ('s', 'u', 'r' or 'l').
    void Deliver(char pass);

    // The lobby stands ready for Start: shown, with its button, the state Init.
    static bool LobbyReady();
    // The record's run-changing parts as the replay's run began (character, boost, levels,
    // tutorial, free revives used).
    static void ApplyProfile(const RunReplay::Profile& p);

private:
    static void Apply(const RunReplay::Event& e);
    const RunReplay& replay_;
    size_t next_ = 0;
    int64_t base_ = -1;
};

// Delivers a feed's decisions of the routine pass and of late update.
class ReplayFeedPasses : public Component {
public:
    ReplayFeed* feed = nullptr;
    void Start() override { StartRoutine(Routines()); }
    void LateUpdate() override {
        if (feed) feed->Deliver('l');
    }

private:
    Routine Routines() {
        for (;;) {
            co_await NextFrame{};
            if (feed) feed->Deliver('r');
        }
    }
};
