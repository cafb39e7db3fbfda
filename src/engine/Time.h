#pragma once
// Frame time, scaled game time and real time. Real time comes from an injectable clock so
// headless runs and tests are exact.
#include <cstdint>
#include <memory>

// Source of real (wall) time in seconds since some fixed start.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double NowSeconds() const = 0;
};

// Monotonic system clock.
class SteadyClock final : public IClock {
public:
    double NowSeconds() const override;
};

// A clock that only moves when told to; headless runs advance it 1/60 s per frame.
class ManualClock final : public IClock {
public:
    double NowSeconds() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

class Time {
public:
    static constexpr double kTickSeconds = 1.0 / 60.0;  // one tick of the simulation
    // Seconds of scaled time per physics step: one step a tick.
    static constexpr float fixedDeltaTime = static_cast<float>(kTickSeconds);

    static float deltaTime() { return deltaTime_; }                    // scaled, seconds
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }    // seconds
    static double time() { return time_; }                             // scaled seconds since start
    // Simulation seconds since start: the ticks so far × their length, whatever the time scale.
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup();                              // from the clock
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    static int64_t frameCount() { return frameCount_; }

    // Engine side.
    static void SetClock(std::shared_ptr<IClock> clock);
    static IClock& Clock();
    static void BeginFrame(float unscaledDelta);
    static void Reset();

private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline int64_t frameCount_ = 0;
    static inline double clockStart_ = 0.0;
};
