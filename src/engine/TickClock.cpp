#include "engine/TickClock.h"

#include "engine/Time.h"

int TickClock::Advance(double seconds) {
    if (seconds > 0.0) accumulator_ += seconds;
    // A hair of slack: 1/60 s frames of a 60 Hz display must not lose a tick to rounding.
    constexpr double kSlack = 1e-7;
    int due = 0;
    while (accumulator_ + kSlack >= Time::kTickSeconds && due < kMaxCatchUpTicks) {
        accumulator_ -= Time::kTickSeconds;
        ++due;
    }
    if (due == kMaxCatchUpTicks && accumulator_ >= Time::kTickSeconds) accumulator_ = 0.0;  // the rest of a stall is dropped
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return due;
}

double TickClock::fraction() const { return accumulator_ / Time::kTickSeconds; }
