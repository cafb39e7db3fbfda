#pragma once
// An animation player with named clips. Play restarts a clip from its start; a clip that ends
// (wrap Once) stops on its last frame and tells the object's AnimationEnd components.
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/ui/AnimationClip.h"

class UIAnimation : public Component {
public:
    std::map<std::string, AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = false;   // play the default clip whenever the object is enabled
    bool ignoreTimeScale = false;
    std::function<void(const std::string&)> onFinished;  // the clip that ended

    void AddClip(AnimationClip clip);
    // Starts the named clip (the default one for an empty name); false when there is none.
    bool Play(const std::string& name = "");
    void Stop();
    // Playing at all (empty name) or playing that clip.
    bool IsPlaying(const std::string& name = "") const;
    const std::string& currentClip() const { return current_; }
    float time() const { return playback_.time; }
    // Applies a clip at a time without playing it.
    void Sample(const std::string& name, float t);

    void OnEnable() override;
    void Update() override;

private:
    ClipPlayback playback_;
    std::string current_;
};
