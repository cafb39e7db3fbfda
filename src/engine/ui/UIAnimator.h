#pragma once
// An animator with named states. Each state plays a clip, looping or once; a state that ends may
// go on to `next`. The default state starts whenever the object is enabled.
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/ui/AnimationClip.h"

class UIAnimator : public Component {
public:
    struct State {
        std::string clip;   // a name in `clips`
        bool loop = false;
        std::string next;   // empty: stay on the last frame
        float speed = 1.0f;
    };

    std::map<std::string, AnimationClip> clips;
    std::map<std::string, State> states;
    std::string defaultState;
    bool ignoreTimeScale = false;
    std::function<void(const std::string&)> onStateEnd;  // a state that does not loop ended

    // Enters a state; false when there is none of that name.
    bool Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& currentState() const { return current_; }
    bool IsInState(const std::string& state) const { return current_ == state; }
    float normalizedTime() const { return playback_.NormalizedTime(); }

    void OnEnable() override;
    void Update() override;

private:
    ClipPlayback playback_;
    AnimationClip looped_;   // a copy of the state's clip with the state's wrap
    std::string current_;
};
