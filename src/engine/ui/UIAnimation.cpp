/*
 * Plays one clip at a time from a set stored by name. Play points the playback at the stored clip
 * and shows its first frame, Update advances it, and when the end is reported the AnimationEnd
 * components hear of it before onFinished does. The playback points into the map, so a clip must
 * not be erased while it plays.
 */
#include "engine/ui/UIAnimation.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

void UIAnimation::AddClip(AnimationClip clip) {
    // Copied first because the clip, with its name, is moved into the map below. The first clip
    // added becomes the default unless one is already set.
    std::string name = clip.name;
    if (defaultClip.empty()) defaultClip = name;
    clips[name] = std::move(clip);
}

bool UIAnimation::Play(const std::string& name) {
    const std::string& n = name.empty() ? defaultClip : name;
    auto it = clips.find(n);
    if (it == clips.end()) {
        LOG_WARN("'{}': no animation clip '{}'", gameObject().name, n);
        return false;
    }
    current_ = n;
    playback_.Start(&it->second);
    // Shows the first frame at once instead of leaving the old pose until the next update.
    it->second.Sample(gameObject(), 0.0f);
    return true;
}

// Leaves the objects as last sampled and sends no end notice.
void UIAnimation::Stop() {
    playback_.playing = false;
    current_.clear();
}

bool UIAnimation::IsPlaying(const std::string& name) const {
    return playback_.playing && (name.empty() || name == current_);
}

void UIAnimation::Sample(const std::string& name, float t) {
    if (auto it = clips.find(name); it != clips.end()) it->second.Sample(gameObject(), t);
}

void UIAnimation::OnEnable() {
    if (playAutomatically) Play();
}

void UIAnimation::Update() {
    if (!playback_.playing) return;
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Kept for onFinished, since current_ may be cleared or replaced before that call.
    const std::string name = current_;
    if (!playback_.Advance(gameObject(), dt)) return;
    // Cleared before the callbacks run, so that the name of a clip started by one of them is not
    // wiped.
    if (!playback_.playing) current_.clear();
    DispatchAnimationEnd(gameObject());
    if (onFinished) onFinished(name);
}
