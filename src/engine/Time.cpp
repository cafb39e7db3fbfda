/*
 * Advances the frame clocks from the delta passed to BeginFrame, and reads real time separately
 * from a replaceable clock. Both SetClock and Reset take the current reading as the zero point for
 * realtimeSinceStartup, so one of them must run before that value counts from startup.
 */
#include "engine/Time.h"

#include <chrono>

namespace {
std::shared_ptr<IClock>& ClockSlot() {
    static std::shared_ptr<IClock> clock = std::make_shared<SteadyClock>();
    return clock;
}
}  // namespace

double SteadyClock::NowSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::SetClock(std::shared_ptr<IClock> clock) {
    // Null restores the steady clock, so the slot is never empty and Clock() can dereference it.
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    clockStart_ = ClockSlot()->NowSeconds();
}

IClock& Time::Clock() { return *ClockSlot(); }

double Time::realtimeSinceStartup() { return ClockSlot()->NowSeconds() - clockStart_; }

void Time::BeginFrame(float unscaledDelta) {
    unscaledDeltaTime_ = unscaledDelta;
    // A delta of 0.02 at scale 0.5 adds 0.01 to time_ and 0.02 to unscaledTime_. A scale changed
    // later in the frame counts from the next BeginFrame.
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    time_ = unscaledTime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    clockStart_ = ClockSlot()->NowSeconds();
}
