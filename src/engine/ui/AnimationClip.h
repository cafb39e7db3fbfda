#pragma once
// Keyframed clips for the animation players: tracks that move one property of an object below the
// player (by child path, "" for the player's own object) through keys, linearly, plus named events
// at fixed times.
#include <string>
#include <vector>

class GameObject;

struct AnimationKey {
    float time = 0.0f;   // seconds from the clip's start
    float value = 0.0f;
    std::string text;    // for sprite tracks: the sprite name from this key on
};

struct AnimationTrack {
    enum class Property { X, Y, ScaleX, ScaleY, Scale, Alpha, R, G, B, Active, Sprite, Fill };
    std::string path;
    Property property = Property::Alpha;
    std::vector<AnimationKey> keys;  // by time
    // The track's value at `t` (the first key before it, the last after it).
    float Evaluate(float t) const;
    const std::string& TextAt(float t) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string function;   // "Callback_AnimationEnd" reaches the AnimationEnd component
    std::string parameter;
};

struct AnimationClip {
    enum class Wrap { Once, Loop, PingPong, ClampForever };
    std::string name;
    float length = 1.0f;  // seconds
    Wrap wrap = Wrap::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // Applies every track at clip time `t` to the objects below `root`.
    void Sample(GameObject& root, float t) const;
};

// Receives a clip's named events, on the player's own object.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

// Playback of one clip: time, wrapping and event crossings. Shared by UIAnimation and UIAnimator.
class ClipPlayback {
public:
    const AnimationClip* clip = nullptr;
    float time = 0.0f;       // seconds into the clip, before wrapping
    bool playing = false;
    bool endReported = false;

    void Start(const AnimationClip* c, float at = 0.0f);
    // Advances by dt, samples, fires the events passed; true once when a clip that ends has ended.
    bool Advance(GameObject& root, float dt);
    // Clip-local time after wrapping.
    float LocalTime() const;
    float NormalizedTime() const;
};

// Tells the object's event receivers and AnimationEnd components about an event or a clip's end.
void DispatchAnimationEvent(GameObject& root, const AnimationEvent& event);
void DispatchAnimationEnd(GameObject& root);
