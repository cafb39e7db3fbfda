#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>

#include "engine/Random.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

namespace {

// A 16-bit mono PCM WAV of `seconds` of silence.
void WriteWav(const std::filesystem::path& path, double seconds, uint32_t rate = 22050) {
    // For 0.5 s at 22050 Hz this gives 11025 samples, 22050 data bytes and a byte rate of 44100.
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2, byteRate = rate * 2;
    std::ofstream out(path, std::ios::binary);
    // Values go out in the machine's own byte order, which matches WAV on little-endian hosts.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 8 bytes of "WAVEfmt ", 4 of chunk size, 16 of format
    // and 8 of data header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is PCM, followed by one channel. After the two rates come 2 bytes per sample frame
    // and 16 bits per sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(byteRate);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::vector<char> silence(dataBytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

using PlatformBackendsTest = EngineFixture;

TEST_F(PlatformBackendsTest, NullAudioKeepsPlayingStateForTheClipsRealLength) {
    const auto wav = tempDir() / "half.wav";
    WriteWav(wav, 0.5);
    auto audio = CreateNullAudioBackend();
    auto clip = audio->LoadClip(wav.string());
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length, 0.5f, 1e-3f);
    EXPECT_EQ(audio->LoadClip((tempDir() / "missing.wav").string()), nullptr);

    audio->Play(0, clip, true, 1.0f);   // music loops
    audio->Play(20, clip, false, 0.7f);  // the last effect channel
    audio->Play(AudioBackend::kChannelCount, clip, false, 1.0f);  // out of range: ignored
    EXPECT_TRUE(audio->IsPlaying(20));
    // 0.6 s is past the 0.5 s clip, so the one-shot on channel 20 has ended while the looping
    // channel 0 plays on. No frame is stepped: the clock alone decides.
    clock->Advance(0.6);  // real time passes, whatever the time scale
    EXPECT_FALSE(audio->IsPlaying(20));
    EXPECT_TRUE(audio->IsPlaying(0));
    EXPECT_FALSE(audio->IsPlaying(AudioBackend::kChannelCount));
    audio->Stop(0);
    EXPECT_FALSE(audio->IsPlaying(0));
}

TEST_F(PlatformBackendsTest, SdlAudioNamesAMissingClipAtLoadAndKeepsAnUndecodableOneSilent) {
    auto audio = CreateSdlAudioBackend();
    if (!audio) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    EXPECT_EQ(audio->LoadClip((tempDir() / "missing.wav").string()), nullptr);
    const auto wav = tempDir() / "half.wav";
    WriteWav(wav, 0.5);
    const auto junk = tempDir() / "junk.wav";
    std::ofstream(junk) << "not a sound";
    auto good = audio->LoadClip(wav.string());
    auto bad = audio->LoadClip(junk.string());  // opens, so it is known; it fails when first played
    ASSERT_TRUE(good && bad);
    for (int round = 0; round < 2; ++round) {  // the second play reuses the decoded (or refused) clip
        audio->Play(1, good, true, 1.0f);
        audio->Play(2, bad, true, 1.0f);
        EXPECT_TRUE(audio->IsPlaying(1));
        EXPECT_FALSE(audio->IsPlaying(2));
        EXPECT_EQ(audio->ClipOn(2), nullptr);
    }
    EXPECT_NEAR(good->length, 0.5f, 1e-2f);
}

TEST_F(PlatformBackendsTest, RandomRangesAndSeeding) {
    RandomStream r(42);
    bool sawMin = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);  // the upper bound of the integer range is never drawn
        sawMin |= v == 3;
        sawTop |= v == 5;
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawTop);
    EXPECT_EQ(r.Range(5, 5), 5);  // empty range
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    const float reversed = r.Range(1.0f, -1.0f);
    EXPECT_TRUE(reversed >= -1.0f && reversed <= 1.0f);
    // The whole int span draws without overflow.
    const int wide = r.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
    RandomStream a(7), b(7);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
    EXPECT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
}

