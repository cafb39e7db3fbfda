#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the engine once per frame.
// Write them as member functions taking parameters by value; never capture locals by reference.
// Predicates given to Until capture only `this` and trivially copyable values (plain pointers,
// numbers): g++ 12 destroys a closure's non-trivial captures (std::shared_ptr, std::string) twice
// when the closure is built inside a co_await expression.
#include "engine/StdCompat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

using RoutineHandle = uint64_t;
constexpr RoutineHandle kInvalidRoutine = 0;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : uint8_t { None, NextFrame, Seconds, TickSeconds, RealSeconds, Until, EndOfFrame };
    Kind kind = Kind::None;
    double target = 0.0;          // scaled, tick or real seconds, for the timed waits
    int64_t frameSet = -1;        // frame on which the wait began; no wait ends on that frame
    std::function<bool()> until;  // for Until
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(stdx::coroutine_handle<promise_type>::from_promise(*this)); }
        stdx::suspend_always initial_suspend() noexcept { return {}; }
        stdx::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = stdx::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace routine_detail {
int64_t CurrentFrame();
double ScaledNow();
double TickNow();
double RealNow();
}  // namespace routine_detail

// Resumes on the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0.0, routine_detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of scaled game time have passed; frozen while the time scale is 0.
struct Seconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::Seconds, routine_detail::ScaledNow() + seconds,
                            routine_detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of simulation time have passed (ticks × 1/60 s), whatever the time
// scale: what a run's screens wait on, so a replay waits exactly as long as the player did.
struct TickSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::TickSeconds, routine_detail::TickNow() + seconds,
                            routine_detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real time have passed, whatever the time scale.
struct RealSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::RealSeconds, routine_detail::RealNow() + seconds,
                            routine_detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};

// Resumes on the first routine pass where the predicate holds; at once when it already does.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = {RoutineWait::Kind::Until, 0.0, routine_detail::CurrentFrame(), predicate};
    }
    void await_resume() const noexcept {}
};

// Resumes after this frame's rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::EndOfFrame, 0.0, routine_detail::CurrentFrame(), {}};
    }
    void await_resume() const noexcept {}
};
