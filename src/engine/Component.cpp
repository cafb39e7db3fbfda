/*
 * Delivers a component's enable and disable calls and drives its coroutines. StartRoutine stores
 * an entry and resumes it at once; later TickRoutines asks WaitIsOver about each live entry and
 * resumes those that are due. A routine may start or stop routines on its own component while it
 * runs, so a running entry is only marked for stopping, and finished entries stay in the vector
 * until the end of a tick.
 */
#include "engine/Component.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace routine_detail {
int64_t CurrentFrame() { return Time::frameCount(); }
double ScaledNow() { return Time::time(); }
double TickNow() { return Time::unscaledTime(); }
double RealNow() { return Time::realtimeSinceStartup(); }
}  // namespace routine_detail

namespace {
RoutineHandle g_nextRoutineId = 1;

bool WaitIsOver(const RoutineWait& wait, bool endOfFrame) {
    using Kind = RoutineWait::Kind;
    if (endOfFrame) return wait.kind == Kind::EndOfFrame;
    if (wait.kind == Kind::EndOfFrame) return false;
    // A wait begun on frame 10 can end on frame 11 at the earliest, even one of zero seconds, so a
    // routine that loops over such waits advances one step per frame.
    if (wait.frameSet >= Time::frameCount()) return false;  // never on the frame the wait began
    switch (wait.kind) {
        case Kind::None:
        case Kind::NextFrame: return true;
        case Kind::Seconds: return Time::time() >= wait.target;
        case Kind::TickSeconds: return Time::unscaledTime() >= wait.target;
        case Kind::RealSeconds: return Time::realtimeSinceStartup() >= wait.target;
        case Kind::Until: return !wait.until || wait.until();
        case Kind::EndOfFrame: return false;
    }
    return false;
}
}  // namespace

Component::Component() : alive_(std::make_shared<bool>(true)) {}

Component::~Component() {
    for (auto& entry : routines_) DestroyEntry(entry);
    routines_.clear();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new value is kept even when no call can be delivered now. onEnableDelivered_ keeps the
    // calls in pairs, and it changes before each call so that a nested SetEnabled sees the current
    // state.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_ || destroyRequested_) return;
    if (enabled && !onEnableDelivered_) {
        onEnableDelivered_ = true;
        OnEnable();
    } else if (!enabled && onEnableDelivered_) {
        onEnableDelivered_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.Valid()) return kInvalidRoutine;
    if (!owner_ || !owner_->activeInHierarchy() || destroyRequested_) {
        LOG_WARN("routine not started: object '{}' is inactive", owner_ ? owner_->name : "?");
        return kInvalidRoutine;
    }
    const RoutineHandle id = g_nextRoutineId++;
    // Has to come before push_back, as an empty vector is the sign that the world must be told
    // about this component.
    if (routines_.empty()) World::Get().RoutineOwnerAdded(this);
    routines_.push_back({id, routine.Release(), false, false});
    // The routine may finish inside this call; its id is returned all the same, and
    // IsRoutineRunning then says false.
    ResumeEntry(routines_.size() - 1);
    return id;
}

void Component::StopRoutine(RoutineHandle handle) {
    for (auto& entry : routines_)
        if (entry.id == handle) DestroyEntry(entry);
}

void Component::StopAllRoutines() {
    for (auto& entry : routines_) DestroyEntry(entry);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(), [handle](const RoutineEntry& e) {
        return e.id == handle && e.handle && !e.stopRequested;
    });
}

void Component::DestroyEntry(RoutineEntry& entry) {
    if (!entry.handle) return;
    if (entry.running) {
        entry.stopRequested = true;  // destroyed once it suspends
        return;
    }
    entry.handle.destroy();
    entry.handle = {};
    entry.stopRequested = true;
}

bool Component::ResumeEntry(size_t index) {
    routines_[index].running = true;
    // A copy of the handle, since routines started during resume can reallocate the vector; the
    // coroutine itself does not move.
    Routine::Handle h = routines_[index].handle;
    h.resume();
    RoutineEntry& entry = routines_[index];  // the vector may have grown during resume
    entry.running = false;
    if (h.done() || entry.stopRequested) {
        h.destroy();
        entry.handle = {};
        entry.stopRequested = true;
        return false;
    }
    return true;
}

void Component::TickRoutines(bool endOfFrame) {
    // Routines started during this pass have already run to their first wait and are left for a
    // later one: with two entries, a third added by the first is not visited.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (!routines_[i].handle || routines_[i].stopRequested) continue;
        if (!WaitIsOver(routines_[i].handle.promise().wait, endOfFrame)) continue;
        ResumeEntry(i);
        if (!owner_->activeInHierarchy()) break;  // deactivated from inside: everything stopped
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle && !e.running; });
}
