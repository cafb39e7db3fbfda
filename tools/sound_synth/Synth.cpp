/*
 * Renders recipe sections into float samples, as a single effect or as a looping song.
 * RenderEffect and RenderSong read the settings, turn notes into frequencies and call RenderVoice
 * or RenderDrum for the sounds, which MixInto adds to a growing buffer at their start sample.
 * Loops then pass through FoldTail before CircularEcho, because that echo expects a buffer of
 * exactly one loop; one-shots are padded, echoed, trimmed and faded. Normalize comes last and sets
 * the final peak, so levels may go beyond 1.0 until then. Noise seeds count up from voice to
 * voice, which keeps a render repeatable.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

namespace skyhop {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 1.0 / kSampleRate;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

Wave ParseWave(const std::string& s) {
    if (s == "triangle") return Wave::Triangle;
    if (s == "square" || s == "pulse") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    return Wave::Sine;
}

// Drops lone "|" tokens, so bar lines take up no step: "C4 . | E4 ." gives four tokens. A bar
// needs spaces around it, because "C4|" stays one token.
std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string tok;
    while (in >> tok)
        if (tok != "|") out.push_back(tok);
    return out;
}

// Envelope: linear attack, then a decay from 1 + punch toward the sustain level while the gate is open,
// then a quadratic release to silence.
struct Envelope {
    double attack = 0.005;  // seconds
    double decay = 0.1;     // seconds, time constant of the fall toward the sustain level
    double sustain = 1.0;   // level while held
    double punch = 0.0;     // extra level at the end of the attack
    double release = 0.1;   // seconds

    // With sustain 0.5, punch 0.2 and decay 0.1, the level is 1.2 as the attack ends and 0.5 + 0.7
    // * 0.37, about 0.76, a tenth of a second later. Decay and release are floored at 0.0001 s
    // because they divide, so 0 means an almost instant change.
    double Level(double t, double gate) const {
        auto held = [&](double u) {
            if (u < attack) return attack > 0 ? u / attack : 1.0;
            return sustain + (1.0 + punch - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4));
        };
        if (t < gate) return held(t);
        const double r = (t - gate) / std::max(release, 1e-4);
        if (r >= 1) return 0;
        // The release starts from the level at which the gate closed, even in mid-attack, so there
        // is no jump. Halfway through, a quarter of that level is left.
        return held(gate) * (1 - r) * (1 - r);
    }
};

Envelope ReadEnvelope(const RecipeSection& s, const Envelope& base) {
    Envelope e = base;
    e.attack = s.Number("attack", e.attack);
    e.decay = s.Number("decay", e.decay);
    e.sustain = s.Number("sustain_level", e.sustain);
    e.punch = s.Number("punch", e.punch);
    e.release = s.Number("release", e.release);
    return e;
}

// Everything a pitched voice needs; read from a layer or an instrument section.
struct Tone {
    Wave wave = Wave::Square;
    double duty = 0.5, dutySweep = 0;              // pulse width, and its change per second
    double slide = 0, slideAccel = 0;              // octaves per second, octaves per second squared
    double minFreq = 20;                           // Hz; the voice falls silent below it
    double vibDepth = 0, vibRate = 0, vibDelay = 0;  // semitones, Hz, seconds
    std::vector<std::pair<double, double>> arp;    // (time s, frequency factor), sorted by time
    double retrigger = 0;                          // seconds; pitch, slide and arpeggio restart
    double lowpass = 0, lowpassSweep = 0, resonance = 0;  // Hz (0 = off), octaves per second, 0..1
    double highpass = 0;                           // Hz (0 = off)
    double tremDepth = 0, tremRate = 0;            // 0..1, Hz
    double detune = 0;                             // cents of a second, slightly detuned oscillator
    double volume = 1;
    Envelope env;
};

Tone ReadTone(const RecipeSection& s) {
    Tone t;
    t.wave = ParseWave(s.Text("wave", "square"));
    t.duty = s.Number("duty", t.duty);
    t.dutySweep = s.Number("duty_sweep", 0);
    t.slide = s.Number("slide", 0);
    t.slideAccel = s.Number("slide_accel", 0);
    t.minFreq = s.Number("min_freq", t.minFreq);
    t.vibDepth = s.Number("vibrato_depth", 0);
    t.vibRate = s.Number("vibrato_rate", 0);
    t.vibDelay = s.Number("vibrato_delay", 0);
    for (const auto& tok : Split(s.Text("arp", ""))) {
        const auto at = tok.find('@');
        if (at == std::string::npos) continue;
        t.arp.emplace_back(std::stod(tok.substr(at + 1)), std::stod(tok.substr(0, at)));
    }
    // RenderVoice takes the last entry whose time has come, which works only on a list in time
    // order.
    std::sort(t.arp.begin(), t.arp.end());
    t.retrigger = s.Number("retrigger", 0);
    t.lowpass = s.Number("lowpass", 0);
    t.lowpassSweep = s.Number("lowpass_sweep", 0);
    // The cap keeps the filter's damping, 2 - 2 * resonance, at 0.1 or more; at a resonance of 1
    // it would be zero and the filter would ring on.
    t.resonance = std::clamp(s.Number("resonance", 0), 0.0, 0.95);
    t.highpass = s.Number("highpass", 0);
    t.tremDepth = s.Number("tremolo_depth", 0);
    t.tremRate = s.Number("tremolo_rate", 0);
    t.detune = s.Number("detune", 0);
    t.volume = s.Number("volume", 1);
    t.env = ReadEnvelope(s, Envelope{});
    return t;
}

// Zero-delay state-variable low-pass filter; stable at any cutoff.
struct LowPass {
    double ic1 = 0, ic2 = 0;
    double Process(double x, double cutoff, double resonance) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff is
        // held to 20..19845 Hz, however far a sweep has run.
        const double fc = std::clamp(cutoff, 20.0, kSampleRate * 0.45);
        const double g = std::tan(kPi * fc / kSampleRate);
        const double k = 2.0 - 2.0 * resonance;
        const double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return v2;
    }
};

// One-pole high-pass: it passes on changes of the input and lets a constant level die away. The
// cutoff divides, so callers must give one above 0; at 1200 Hz the factor a is about 0.85.
struct HighPass {
    double prevIn = 0, prevOut = 0;
    double Process(double x, double cutoff) {
        const double rc = 1.0 / (2 * kPi * cutoff);
        const double a = rc / (rc + kDt);
        prevOut = a * (prevOut + x - prevIn);
        prevIn = x;
        return prevOut;
    }
};

// Correction that smooths a waveform's jump over one sample on either side, to reduce aliasing. t
// is the phase since the jump, in 0..1, and dt the phase step per sample. The result climbs from 0
// to 1 just before the jump and from -1 to 0 just after it: a saw at phase 0 gives -1 - (-1) = 0,
// the middle of its step.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Oscillator {
    double phase = 0;
    double noiseValue = 0;
    int noiseStep = -1;
    std::mt19937 rng{12345};

    double Next(Wave wave, double freq, double duty) {
        // Capped at half a period so that the two correction zones of PolyBlep cannot overlap. The
        // phase itself still advances by the full frequency.
        const double dt = std::min(freq * kDt, 0.5);
        double v = 0;
        switch (wave) {
            case Wave::Sine: v = std::sin(2 * kPi * phase); break;
            case Wave::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
            case Wave::Saw: v = 2 * phase - 1 - PolyBlep(phase, dt); break;
            case Wave::Square: {
                // The wave jumps up at phase 0 and down at phase duty, so it takes two corrections
                // of opposite sign. The second one counts its phase from the falling edge: with
                // duty 0.25, phase 0.3 becomes 0.05.
                v = phase < duty ? 1.0 : -1.0;
                v += PolyBlep(phase, dt);
                v -= PolyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
                break;
            }
            case Wave::Noise: {
                // Pitched noise: a fresh random level sixteen times per period.
                const int step = static_cast<int>(phase * 16);
                if (step != noiseStep) {
                    noiseStep = step;
                    noiseValue = std::uniform_real_distribution<double>(-1, 1)(rng);
                }
                v = noiseValue;
                break;
            }
        }
        phase += freq * kDt;
        if (phase >= 1) {
            // Taking off the whole part also covers a frequency that passes several periods in one
            // sample. Clearing the step makes the new period draw a fresh level even if it lands
            // on the same step number.
            phase -= std::floor(phase);
            noiseStep = -1;
        }
        return v;
    }
};

// Renders one voice of `tone` at `freq` with the gate open for `gate` seconds.
std::vector<float> RenderVoice(const Tone& tone, double freq, double gate, unsigned seed) {
    // The release follows the gate, so the samples outlast the note: a gate of 0.055 s and a
    // release of 0.1 s give 6836 samples. freq must be above 0 for the logarithm below.
    const double length = gate + tone.env.release;
    const size_t n = static_cast<size_t>(std::ceil(length * kSampleRate));
    std::vector<float> out(n, 0.0f);
    Oscillator osc, osc2;
    osc.rng.seed(seed);
    osc2.rng.seed(seed + 7);
    osc2.phase = 0.25;
    LowPass lp;
    HighPass hp;
    double slide = tone.slide;
    // Pitch is held as a base-2 logarithm, where a slide in octaves per second is plain addition:
    // with slide -1, 440 Hz has become 220 Hz after one second.
    double logFreq = std::log2(freq);
    double localT = 0;
    double duty = tone.duty;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * kDt;
        // Envelope, vibrato, filter sweep and tremolo run on t instead of localT, and the pulse
        // width is left alone, so a retrigger does not restart them.
        if (tone.retrigger > 0 && localT >= tone.retrigger) {
            localT = 0;
            logFreq = std::log2(freq);
            slide = tone.slide;
        }
        double factor = 1;
        for (const auto& [at, mult] : tone.arp)
            if (localT >= at) factor = mult;
        double f = std::exp2(logFreq) * factor;
        if (tone.vibDepth > 0 && t >= tone.vibDelay)
            f *= std::exp2(tone.vibDepth / 12.0 * std::sin(2 * kPi * tone.vibRate * (t - tone.vibDelay)));
        double level = tone.env.Level(t, gate) * tone.volume;
        // Only the level is muted. The oscillator keeps running, so the voice comes back if its
        // pitch climbs again.
        if (f < tone.minFreq) level = 0;
        double v = osc.Next(tone.wave, f, std::clamp(duty, 0.05, 0.95));
        // Averaging keeps the pair at the level of one oscillator. At 440 Hz, 10 cents puts the
        // second near 442.5 Hz, and the two beat about 2.5 times a second.
        if (tone.detune != 0)
            v = 0.5 * (v + osc2.Next(tone.wave, f * std::exp2(tone.detune / 1200.0), std::clamp(duty, 0.05, 0.95)));
        if (tone.lowpass > 0)
            v = lp.Process(v, tone.lowpass * std::exp2(tone.lowpassSweep * t), tone.resonance);
        if (tone.highpass > 0) v = hp.Process(v, tone.highpass);
        if (tone.tremDepth > 0) level *= 1 - tone.tremDepth * 0.5 * (1 - std::cos(2 * kPi * tone.tremRate * t));
        out[i] = static_cast<float>(v * level);
        logFreq += slide * kDt;
        slide += tone.slideAccel * kDt;
        duty += tone.dutySweep * kDt;
        localT += kDt;
    }
    return out;
}

// Percussion voices for the music tracks, tuned by `tone` (Hz), `decay` (s) and `volume`.
std::vector<float> RenderDrum(const std::string& kind, const RecipeSection& s, double accent, unsigned seed) {
    const double decay = s.Number("decay", kind == "kick" ? 0.22 : kind == "snare" ? 0.16 : kind == "clap" ? 0.14
                                            : kind == "openhat" ? 0.22 : kind == "tom" ? 0.25 : 0.045);
    const double tone = s.Number("tone", kind == "kick" ? 55 : kind == "snare" ? 190 : kind == "tom" ? 130 : 0);
    const double volume = s.Number("volume", 1) * accent;
    // After five decay times an exponential is down to about 0.7 %, so little is cut off at the
    // end. A kick with the default decay lasts 1.11 s.
    const size_t n = static_cast<size_t>((decay * 5 + 0.01) * kSampleRate);
    std::vector<float> out(n, 0.0f);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    LowPass lp;
    HighPass hp, hp2;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * kDt;
        const double fadeIn = std::min(1.0, t / 0.001);
        double v = 0;
        if (kind == "kick" || kind == "tom") {
            // The pitch drops from 3.2 times the tone for a kick, or 1.8 times for a tom: a 55 Hz
            // kick starts at 176 Hz. The phase is summed step by step because the frequency keeps
            // changing.
            const double f = tone + tone * (kind == "kick" ? 2.2 : 0.8) * std::exp(-t / 0.025);
            phase += f * kDt;
            v = std::sin(2 * kPi * phase) * std::exp(-t / decay);
            if (kind == "kick") v += 0.3 * noise(rng) * std::exp(-t / 0.003);
        } else if (kind == "snare") {
            phase += tone * kDt;
            const double body = std::sin(2 * kPi * phase) * std::exp(-t / (decay * 0.5));
            const double hiss = hp.Process(noise(rng), 1200) * std::exp(-t / decay);
            v = 0.55 * body + 0.8 * hiss;
        } else if (kind == "clap") {
            double envelope = std::exp(-t / decay);
            for (double burst : {0.0, 0.011, 0.022})
                if (t >= burst && t < burst + 0.011) envelope = std::max(envelope, std::exp(-(t - burst) / 0.004));
            v = lp.Process(hp.Process(noise(rng), 900), 3500, 0.3) * envelope * 1.6;
        } else {  // hat, openhat
            v = hp2.Process(hp.Process(noise(rng), 6500), 6500) * std::exp(-t / decay) * 1.4;
        }
        out[i] = static_cast<float>(v * volume * fadeIn);
    }
    return out;
}

// One gain serves the whole buffer, up or down, so the balance of layers and channels is kept: a
// largest sample of 2 and a peak of 0.89 give 0.445. Silence is left alone, since it would mean a
// division by zero.
void Normalize(std::vector<float>& samples, double peak) {
    float maxAbs = 0;
    for (float v : samples) maxAbs = std::max(maxAbs, std::abs(v));
    if (maxAbs <= 0) return;
    const float g = static_cast<float>(peak / maxAbs);
    for (float& v : samples) v *= g;
}

// Feedback echo on a loop: the echo of the loop's end wraps to its start, as it will when it repeats.
void CircularEcho(std::vector<float>& buf, size_t frames, int channels, double delay, double feedback, double mix) {
    const size_t d = static_cast<size_t>(delay * kSampleRate) % frames;
    if (d == 0 || mix <= 0) return;
    std::vector<float> wet(buf.size(), 0.0f);
    for (int pass = 0; pass < 8; ++pass)  // feedback^8 is inaudible
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) {
                // Reads d frames back, wrapping past the start: with 1000 frames and d = 300,
                // frame 100 reads frame 800. Frames from d on see values of the current pass and
                // earlier ones those of the pass before, so each pass carries the echo once more
                // around the loop.
                const size_t src = ((i + frames - d) % frames) * channels + c;
                wet[i * channels + c] = static_cast<float>(buf[src] + feedback * wet[src]);
            }
    for (size_t i = 0; i < frames * channels; ++i) buf[i] += static_cast<float>(mix * wet[i]);
}

// The buffer is not lengthened, so the caller adds room for the echoes first. They gather in wet
// while buf stays dry; mixing during the first loop would feed mixed echoes back in.
void Echo(std::vector<float>& buf, double delay, double feedback, double mix) {
    const size_t d = static_cast<size_t>(delay * kSampleRate);
    if (d == 0 || mix <= 0) return;
    std::vector<float> wet(buf.size(), 0.0f);
    for (size_t i = d; i < buf.size(); ++i) wet[i] = static_cast<float>(buf[i - d] + feedback * wet[i - d]);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += static_cast<float>(mix * wet[i]);
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, double gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

// Folds everything past `frames` back onto the start, so a loop carries its own tail.
void FoldTail(std::vector<float>& buf, size_t frames, int channels) {
    const size_t len = frames * channels;
    // The modulo covers tails longer than the loop: with a length of 1000, sample 2300 is added to
    // sample 300. The resize pads a shorter buffer with silence.
    for (size_t i = len; i < buf.size(); ++i) buf[i % len] += buf[i];
    buf.resize(len);
}

}  // namespace

// Voices all layers into one mono buffer, each from its own delay. Failures return before out is
// touched, so the caller's clip stays as it was.
bool RenderEffect(const Recipe& recipe, Clip& out, std::string& error) {
    const RecipeSection& g = recipe.Global();
    const double pitch = g.Number("pitch", 1.0);
    std::vector<float> mix;
    unsigned seed = static_cast<unsigned>(g.Number("seed", 1));
    std::vector<const RecipeSection*> layers;
    if (!g.Text("wave", "").empty()) layers.push_back(&g);  // a one-layer effect may skip [layer]
    for (const auto& s : recipe.sections)
        if (s.kind == "layer") layers.push_back(&s);
    if (layers.empty()) {
        error = "an effect needs at least one layer";
        return false;
    }
    for (const RecipeSection* layer : layers) {
        const Tone tone = ReadTone(*layer);
        const double start = layer->Number("delay", 0);
        const std::string notes = layer->Text("notes", "");
        if (notes.empty()) {
            const double freq = layer->Number("freq", 440) * pitch;
            // The attack is added to the hold, so holding starts once the attack is over. In a
            // note run the note's length alone is the gate.
            const double gate = tone.env.attack + layer->Number("hold", 0.05);
            MixInto(mix, RenderVoice(tone, freq, gate, seed++), static_cast<size_t>(start * kSampleRate), 1.0);
            continue;
        }
        // A run of notes, "C6:0.08 E6:0.08 -:0.04 G6:0.2": each note gets the layer's envelope.
        double at = start;
        for (const auto& tok : Split(notes)) {
            const auto colon = tok.find(':');
            const std::string name = tok.substr(0, colon);
            const double len = colon == std::string::npos ? 0.1 : std::stod(tok.substr(colon + 1));
            if (name != "-") {
                for (const auto& part : Split([&] { std::string s = name; std::replace(s.begin(), s.end(), '+', ' '); return s; }())) {
                    const auto f = NoteFrequency(part);
                    if (!f) {
                        error = "not a note: " + part;
                        return false;
                    }
                    MixInto(mix, RenderVoice(tone, *f * pitch, len, seed++), static_cast<size_t>(at * kSampleRate), 1.0);
                }
            }
            // Rests move the time on too, and a release rings over the next note. In "C6:0.08
            // E6:0.08 -:0.04 G6:0.2" the last note starts 0.2 s after the layer's delay.
            at += len;
        }
    }
    out.channels = 1;
    out.loop = g.Flag("loop", false);
    if (out.loop) {
        // A steady loop drops its warm-up (filters settling) and keeps one period from `loop_start` on.
        const size_t frames = static_cast<size_t>(g.Number("length", 1.0) * kSampleRate);
        const size_t skip = std::min(mix.size(), static_cast<size_t>(g.Number("loop_start", 0) * kSampleRate));
        mix.erase(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(skip));
        if (mix.size() < frames) mix.resize(frames, 0.0f);
        // With loop_start 0.5 and length 1, a render of 1.8 s is first cut to 1.3 s, and its last
        // 0.3 s is then added to the start.
        FoldTail(mix, frames, 1);
        CircularEcho(mix, frames, 1, g.Number("echo_delay", 0), g.Number("echo_feedback", 0), g.Number("echo_mix", 0));
    } else {
        // Echo writes only inside the buffer, so room for six delays is added beforehand: an
        // echo_delay of 0.1 s adds 0.6 s.
        mix.resize(mix.size() + static_cast<size_t>(g.Number("echo_delay", 0) * 6 * kSampleRate), 0.0f);
        Echo(mix, g.Number("echo_delay", 0), g.Number("echo_feedback", 0), g.Number("echo_mix", 0));
        // Drop the silent tail, then close with a short fade so the clip ends exactly at zero.
        size_t end = mix.size();
        while (end > 0 && std::abs(mix[end - 1]) < 1e-4f) --end;
        mix.resize(std::max<size_t>(end, 64));
        // At most 220 samples, about 5 ms, and no more than a quarter of a short clip. The loop
        // counts back from the end, so the last sample is the one multiplied by 0.
        const size_t fade = std::min<size_t>(mix.size() / 4, kSampleRate / 200);
        for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    Normalize(mix, g.Number("peak", 0.89));
    out.samples = std::move(mix);
    return true;
}

bool RenderSong(const Recipe& recipe, Clip& out, std::string& error) {
    const RecipeSection& g = recipe.Global();
    const double bpm = g.Number("bpm", 120);
    const double stepsPerBeat = g.Number("steps_per_beat", 4);
    const double swing = g.Number("swing", 0);  // share of a step by which odd steps come late
    const bool stereo = g.Flag("stereo", true);
    const int channels = stereo ? 2 : 1;

    std::map<std::string, const RecipeSection*> instruments;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> patterns;
    std::vector<std::string> trackOrder;
    for (const auto& s : recipe.sections) {
        if (s.kind == "instrument") {
            instruments[s.name] = &s;
            trackOrder.push_back(s.name);
        } else if (s.kind == "pattern") {
            // Sections that share a pattern name append their steps track by track, so a long
            // pattern can be split over several sections.
            auto& p = patterns[s.name];
            for (const auto& [track, steps] : s.entries) {
                auto toks = Split(steps);
                auto& dst = p[track];
                dst.insert(dst.end(), toks.begin(), toks.end());
            }
        }
    }
    const auto order = Split(g.Text("order", ""));
    if (order.empty()) {
        error = "a song needs an order";
        return false;
    }
    // Concatenate each track's steps over the order; a track missing from a pattern rests there.
    std::map<std::string, std::vector<std::string>> streams;
    size_t totalSteps = 0;
    for (const auto& name : order) {
        const auto it = patterns.find(name);
        if (it == patterns.end()) {
            error = "unknown pattern " + name;
            return false;
        }
        size_t len = 0;
        for (const auto& [track, toks] : it->second) {
            if (!instruments.count(track)) {
                error = "pattern " + name + " names unknown instrument " + track;
                return false;
            }
            len = std::max(len, toks.size());
        }
        for (const auto& track : trackOrder) {
            auto& dst = streams[track];
            // The longest track sets the pattern's length. A shorter one is filled with ".", which
            // holds its last note, while an absent one begins with "-", which ends a note from the
            // pattern before. At length 4, "C4 E4" becomes "C4 E4 . ." and a missing track "- . .
            // .".
            const auto t = it->second.find(track);
            for (size_t i = 0; i < len; ++i)
                dst.push_back(t != it->second.end() && i < t->second.size() ? t->second[i] : (i == 0 ? "-" : "."));
        }
        totalSteps += len;
    }
    const double stepSec = 60.0 / bpm / stepsPerBeat;
    const size_t frames = static_cast<size_t>(std::llround(totalSteps * stepSec * kSampleRate));
    auto stepStart = [&](size_t i) {
        // Each start is worked out from the total, so rounding errors do not add up: with 16 steps
        // in 88200 samples, step 1 starts at 5512 and step 2 at 11025.
        size_t at = static_cast<size_t>((static_cast<unsigned long long>(i) * frames) / totalSteps);
        if (i % 2 == 1) at += static_cast<size_t>(swing * stepSec * kSampleRate);
        return at;
    };

    std::vector<float> master;
    // One counter runs through all tracks, so a note added early changes the noise of the voices
    // rendered after it.
    unsigned seed = 1;
    for (const auto& track : trackOrder) {
        const RecipeSection& inst = *instruments[track];
        const std::string wave = inst.Text("wave", "square");
        // ParseWave does not know these names and would turn them into a sine, so drums are told
        // apart here.
        const bool drum = wave == "kick" || wave == "snare" || wave == "hat" || wave == "openhat" ||
                          wave == "clap" || wave == "tom";
        const Tone tone = ReadTone(inst);
        const double transpose = std::exp2(inst.Number("transpose", 0) / 12.0);
        std::vector<float> mono;
        const auto& toks = streams[track];
        for (size_t i = 0; i < toks.size(); ++i) {
            const std::string& tok = toks[i];
            if (tok == "." || tok == "-") continue;
            const size_t at = stepStart(i);
            if (drum) {
                const double accent = tok == "X" ? 1.0 : tok == "x" ? 0.75 : tok == "o" ? 0.45 : 0;
                if (accent <= 0) {
                    error = "track " + track + ": drum steps are x, X, o, . or -";
                    return false;
                }
                MixInto(mono, RenderDrum(wave, inst, accent, seed++), at, 1.0);
                continue;
            }
            // The note is held over the dots that follow, also across a pattern boundary, because
            // the stream is already joined.
            size_t j = i + 1;
            while (j < toks.size() && toks[j] == ".") ++j;
            // The "gate" key scales the held time: two steps of 0.125 s at 0.5 sound for 0.125 s
            // before the release.
            const double gate = static_cast<double>(stepStart(j) - at) / kSampleRate * inst.Number("gate", 1.0);
            std::string chord = tok;
            std::replace(chord.begin(), chord.end(), '+', ' ');
            for (const auto& part : Split(chord)) {
                const auto f = NoteFrequency(part);
                if (!f) {
                    error = "track " + track + ": not a note: " + part;
                    return false;
                }
                MixInto(mono, RenderVoice(tone, *f * transpose, gate, seed++), at, 1.0);
            }
        }
        if (mono.size() < frames) mono.resize(frames, 0.0f);
        FoldTail(mono, frames, 1);
        // The delay is given in steps so that echoes follow the tempo: 3 steps of 0.125 s make
        // 0.375 s.
        CircularEcho(mono, frames, 1, inst.Number("echo_steps", 0) * stepSec, inst.Number("echo_feedback", 0.3),
                     inst.Number("echo_mix", 0));
        // Constant-power pan.
        const double pan = std::clamp(inst.Number("pan", 0), -1.0, 1.0);
        // Pan -1..1 becomes an angle of 0..90 degrees. The root of 2 makes both gains 1 in the
        // centre, while a full pan gives 1.41 on one side and 0 on the other.
        const double angle = (pan + 1) * kPi / 4;
        const double gl = stereo ? std::cos(angle) * std::sqrt(2.0) : 1.0, gr = std::sin(angle) * std::sqrt(2.0);
        master.resize(frames * channels, 0.0f);
        for (size_t i = 0; i < frames; ++i) {
            if (stereo) {
                master[i * 2] += static_cast<float>(mono[i] * gl);
                master[i * 2 + 1] += static_cast<float>(mono[i] * gr);
            } else {
                master[i] += mono[i];
            }
        }
    }
    Normalize(master, g.Number("peak", 0.7));
    out.channels = channels;
    out.loop = true;
    out.samples = std::move(master);
    return true;
}

}  // namespace skyhop
