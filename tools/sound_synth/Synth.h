#pragma once
// Sound synthesis for effects and music loops, in the spirit of classic retro sound generators.

#include <string>
#include <vector>

#include "Recipe.h"

namespace skyhop {

constexpr int kSampleRate = 44100;

struct Clip {
    int channels = 1;
    bool loop = false;
    std::vector<float> samples;  // interleaved when stereo, full scale = 1.0
    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// A one-shot or looping effect from a .sfx recipe (layers of tones, noise or short note runs).
bool RenderEffect(const Recipe& recipe, Clip& out, std::string& error);

// A music loop (or a rhythmic effect loop) from a .song recipe: instruments, patterns and an order.
bool RenderSong(const Recipe& recipe, Clip& out, std::string& error);

}  // namespace skyhop
