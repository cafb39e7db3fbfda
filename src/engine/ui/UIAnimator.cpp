/*
 * Runs named states, each playing a private copy of a clip with the state's own wrap. Play enters
 * a state and poses the objects at once; Update advances by time scaled with the state's speed
 * and, at the end, notifies listeners before moving on to the next state. The state's name stays
 * current after it ends, so IsInState remains true while the last frame is held.
 */
#include "engine/ui/UIAnimator.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

bool UIAnimator::Play(const std::string& state, float normalizedTime) {
    auto st = states.find(state);
    if (st == states.end()) {
        LOG_WARN("'{}': no animator state '{}'", gameObject().name, state);
        return false;
    }
    auto clip = clips.find(st->second.clip);
    if (clip == clips.end()) {
        LOG_WARN("'{}': animator state '{}' names no clip '{}'", gameObject().name, state, st->second.clip);
        return false;
    }
    // Copying lets several states share a clip with different loop settings, since the wrap is
    // changed only in the copy.
    looped_ = clip->second;
    looped_.wrap = st->second.loop ? AnimationClip::Wrap::Loop : AnimationClip::Wrap::Once;
    current_ = state;
    // The start is a fraction of the length: 0.25 of a 2 s clip begins at 0.5 s.
    playback_.Start(&looped_, normalizedTime * looped_.length);
    looped_.Sample(gameObject(), playback_.LocalTime());
    return true;
}

void UIAnimator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void UIAnimator::Update() {
    if (!playback_.playing) return;
    auto st = states.find(current_);
    const float speed = st != states.end() ? st->second.speed : 1.0f;
    const float dt = (ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    const std::string ended = current_;
    if (!playback_.Advance(gameObject(), dt)) return;
    DispatchAnimationEnd(gameObject());
    if (onStateEnd) onStateEnd(ended);
    // Goes on only if the callbacks left the state as it was; a state they entered takes
    // precedence over next.
    if (current_ == ended && st != states.end() && !st->second.next.empty()) Play(st->second.next);
}
