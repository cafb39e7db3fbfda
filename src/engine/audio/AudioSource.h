#pragma once
// One playback channel seen as an audio player: it holds a clip (assigned whether or not it plays),
// a volume and a looping switch, and starts or stops that clip on its channel of the backend.
#include <memory>

#include "engine/audio/AudioBackend.h"

class AudioSource {
public:
    explicit AudioSource(int channel) : channel_(channel) {}

    std::shared_ptr<AudioClip> clip;  // null: nothing assigned
    float volume = 1.0f;              // 0..1
    bool loop = false;

    int channel() const { return channel_; }
    // Starts the clip from its beginning; nothing without a clip.
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    int channel_ = 0;
};
