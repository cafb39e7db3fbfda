#pragma once
// Sound output on a fixed set of channels: channel 0 carries music, 1…20 carry effects.
#include <memory>
#include <string>

struct AudioClip {
    std::string name;
    std::string path;
    float length = 0.0f;     // seconds; 0 until the backend has read it (SDL: at first play)
    void* native = nullptr;  // backend-owned
    virtual ~AudioClip() = default;
};

class AudioBackend {
public:
    static constexpr int kChannelCount = 21;  // 1 music + 20 effects

    virtual ~AudioBackend() = default;
    virtual bool IsNull() const { return false; }
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
    // Makes the clip ready to start at once (a backend that decodes on first play decodes now).
    virtual void Prepare(const std::shared_ptr<AudioClip>&) {}
    virtual void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    // The clip a channel last started, or null.
    virtual std::shared_ptr<AudioClip> ClipOn(int channel) const = 0;
    virtual void Update() {}
};

// Plays nothing but keeps playing state with real clip lengths, so tests can count channels.
std::unique_ptr<AudioBackend> CreateNullAudioBackend();
// SDL_mixer output; null when no audio device opens.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();
// Length in seconds of a PCM WAV file, from its header; 0 when unreadable.
float WavLengthSeconds(const std::string& path);
