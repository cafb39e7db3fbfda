/*
 * Follows sound recipes from text to samples: note names become frequencies, recipe files load
 * into sections, and the loaded recipes are rendered to clips. The loading and rendering tests
 * read the same small data files, so an edit to one of those files can affect several tests.
 * Failures come back as an empty result or false, with the reason in the error string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Recipe.h"
#include "Synth.h"

namespace {

const std::string kData = SKYHOP_TEST_DATA;

TEST(SoundRecipe, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;
    };
    // Each semitone is a factor of 2^(1/12) from A4. C4 lies nine below, so 440 * 2^(-9/12) =
    // 261.6256.
    for (const Case c : {Case{"A4", 440.0}, Case{"A5", 880.0}, Case{"C4", 261.6256}, Case{"F#4", 369.9944},
                         Case{"Bb3", 233.0819}, Case{"E7", 2637.0205}}) {
        const auto f = skyhop::NoteFrequency(c.name);
        ASSERT_TRUE(f.has_value()) << c.name;
        EXPECT_NEAR(*f, c.hz, 0.01) << c.name;
    }
    // A name needs a letter from A to G and an octave, with nothing after it. The dot that fills
    // steps in a pattern is no note either.
    for (const char* bad : {"", "-", ".", "H4", "C", "C4x", "x"}) EXPECT_FALSE(skyhop::NoteFrequency(bad)) << bad;
}

TEST(SoundRecipe, SharpsInsideTokensAreNotComments) {
    std::string error;
    const auto r = skyhop::LoadRecipe(kData + "/sharp.song", error);
    ASSERT_TRUE(r.has_value()) << error;
    const skyhop::RecipeSection* pattern = nullptr;
    for (const auto& s : r->sections)
        if (s.kind == "pattern") pattern = &s;
    ASSERT_NE(pattern, nullptr);
    // Had the sharp begun a comment, the text would stop at the first F.
    EXPECT_EQ(pattern->Text("lead", ""), "F#4 . . . C#5 . . .");
}

TEST(SoundRecipe, VariantOverridesOnlyWhatItNames) {
    std::string error;
    const auto base = skyhop::LoadRecipe(kData + "/base.sfx", error);
    const auto variant = skyhop::LoadRecipe(kData + "/variant.sfx", error);
    ASSERT_TRUE(base && variant) << error;
    // The fallbacks, 1 here and 0 below, differ from the expected values, so a missing key can't
    // pass.
    EXPECT_EQ(variant->Global().Number("pitch", 1), 2.0);
    EXPECT_EQ(variant->Global().Number("peak", 0), 0.5);
    ASSERT_EQ(variant->sections.size(), base->sections.size());  // no second copy of the layer
}

TEST(SoundSynth, EffectsAreNormalisedAndEndAtZero) {
    std::string error;
    const auto r = skyhop::LoadRecipe(kData + "/variant.sfx", error);
    ASSERT_TRUE(r.has_value()) << error;
    skyhop::Clip clip;
    ASSERT_TRUE(skyhop::RenderEffect(*r, clip, error)) << error;
    float peak = 0;
    for (float v : clip.samples) peak = std::max(peak, std::abs(v));
    // The target is the recipe's own peak of 0.5, measured on absolute values so that a negative
    // swing counts too.
    EXPECT_NEAR(peak, 0.5, 1e-3);
    // Ending on exact zero leaves no step to be heard as a click when the effect stops.
    EXPECT_EQ(clip.samples.back(), 0.0f);
    EXPECT_LT(std::abs(clip.samples.front()), 0.05f);
}

TEST(SoundSynth, SongLoopsAreExactlyTheOrderLongAndCarryTheirTail) {
    std::string error;
    const auto r = skyhop::LoadRecipe(kData + "/sharp.song", error);
    ASSERT_TRUE(r.has_value()) << error;
    skyhop::Clip clip;
    ASSERT_TRUE(skyhop::RenderSong(*r, clip, error)) << error;
    // Eight sixteenths at 120 bpm are one second; the last note's release rings on at the start.
    EXPECT_EQ(clip.Frames(), static_cast<size_t>(skyhop::kSampleRate));
    EXPECT_TRUE(clip.loop);
    // The new note starts from silence, so the first sample is the folded tail and continues the last one.
    EXPECT_GT(std::abs(clip.samples.front()), 1e-5f);
    // When the clip loops, the last sample is followed by the first, so a large gap between them
    // would click.
    EXPECT_LT(std::abs(clip.samples.front() - clip.samples.back()), 0.05f);
}

}  // namespace
