// sound_synth: turns one sound recipe into a 16-bit 44.1 kHz WAV clip.
//
//   sound_synth <recipe.sfx|recipe.song> <out.wav>
//
// .sfx recipes describe effects (layers of tones and noise), .song recipes note patterns for loops.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Recipe.h"
#include "Synth.h"

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::ofstream& f, uint16_t v) { f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xffff));
    Put16(f, static_cast<uint16_t>(v >> 16));
}

// The header takes 44 bytes and the RIFF size leaves out its own first 8, hence 36 + dataBytes:
// one second of mono has 88200 data bytes and a RIFF size of 88236.
bool WriteWav(const std::string& path, const skyhop::Clip& clip) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, static_cast<uint16_t>(clip.channels));
    Put32(f, skyhop::kSampleRate);
    Put32(f, skyhop::kSampleRate * clip.channels * 2);
    Put16(f, static_cast<uint16_t>(clip.channels * 2));
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, dataBytes);
    for (float v : clip.samples) {
        // Clamping comes before scaling, so a sample beyond full scale stays at 32767 or -32767
        // and does not wrap around in 16 bits.
        const long s = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return static_cast<bool>(f);
}

}  // namespace

// Exits with 2 for wrong usage, 1 when loading, rendering or writing fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_synth <recipe> <out.wav>\n");
        return 2;
    }
    const std::string in = argv[1];
    std::string error;
    const auto recipe = skyhop::LoadRecipe(in, error);
    if (!recipe) {
        std::fprintf(stderr, "sound_synth: %s\n", error.c_str());
        return 1;
    }
    skyhop::Clip clip;
    // The length test keeps the subtraction from wrapping on short names. Names without the .song
    // ending go to RenderEffect.
    const bool song = in.size() > 5 && in.substr(in.size() - 5) == ".song";
    const bool ok = song ? skyhop::RenderSong(*recipe, clip, error) : skyhop::RenderEffect(*recipe, clip, error);
    if (!ok) {
        std::fprintf(stderr, "sound_synth: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    if (!WriteWav(argv[2], clip)) {
        std::fprintf(stderr, "sound_synth: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