// The first draws of a few seeds, as any compiler and standard library must give them: a replay
// recorded by one build lays out the same climb in another.
TEST_F(PlatformBackendsTest, RandomStreamsDrawTheSameNumbersEverywhere) {
    struct Case {
        uint64_t seed;
        uint32_t raw[3];
        int range;      // Range(0, 1000)
        float unit;     // Range(0.0f, 100.0f)
    };
    const Case cases[] = {
        {0, {1127203792u, 2028834094u, 459962107u}, 535, 20.3540573f},
        {1, {1733181939u, 1176409068u, 2238484065u}, 454, 33.743679f},
        {20240601, {855452764u, 3121901170u, 847673538u}, 365, 41.4812851f},
    };
    for (const Case& c : cases) {
        RandomStream s(c.seed);
        for (uint32_t raw : c.raw) EXPECT_EQ(s.NextU32(), raw) << "seed " << c.seed;
        EXPECT_EQ(s.Range(0, 1000), c.range) << "seed " << c.seed;
        EXPECT_FLOAT_EQ(s.Range(0.0f, 100.0f), c.unit) << "seed " << c.seed;
    }
    // The game's streams: one session seed, a run seed per run; a draw in one leaves the others.
    Random::InitState(11);
    const uint32_t first = Random::BeginRun();
    const int layout = Random::layout().Range(0, 1 << 30);
    Random::InitState(11);
    for (int i = 0; i < 5; ++i) Random::cosmetic().Range(0, 9), Random::meta().Range(0, 9);
    EXPECT_EQ(Random::BeginRun(), first);
    EXPECT_EQ(Random::layout().Range(0, 1 << 30), layout);
    EXPECT_NE(Random::BeginRun(), first);  // the next run has its own
    Random::PinNextRunSeed(first);         // a replay names its run's seed
    EXPECT_EQ(Random::BeginRun(), first);
    EXPECT_EQ(Random::layout().Range(0, 1 << 30), layout);
}

TEST_F(PlatformBackendsTest, ScriptedInputArrivesOnItsFrameAndPressesReleaseNextFrame) {
    // The key for frame 3 is listed before the press for frame 2, so delivery has to go by frame
    // number and not by position in the list.
    Input::SetScript({{ScriptedInput::Kind::Key, 3, {}, KeyCode::Escape},
                      {ScriptedInput::Kind::Press, 2, {100, 200}, KeyCode::None}});
    std::vector<std::string> seen;
    for (int64_t frame = 1; frame <= 4; ++frame) {
        Input::ApplyScript(frame);
        for (const auto& p : Input::Presses())
            seen.push_back("press@" + std::to_string(frame) + ":" + std::to_string(int(p.position.x)));
        if (!Input::Releases().empty()) seen.push_back("release@" + std::to_string(frame));
        if (Input::GetKeyDown(KeyCode::Escape)) seen.push_back("escape@" + std::to_string(frame));
        Input::EndFrame();
    }
    // The script holds no release; the press produces one on the following frame. Nothing repeats
    // on frame 4.
    EXPECT_EQ(seen, (std::vector<std::string>{"press@2:100", "release@3", "escape@3"}));
    EXPECT_EQ(KeyCodeFromName("back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("nope"), KeyCode::None);
}

TEST_F(PlatformBackendsTest, AScriptedDragHoldsThePointerAlongItsLineAndReleasesAtItsEnd) {
    Input::SetScript({{ScriptedInput::Kind::Drag, 2, {600, 500}, KeyCode::None, {120, 500}},
                      {ScriptedInput::Kind::Drag, 30, {100, 100}, KeyCode::None, {100, 700}},
                      {ScriptedInput::Kind::Press, 32, {50, 50}, KeyCode::None}});
    std::vector<float> xs;
    std::vector<std::string> ends;
    for (int64_t frame = 1; frame <= 34; ++frame) {
        Input::ApplyScript(frame);
        // Adds one entry per press of this frame. Presses are recorded before releases, which is
        // why press@32 precedes release@32 below.
        ends.insert(ends.end(), Input::Presses().size(), "press@" + std::to_string(frame));
        for (const auto& r : Input::Releases())
            ends.push_back("release@" + std::to_string(frame) + ":" + std::to_string(int(r.position.y)));
        if (frame <= 2 + ScriptedInput::kDragFrames && Input::PointerPosition()) xs.push_back(Input::PointerPosition()->x);
        Input::EndFrame();
    }
    ASSERT_EQ(xs.size(), static_cast<size_t>(ScriptedInput::kDragFrames));
    EXPECT_EQ(xs.front(), 600.0f);
    // The pointer moves evenly: half of the way from 600 to 120 is 360.
    EXPECT_EQ(xs[ScriptedInput::kDragFrames / 2], 360.0f);  // half-way on the half-way frame
    EXPECT_TRUE(std::is_sorted(xs.rbegin(), xs.rend()));
    // The first drag ends where it was aimed; the second is cut short by a new press, and that
    // press is released on the next frame as any other.
    EXPECT_EQ(ends, (std::vector<std::string>{"press@2", "release@14:500", "press@30", "press@32", "release@32:200",
                                              "release@33:50"}));
}

}  // namespace
