/*
 * Plays the game's effects through the manager and checks that they end and return to the pool.
 * One test starts the self-ending ones together twice and compares how long they stay visible; the
 * other lets a real cascade create them. Both need a settled board first, so that effects from the
 * start of the level do not mix in.
 */
#include "core/controller/manager.h"
#include "core/presentation/particle.h"
#include "support/world_test.h"
#include "tools/check/effect_check.h"
#include "tools/driver/game.h"

namespace core {
namespace {

using EffectsTest = WorldTest;

TEST_F(EffectsTest, EveryEffectEndsAndPlaysJustAsLongWhenReused) {
    constexpr int kLongestFrames = 5 * 60;
    tools::Game game;
    game.Show(tools::LevelChoice::FromSketch("moves: 9\ngoals: {red: 5}\nboard: [rgrb, grbg]"));
    ASSERT_TRUE(game.Settle().settled);

    // All play side by side. The answer is the frames for which each was shown.
    const auto playAll = [&] {
        OrderedMap<std::string, Ref<Node>> shown;
        for (const std::string& name : engine::Templates::Names()) {
            if (tools::EndsByItself(name)) shown[name] = game.Manager()->ShowBaseParticle(name, Vec3(0))->GetNode();
        }
        OrderedMap<std::string, int> frames;
        // The loop runs its full length even when the effects are over, so they are back in the
        // pool before the second call of playAll. An effect that does not end counts 300 frames
        // and fails the upper limit.
        for (int frame = 0; frame < kLongestFrames; ++frame) {
            Step();
            for (const auto& [name, effect] : shown) frames[name] += effect->ActiveSelf();
        }
        return frames;
    };

    const auto fresh = playAll();
    auto reused = playAll();
    for (const auto& [name, frames] : fresh) {
        EXPECT_GT(frames, 5) << name;
        EXPECT_LT(frames, kLongestFrames) << name;
        // One frame of difference is allowed. An effect that resumed where it had stopped would be
        // visible for a shorter time.
        EXPECT_NEAR(reused[name], frames, 1) << name;
    }
}

TEST_F(EffectsTest, AfterALongCascadeEveryEffectIsBackInThePool) {
    tools::Game game;
    ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(R"(
moves: 9
goals: {CoverIce1: 40}
legend: {X: CoverIce1}
board: |
  X X X X X X X X
  X X X X X X X X
  X X X @ @ X X X
  X X X X X X X X
  X X X X X X X X
)")),
              LoadingState::OK);
    ASSERT_TRUE(game.Settle().settled);
    const auto shown = [&] { return game.Manager()->GetEffectRoot()->GetComponentsInChildren<EliminateParticle>(); };
    game.Swap({2, 3}, {2, 4});
    Step(20);
    // Without this check the last loop could pass simply because no effect had been created.
    EXPECT_FALSE(shown().empty());
    ASSERT_TRUE(game.Settle().settled);

    // A settled board may still have effects fading out; 300 frames is the limit the other test
    // sets for them.
    Step(300);
    for (const auto& effect : shown()) ADD_FAILURE() << effect->GetNode()->Name() << " is not back in the pool";
}

}  // namespace
}  // namespace core
