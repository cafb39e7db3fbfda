/*
 * Turns keyframe tracks into property values on game objects and moves a clip through time.
 * ClipPlayback::Advance is the per-frame path: it adds to the raw time, dispatches the events
 * crossed in that step, then samples the clip at the wrapped time, where each track finds its
 * object by path and writes one property. The raw time is kept unwrapped, since event laps and the
 * end test depend on it. Event and end dispatch first collect references to the components,
 * because a handler may change the object it is called on.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

// Finds the first pair of neighbouring keys that encloses t, so keys must be sorted by time. Times
// outside the keys hold the nearest end value, and a track without keys gives 0.
float AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& a = keys[i - 1];
        const AnimationKey& b = keys[i];
        if (t > b.time) continue;
        if (property == Property::Active) return a.value;  // steps, never halfway
        const float span = b.time - a.time;
        // With keys 0 at 0 s and 10 at 2 s, t = 0.5 gives 0 + 10 * 0.5 / 2 = 2.5. The span test
        // keeps two keys at the same time from dividing by zero.
        return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
    }
    return keys.back().value;
}

// The last key at or before t supplies the text; before the first key, the first one's text is
// used. The result refers into the track's own keys, so it is good only while those stay
// unchanged.
const std::string& AnimationTrack::TextAt(float t) const {
    // Static, so that the returned reference outlives the call when there are no keys.
    static const std::string kEmpty;
    const std::string* out = keys.empty() ? &kEmpty : &keys.front().text;
    for (const AnimationKey& k : keys)
        if (k.time <= t) out = &k.text;
    return *out;
}

// Tracks are applied in stored order, so of two that write the same property the later one wins.
// Properties without a track keep their current value.
void AnimationClip::Sample(GameObject& root, float t) const {
    for (const AnimationTrack& track : tracks) {
        // The path is looked up again on every sample, so no pointer to a child is held between
        // frames; a track whose child is not found is skipped.
        GameObject* target = track.path.empty() ? &root : root.FindChild(track.path);
        if (!target || track.keys.empty()) continue;
        const float v = track.Evaluate(t);
        auto* widget = target->GetComponent<UIWidget>();
        using P = AnimationTrack::Property;
        switch (track.property) {
            case P::X: target->localPosition.x = v; break;
            case P::Y: target->localPosition.y = v; break;
            case P::ScaleX: target->localScale.x = v; break;
            case P::ScaleY: target->localScale.y = v; break;
            case P::Scale: target->localScale = {v, v, target->localScale.z}; break;
            case P::Alpha:
                // A widget takes precedence: the panel's alpha is written only when the object has
                // no widget.
                if (widget) widget->color.a = v;
                else if (auto* p = target->GetComponent<UIPanel>()) p->alpha = v;
                break;
            case P::R: if (widget) widget->color.r = v; break;
            case P::G: if (widget) widget->color.g = v; break;
            case P::B: if (widget) widget->color.b = v; break;
            case P::Active: target->SetActive(v >= 0.5f); break;
            case P::Sprite:
                // Sprite tracks take the key's text; the number in v is not used for them.
                if (auto* s = target->GetComponent<UISprite>()) s->spriteName = track.TextAt(t);
                break;
            case P::Fill:
                if (auto* s = target->GetComponent<UISprite>()) s->fillAmount = v;
                break;
        }
    }
}

// The clip is borrowed, so it must outlive the playback. Clearing endReported lets the same clip
// report its end again after a restart; a null clip leaves the playback stopped.
void ClipPlayback::Start(const AnimationClip* c, float at) {
    clip = c;
    time = at;
    playing = c != nullptr;
    endReported = false;
}

float ClipPlayback::LocalTime() const {
    if (!clip || clip->length <= 0.0f) return 0.0f;
    const float len = clip->length;
    switch (clip->wrap) {
        case AnimationClip::Wrap::Once:
        case AnimationClip::Wrap::ClampForever: return std::clamp(time, 0.0f, len);
        // With length 2, time 5 gives 5 - 2 * 2 = 1. Because floor rounds down, a negative time
        // also lands inside the clip: -0.5 becomes 1.5.
        case AnimationClip::Wrap::Loop: return time - std::floor(time / len) * len;
        case AnimationClip::Wrap::PingPong: {
            // One full cycle is there and back, twice the length. With length 2, time 5 gives m =
            // 1 on the way forward, and time 3 gives m = 3, mirrored to 4 - 3 = 1.
            const float m = time - std::floor(time / (2 * len)) * 2 * len;
            return m <= len ? m : 2 * len - m;
        }
    }
    return 0.0f;
}

// Uses the raw time, so a looping clip goes past 1: 5 s into a 2 s clip reads 2.5. No clip or a
// zero length reads as 1, as if finished.
float ClipPlayback::NormalizedTime() const {
    return clip && clip->length > 0.0f ? time / clip->length : 1.0f;
}

bool ClipPlayback::Advance(GameObject& root, float dt) {
    if (!playing || !clip) return false;
    const float len = std::max(0.0f, clip->length);
    const bool ends = clip->wrap == AnimationClip::Wrap::Once || clip->wrap == AnimationClip::Wrap::ClampForever;
    const float before = time;
    time += dt;
    // Clips that end stop exactly at their length, so on later calls before equals len and an
    // event at the very end is not fired again.
    if (ends && time > len) time = len;
    // Events whose time was crossed, in order; loops count each lap.
    const AnimationClip* c = clip;
    if (len > 0.0f) {
        const float laps0 = std::floor(before / len), laps1 = std::floor(time / len);
        // At time == len the last lap computes as 1; limiting clips that end to lap 0 keeps an
        // event at time 0 from firing again there. For a loop of length 1 stepping from 0.9 to
        // 2.1, laps 0 to 2 are tried and an event at 0.5 fires once, at 1.5.
        for (float lap = laps0; lap <= laps1 && (!ends || lap == 0); lap += 1.0f) {
            for (const AnimationEvent& e : c->events) {
                const float at = lap * len + e.time;
                // A step covers the times after before, up to and including time, so an event on
                // the border between two steps belongs to one of them. An event at 0 would fall
                // outside the first step without this exception.
                const bool startEvent = before == 0.0f && at == 0.0f;
                if ((at > before || startEvent) && at <= time) {
                    DispatchAnimationEvent(root, e);
                    if (clip != c || !playing) return false;  // an event started something else
                }
            }
        }
    }
    c->Sample(root, LocalTime());
    // A ClampForever clip keeps playing and sampling its last frame, so endReported is what limits
    // its end to one report. A Once clip stops playing here, before the caller hears of the end.
    if (ends && time >= len && !endReported) {
        endReported = true;
        if (clip->wrap == AnimationClip::Wrap::Once) playing = false;
        return true;
    }
    return false;
}

// Works on a list of references taken beforehand, as a handler may add or remove components;
// references that have become null are skipped.
void DispatchAnimationEvent(GameObject& root, const AnimationEvent& event) {
    std::vector<ComponentRef<Component>> targets;
    for (const auto& c : root.components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c) continue;
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) r->OnAnimationEvent(event);
        if (event.function == "Callback_AnimationEnd")
            if (auto* end = dynamic_cast<AnimationEnd*>(c)) end->Callback_AnimationEnd();
    }
}

// Reaches only the AnimationEnd components, unlike event dispatch, and guards against removed ones
// in the same way.
void DispatchAnimationEnd(GameObject& root) {
    std::vector<ComponentRef<AnimationEnd>> ends;
    for (const auto& c : root.components())
        if (auto* e = dynamic_cast<AnimationEnd*>(c.get())) ends.emplace_back(e);
    for (auto& e : ends)
        if (e) e->Callback_AnimationEnd();
}
