#pragma once
// Turns the time a display frame took into whole simulation ticks of Time::kTickSeconds: an
// accumulator with a bounded catch-up, so any display rate runs the same ticks and a long
// stall slows the game down instead of running a burst of ticks.
class TickClock {
public:
    static constexpr int kMaxCatchUpTicks = 8;  // ticks one display frame may run (133 ms)

    // Adds `seconds` of real time; returns how many ticks are due now.
    int Advance(double seconds);
    // How far into the next tick the display is, 0..1 (for drawing between two ticks).
    double fraction() const;

private:
    double accumulator_ = 0.0;
};
