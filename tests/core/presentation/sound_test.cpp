/*
 * Checks how game events turn into sound, screen shake and vibration. The sound tests build a
 * small node tree whose inactive templates are copied under a hook, then count the playing copies
 * there after play, stop and step calls. Stepping moves game time on, so the tests of the repeat
 * guard and the vibration limit depend on how many frames pass between calls. The item table needs
 * no scene, since it maps a type and a remaining life straight to a choice of sound.
 */
#include "core/presentation/sound.h"

#include "core/presentation/item_sound.h"
#include "core/presentation/screen_shake.h"
#include "engine/audio/audio_source.h"
#include "engine/host/device.h"
#include "support/world_test.h"

namespace core {
namespace {

using engine::AudioSource;

/// Its sounds loop, so that a copy is busy until it is stopped.
class SoundTest : public WorldTest {
protected:
    // The members declared below are already set when this body runs, in the order root, sound,
    // hook. This call takes the first track, waltz, so the next call in a test gets polka.
    SoundTest() { sound->InitialSound(); }

    int Playing() const {
        return std::ranges::count_if(hook->GetComponentsInChildren<AudioSource>(),
                                     [](Ref<AudioSource> source) { return source->IsPlaying(); });
    }

    // The origins stay inactive, so they add nothing to the count of playing sources. Chicken has
    // variants named 0 and 1 and no others.
    Ref<Node> root = Spawn(R"(
subject:
  EliminateSound: {backgrounds: [origins/waltz, origins/polka], library: origins, instanceHook: copies}
  children:
    copies: {}
    origins:
      active: false
      children:
        $(name): {for: {name: [waltz, polka, Bomb]}, AudioSource: {sound: ping, loop: true}}
        Chicken:
          children:
            $(life): {for: {life: 0..1}, AudioSource: {sound: ping, loop: true}}
)");
    Ref<EliminateSound> sound = root->GetComponent<EliminateSound>();
    Ref<Node> hook = root->Find("copies");
};

TEST_F(SoundTest, DropsARepeatWithinATenthOfASecondUnlessTheGuardIsOff) {
    sound->PlaySound(SoundType::Bomb, {});
    Step(3);
    sound->PlaySound(SoundType::Bomb, {});
    EXPECT_EQ(Playing(), 1);
    sound->PlaySound(SoundType::Bomb, {}, false);
    EXPECT_EQ(Playing(), 2);
    // Seven frames exceed a tenth of a second at sixty a second, whereas the three above do not.
    Step(7);
    sound->PlaySound(SoundType::Bomb, {});
    EXPECT_EQ(Playing(), 3);
}

TEST_F(SoundTest, PlaysAtMostElevenCopiesAndReusesSilentOnes) {
    // With the guard on, requests within one frame would be dropped as repeats and the cap would
    // never be reached.
    for (int i = 0; i < 20; ++i) sound->PlaySound(SoundType::Bomb, {}, false);
    EXPECT_EQ(Playing(), 11);
    const int copies = hook->ChildCount();
    // The copies loop, so without this stop none would be silent and free for reuse.
    sound->StopSound(SoundType::Bomb);
    sound->PlaySound(SoundType::Bomb, {}, false);
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(hook->ChildCount(), copies);
}

TEST_F(SoundTest, ALifeWithoutAVariantIsSilent) {
    for (const int life : {-1, 2}) sound->PlaySound(ItemType::Chicken, {}, false, life);
    EXPECT_EQ(Playing(), 0);
    sound->PlaySound(ItemType::Chicken, {}, false, 1);
    EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundTest, EachLevelTakesTheNextTrackAndWaitsToPlayIt) {
    for (const char* track : {"polka", "waltz", "polka"}) {
        sound->InitialSound();
        Step();
        ASSERT_EQ(hook->ChildCount(), 1);
        EXPECT_EQ(hook->Child(0)->Name(), track);
        // The looping track of the previous round must have stopped by now, or it would be counted
        // here.
        EXPECT_EQ(Playing(), 0);
        sound->PlayBackground();
        EXPECT_EQ(Playing(), 1);
    }
}

TEST(ItemSound, FollowsTheLifeThatWasLost) {
    const struct {
        ItemType type;
        int life;
        // An empty choice means silence. The second value picks a variant, as for FragstoneLeaf at
        // life 2.
        SoundChoice sound;
    } kCases[] = {
        {ItemType::Cookie2, 2, {SoundType::Cookie3}},
        {ItemType::Cookie3, -1, {SoundType::Cookie1}},
        {ItemType::DogBox3, 0, {SoundType::DogBoxCollect}},
        {ItemType::MoveBox3, 0, {SoundType::DogBox123}},
        {ItemType::MoveBox3, 5, {}},
        {ItemType::ObstacleTwo, 1, {SoundType::ObstacleFive123}},
        {ItemType::ShooterLeft3, 2, {SoundType::RadarCharge}},
        {ItemType::Shooter, -1, {SoundType::RadarEmit}},
        {ItemType::LinkListener2, 0, {}},
        {ItemType::FragstoneLeaf, 0, {}},
        {ItemType::FragstoneLeaf, 2, {SoundType::FragstoneLeaf, 2}},
        {ItemType::Match1, 0, {}},
    };
    for (const auto& [type, life, sound] : kCases) EXPECT_EQ(SoundOfItem(type, life), sound) << NameOf(type) << life;
}

using ScreenShakeTest = WorldTest;

TEST_F(ScreenShakeTest, CapsTheVibrationButNeverTheShake) {
    const auto shake = Spawn(R"(
subject:
  EliminateScreenShake:
    items: [{area: BombReaction, shakeName: hard, strength: Custom, duration: 0.35, frequencyLimit: 2}]
)")
                           ->GetComponent<EliminateScreenShake>();
    List<int> buzzes;
    engine::Device::Vibrated().Add(shake->Bind([&](int milliseconds) { buzzes.push_back(milliseconds); }));

    // The first flag is off, so this call shakes without using up any of the vibration limit.
    EXPECT_EQ(shake->ShakeName(ScreenShakeArea::BombReaction, false, true, true), "hard");
    EXPECT_EQ(shake->ShakeName(ScreenShakeArea::Match, true, true, true), "");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shake->ShakeName(ScreenShakeArea::BombReaction, true, true, true), "hard");
    // Three calls asked for a vibration and the limit of 2 let two through, each lasting 0.35 s,
    // or 350 ms.
    EXPECT_EQ(buzzes, (List<int>{350, 350}));
    // Enough frames for the limit to admit another vibration. The next call turns the second flag
    // off, which suppresses the shake name but not the vibration.
    Step(72);
    EXPECT_EQ(shake->ShakeName(ScreenShakeArea::BombReaction, true, false, true), "");
    EXPECT_EQ(buzzes.Count(), 3);
}

}  // namespace
}  // namespace core
