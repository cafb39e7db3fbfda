#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <array>
#include <cmath>

#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"

namespace {
struct MixClip final : AudioClip {
    bool undecodable = false;  // tried once and failed; logged then, silent after
    ~MixClip() override {
        if (native) Mix_FreeChunk(static_cast<Mix_Chunk*>(native));
    }
};

bool Decode(MixClip& clip) {
    if (clip.native) return true;
    if (clip.undecodable) return false;
    // The file is closed here, not by the mixer: on some failures the mixer leaves it open.
    SDL_RWops* file = SDL_RWFromFile(clip.path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    if (!chunk) {
        LOG_WARN("sound '{}': {}", clip.path, Mix_GetError());
        clip.undecodable = true;
        return false;
    }
    clip.native = chunk;
    int freq = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    const int bytesPerSample = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    clip.length = static_cast<float>(chunk->alen) / static_cast<float>(freq * std::max(1, bytesPerSample));
    return true;
}

// ALSA writes its own lines to stderr for every failed device probe; the game says it once.
// SDL loads the same library, so a handler set here silences SDL's probes too.
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
#ifndef __EMSCRIPTEN__  // a browser has no ALSA and no dlopen
    static const bool done = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL))  // kept loaded
            if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler")))
                set(&SilentAlsa);
        return true;
    }();
    (void)done;
#endif
}

// Maps 0..1 to SDL_mixer's 0..128: 0.5 becomes 64, and 1.7 is clamped to 128.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend final : public AudioBackend {
public:
    bool Open() {
        // Has to precede the SDL start-up, which is what probes the devices.
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LOG_WARN("audio: no sound device ({}); playing silent", SDL_GetError());
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            LOG_WARN("audio: no sound device ({}); playing silent", Mix_GetError());
            // Undoes the successful subsystem start above, as the destructor does nothing for a
            // backend that never opened.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // SDL_mixer starts with fewer channels than this backend addresses; without the call the
        // higher ones could not play.
        Mix_AllocateChannels(kChannelCount);
        open_ = true;
        return true;
    }
    ~SdlAudioBackend() override {
        if (!open_) return;
        // Playback halts first, then the channel references go while the mixer is still open, and
        // the device closes last.
        Mix_HaltChannel(-1);
        for (auto& c : clips_) c.reset();
        Mix_CloseAudio();
    }

    // Only checks that the file opens: decoding every clip at boot holds up the first frame (the
    // page most of all), so a clip is decoded when it first plays.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) {
            LOG_WARN("sound '{}': {}", path, SDL_GetError());
            return nullptr;
        }
        SDL_RWclose(file);
        auto clip = std::make_shared<MixClip>();
        clip->path = path;
        return clip;
    }

    void Prepare(const std::shared_ptr<AudioClip>& clip) override {
        if (auto* mix = dynamic_cast<MixClip*>(clip.get())) Decode(*mix);
    }

    void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override {
        auto* mix = dynamic_cast<MixClip*>(clip.get());
        if (channel < 0 || channel >= kChannelCount || !mix || !Decode(*mix)) return;
        clips_[channel] = clip;  // keep the chunk alive while it plays
        Mix_Volume(channel, ToMixVolume(volume));
        Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(clip->native), loop ? -1 : 0);
    }
    void Stop(int channel) override {
        if (channel >= 0 && channel < kChannelCount) Mix_HaltChannel(channel);
    }
    bool IsPlaying(int channel) const override {
        return channel >= 0 && channel < kChannelCount && Mix_Playing(channel) != 0;
    }
    void SetVolume(int channel, float volume) override {
        if (channel >= 0 && channel < kChannelCount) Mix_Volume(channel, ToMixVolume(volume));
    }
    std::shared_ptr<AudioClip> ClipOn(int channel) const override {
        return (channel >= 0 && channel < kChannelCount) ? clips_[channel] : nullptr;
    }

private:
    bool open_ = false;
    std::array<std::shared_ptr<AudioClip>, kChannelCount> clips_{};
};
}  // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (!backend->Open()) return nullptr;
    return backend;
}
