/*
 * Checks the sound code from the notes of a recipe to the bytes that a speaker holds. The first
 * tests render recipes to stereo samples and measure pitch, volume and silence, with no device
 * needed. The speaker test opens SDL's mixer and drives the speaker by hand: renders finish aside,
 * so it polls with updates, then passes later times to make unheard tunes expire.
 */
#include <functional>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/recipe.h"
#include "engine/audio/speaker.h"
#include "support/world_test.h"

namespace engine {
namespace {

using AudioTest = WorldTest;

// Counts rises through zero in the left channel. A sample of exactly 0 counts as above, so plain
// silence gives 0, and a rise between two spans is missed, hence the callers' tolerances.
int CountCycles(std::span<const Vec2> samples) {
    int cycles = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) cycles += samples[i - 1].x < 0 && samples[i].x >= 0;
    return cycles;
}

TEST_F(AudioTest, NotesSoundAtTheirPitchForTheirSteps) {
    Recipe recipe;
    LoadValue(recipe, Value::Parse("voices: [{notes: A4 - . A5, step: 0.5}]", "test.yaml"));
    const std::vector<Vec2> samples = recipe.Render();
    const auto half = [&](int index) { return std::span(samples).subspan(index * kSampleRate / 2, kSampleRate / 2); };
    // A4 is 440 Hz and the dash holds it for a second step, so two half seconds together give 440
    // cycles. A5, at 880 Hz, gives as many in one.
    EXPECT_NEAR(CountCycles(half(0)) + CountCycles(half(1)), 440, 2);
    EXPECT_LE(CountCycles(half(2)), 1);
    EXPECT_NEAR(CountCycles(half(3)), 440, 2);
    // Four steps of 0.5 s last 2 s, and double pitch plays them in 1 s.
    EXPECT_NEAR(static_cast<double>(recipe.Render(2).size()), kSampleRate, 2);
}

TEST_F(AudioTest, EveryEffectIsSoftAndStartsAndEndsWithoutAClick) {
    for (const std::string& name : Recipe::Names()) {
        const Recipe& recipe = Recipe::Named(name);
        EXPECT_LT(recipe.volume, 0.6f) << name;
        if (recipe.loop) continue;
        const std::vector<Vec2> samples = recipe.Render();
        EXPECT_LT(glm::length(samples.front()) + glm::length(samples.back()), 0.01f) << name;
    }
}

TEST_F(AudioTest, ASourceKeepsTimeWithoutADevice) {
    const Ref<AudioSource> source =
        Spawn("subject: {AudioSource: {sound: pop, pitch: 0.5}}")->GetComponent<AudioSource>();
    source->Play();
    // Half the pitch takes twice the time. The cast rounds down to whole steps, so the sound is
    // still playing here and ends within one more.
    Step(static_cast<int>(Recipe::Named("pop").Length() * 2 / Time::kStep));
    EXPECT_TRUE(source->IsPlaying());
    Step(1);
    EXPECT_FALSE(source->IsPlaying());
}

// A tune is rendered aside and starts once it is ready, and a voice stopped before that never starts; a tune that no
// voice has played for five seconds, as a closed level's, is let go of, and the effects stay.
TEST_F(AudioTest, ASpeakerRendersATuneAsideAndLetsGoOfItOnceItIsNoLongerHeard) {
    // The last 0 keeps a driver that the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::unique_ptr<Speaker> speaker = Speaker::Open();
    if (!speaker) GTEST_SKIP() << "no sound device, not even one that plays to nothing";
    const auto recipe = [](std::string_view text) {
        Recipe made;
        LoadValue(made, Value::Parse(text, "test.yaml"));
        return made;
    };
    const Recipe tune = recipe("voices: [{notes: A3 C4, step: 4}]");
    const Recipe other = recipe("loop: true\nvoices: [{notes: E3, step: 8}]");
    const Recipe effect = recipe("voices: [{notes: A5, step: 0.2}]");
    // Two channels of 16 bits make 4 bytes for each rendered sample.
    const auto bytesOf = [](const Recipe& sound) { return sound.Render().size() * 2 * sizeof(std::int16_t); };
    // Polls for about 10 s at most. Updating with time 0 lets finished renders in without ageing
    // any tune.
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int waited = 0; waited < 1000 && !done(); ++waited) {
            SDL_Delay(10);
            speaker->Update(0);
        }
        return done();
    };

    speaker->Play(effect, 1, 1, false);
    EXPECT_EQ(Mix_Playing(-1), 1) << "an effect at once";
    ASSERT_TRUE(waitFor([] { return Mix_Playing(-1) == 0; }));
    const int voice = speaker->Play(tune, 1, 1, false);
    EXPECT_EQ(Mix_Playing(-1), 0) << "a tune once it is rendered";
    ASSERT_TRUE(waitFor([] { return Mix_Playing(-1) == 1; }));
    speaker->Stop(speaker->Play(other, 1, 1, true));
    ASSERT_TRUE(waitFor([&] { return speaker->RenderedBytes() == bytesOf(effect) + bytesOf(tune) + bytesOf(other); }));
    // The other tune loops, so had it started, the count would never fall to 0.
    speaker->Stop(voice);
    ASSERT_TRUE(waitFor([] { return Mix_Playing(-1) == 0; })) << "the voice stopped while it waited never started";

    // Sweeps a second apart: the tune was last heard at the one at 1, and the other was new to it.
    const std::size_t all = speaker->RenderedBytes();
    speaker->Update(1);
    speaker->Update(5.9);
    EXPECT_EQ(speaker->RenderedBytes(), all) << "4.9 s unheard";
    speaker->Update(7);
    EXPECT_EQ(speaker->RenderedBytes(), bytesOf(effect)) << "6 s unheard; the effect stays";
    speaker->Play(tune, 1, 1, false);
    ASSERT_TRUE(waitFor([] { return Mix_Playing(-1) == 1; })) << "played again, and rendered again";
}

TEST(LimiterTest, RestoresQuietSoundAndNeverClipsLoudSound) {
    std::int16_t samples[] = {1000, -32768, 32767, 20000};
    Limiter().Process(samples);
    EXPECT_EQ(samples[0], 1000 * Limiter::kHeadroom);
    // The sample is widened to int first, so the absolute value of -32768 does not overflow.
    for (const std::int16_t sample : samples) EXPECT_LE(std::abs(sample), Limiter::kCeiling);
}

}  // namespace
}  // namespace engine
