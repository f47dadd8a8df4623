#include "engine/audio/audio_source.h"
#include "engine/audio/recipe.h"
#include "engine/audio/speaker.h"
#include "support/world_test.h"

namespace engine {
namespace {

using AudioTest = WorldTest;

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
    EXPECT_NEAR(CountCycles(half(0)) + CountCycles(half(1)), 440, 2);
    EXPECT_LE(CountCycles(half(2)), 1);
    EXPECT_NEAR(CountCycles(half(3)), 440, 2);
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
    Step(static_cast<int>(Recipe::Named("pop").Length() * 2 / Time::kStep));
    EXPECT_TRUE(source->IsPlaying());
    Step(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(LimiterTest, RestoresQuietSoundAndNeverClipsLoudSound) {
    std::int16_t samples[] = {1000, -32768, 32767, 20000};
    Limiter().Process(samples);
    EXPECT_EQ(samples[0], 1000 * Limiter::kHeadroom);
    for (const std::int16_t sample : samples) EXPECT_LE(std::abs(sample), Limiter::kCeiling);
}

}  // namespace
}  // namespace engine
