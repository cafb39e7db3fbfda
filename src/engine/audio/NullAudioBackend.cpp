/*
 * Stands in for sound output by bookkeeping alone. Loading takes a clip's length from its WAV
 * header, Play stamps the channel with the real-time clock, and IsPlaying compares the elapsed
 * time with that length when asked, so no timer or update call is needed. The header reader walks
 * the RIFF chunks until it reaches the sample data.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioBackend.h"

float WavLengthSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 0.0f;
    uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        uint32_t size = 0;
        std::memcpy(&size, chunk + 4, 4);  // little-endian host assumed, as on every target we ship
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            char fmt[16] = {};
            if (!in.read(fmt, std::min<uint32_t>(size, 16))) return 0.0f;
            // Bytes 8 to 11 of the format chunk hold the average bytes per second.
            std::memcpy(&byteRate, fmt + 8, 4);
            if (size > 16) in.seekg(size - 16, std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // 176400 data bytes at 88200 bytes per second give 2.0 seconds. A data chunk met
            // before any format chunk leaves the rate at 0 and yields 0.
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0.0f;
        } else {
            // RIFF pads chunks to an even size, so a 5-byte chunk is skipped as 6.
            in.seekg(size + (size & 1u), std::ios::cur);
        }
    }
    return 0.0f;
}

namespace {
class NullAudioBackend final : public AudioBackend {
public:
    bool IsNull() const override { return true; }

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override {
        std::ifstream probe(path, std::ios::binary);
        if (!probe) {
            LOG_WARN("sound '{}' not found", path);
            return nullptr;
        }
        auto clip = std::make_shared<AudioClip>();
        clip->path = path;
        // A file that exists but has no readable WAV header still gives a clip, with length 0;
        // unless looped, it counts as finished at once.
        clip->length = WavLengthSeconds(path);
        return clip;
    }

    void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override {
        if (channel < 0 || channel >= kChannelCount) return;
        channels_[channel] = {clip, Time::realtimeSinceStartup(), loop, volume};
    }
    void Stop(int channel) override {
        // Assigning an empty slot also drops the clip reference, so ClipOn answers null
        // afterwards.
        if (channel >= 0 && channel < kChannelCount) channels_[channel] = {};
    }
    bool IsPlaying(int channel) const override {
        if (channel < 0 || channel >= kChannelCount) return false;
        const Slot& s = channels_[channel];
        if (!s.clip) return false;
        return s.loop || Time::realtimeSinceStartup() - s.started < s.clip->length;
    }
    void SetVolume(int channel, float volume) override {
        if (channel >= 0 && channel < kChannelCount) channels_[channel].volume = volume;
    }
    std::shared_ptr<AudioClip> ClipOn(int channel) const override {
        return (channel >= 0 && channel < kChannelCount) ? channels_[channel].clip : nullptr;
    }

private:
    struct Slot {
        std::shared_ptr<AudioClip> clip;
        double started = 0.0;  // real seconds
        bool loop = false;
        float volume = 1.0f;
    };
    std::array<Slot, kChannelCount> channels_{};
};
}  // namespace

std::unique_ptr<AudioBackend> CreateNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }
