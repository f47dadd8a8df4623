/*
 * Plays small scenes, defined as inline templates, through their build steps in simulated time,
 * and checks when each step completes, what it shows on the way and which taps it takes. Make puts
 * a scene on the holder and keeps its node in `made`, which Node and AreaCentre read, so it has to
 * come before them. A step is then started with Scene, time is moved on frame by frame, and calls
 * of the completion callback are counted. Further tests cover the hit test of a tap area, the
 * scaling that makes a scene cover its content, the pond's fish and the icon's hammer messages.
 */
#include <array>

#include <gtest/gtest.h>

#include "engine/animation/skeleton.h"
#include "engine/ui/rect_transform.h"
#include "meta/home/scenes/bg_item_kinds.h"
#include "meta/home/scenes/bg_item_tap.h"
#include "scene_session.h"

namespace {

using meta::home::BgItemBase;
using meta::home::BgItemBaseItem2;

/// Small scenes of each kind whose pieces play clips of known lengths: "a" 0.5 s, "b" 0.25 s, "hit" 0.3 s.
constexpr std::string_view kTestScenes = R"(
TestPiece:
  RectTransform: {size: [100, 100]}
  children: {body: {RectTransform: {size: [100, 100]}, Image: {}}}
  Skeleton:
    clips:
      a: {length: 0.5, tracks: {body.scale: {0: 0, 0.5: 1}}}
      b: {length: 0.25, tracks: {body.rotation: {0: 0, 0.25: 10}}}
      hit: {length: 0.3, tracks: {body.rotation: {0: 0, 0.3: 30}}}
      loop: {length: 1, tracks: {body.scale: 1}}
_test_scene:
  RectTransform: {anchor: [0, 0, 1, 1]}
  children:
    one: {extends: TestPiece, position: [-200, 0]}
    two: {extends: TestPiece, position: [200, 0]}
    mover: {RectTransform: {size: [10, 10]}}
    far: {RectTransform: {size: [10, 10]}, position: [300, 300], scale: 2}
    nearer: {RectTransform: {size: [10, 10]}, position: [-100, 50], scale: 0.5}
    elsewhere: {RectTransform: {size: [10, 10]}, position: [0, -300]}
    picture: {RectTransform: {size: [50, 50]}, Image: {color: "#ffffffff"}}
    hidden: {RectTransform: {size: [50, 50]}, Image: {color: "#ffffff00"}}
    shown: {RectTransform: {size: [10, 10]}, active: false}
    area: {RectTransform: {size: [400, 400]}}
    flag$(i): {for: {i: 0..2}, RectTransform: {size: [10, 10]}, Image: {}, active: false}

TestKind1:
  extends: _test_scene
  BgItemBaseItem1: {m_BgItemSerialized: .}
  BgItemSerializedItem1:
    m_Idles: {1: {skeleton: {one: [loop]}}, 2: {skeleton: {one: [loop]}}, 3: {}}
    m_Scenes:
      1: {skeleton: {one: {list: [a, b]}, two: {list: [a, b]}}, playTimce: [[3], []]}
      2: {skeleton: {one: {list: [a, b]}}, playTimce: [[0]]}
      3: {skeleton: {one: {list: [a]}, two: {list: [b]}}, posScaleTime: 0.8,
          posScale: {mover: far, nearer: elsewhere, picture: far}}
TestKind3:
  extends: _test_scene
  BgItemBaseItem3: {m_BgItemSerialized: .}
  BgItemSerializedItem3:
    m_Idles: {1: {}}
    m_Scenes: {1: {soundEffect: [scene_pop]}}
TestKind4:
  extends: _test_scene
  BgItemBaseItem4: {m_BgItemSerialized: .}
  BgItemSerializedItem4:
    m_Idles: {1: {}}
    m_Scenes: {1: {transparency: {picture: 0, hidden: 1}, specialEffects: [shown]}}
TestKind5:
  extends: _test_scene
  BgItemBaseItem5: {m_BgItemSerialized: .}
  BgItemSerializedItem5:
    m_Idles: {1: {}, 2: {}}
    m_Scenes: {1: ~, 2: {skeleton: {one: [a]}, sceneDateItemEnum: End, targetLocation: far}}
TestKind2:
  extends: _test_scene
  BgItemBaseItem2: {m_BgItemSerialized: .}
  BgItemSerializedItem2:
    m_Idles: {1: {}, 2: {}, 3: {}}
    m_Scenes:
      1:
        sceneDateItemEnum: End
        skeleton: {two: [a]}
        entrancePropObjClick: {two: b}
        clickEffectName: {one: loop}
        clickRange: area
        clickEffect:
          - {spine: {one: hit}, image: {flag0: ui/star}, soundEffects: {scene_hammer: 0}}
          - {spine: {one: hit}, image: {flag1: ui/star}, shaking: {two: 0}}
          - {spine: {one: hit}, image: {flag2: ui/star}, particleEffect: {shown: 0}}
      2:
        sceneDateItemEnum: End
        clickRange: area
        clickEffect: [{image: {flag0: ui/star}}, {image: {flag1: ui/star}}]
      3: {skeleton: {two: [b]}}
)";

class SceneSteps : public SceneSession {
protected:
    // The base fixture is constructed first; the templates have to be defined before Make can
    // require one by name.
    SceneSteps() { engine::Templates::Define(kTestScenes, "test_scenes.yaml"); }

    /// A scene of the tests on the holder, at a step.
    template <class Kind = BgItemBase>
    engine::Ref<Kind> Make(std::string_view name, int step) {
        // A second call in one test points `made`, and so Node and AreaCentre, at the new scene.
        // The earlier scene is not destroyed here.
        made = engine::Instantiate(engine::Templates::Require(name), Holder());
        const auto scene = made->GetComponent<Kind>();
        scene->Init(step);
        engine::World::Step();
        return scene;
    }
    /// Plays build step `step` and answers the seconds until it completed, or -1 within `within` seconds.
    float SecondsToComplete(BgItemBase& scene, int step, float within = 10) {
        int completions = 0;
        scene.Init(step);
        scene.Scene("garden", step, Icon(), [&] { ++completions; });
        // The count is looked at before each frame is stepped, so a step that completes inside
        // Scene itself answers exactly 0. Otherwise the answer is a number of frames over 60: 0.8
        // s is found at about frame 48.
        for (int frame = 0; frame <= within * 60; ++frame) {
            if (completions > 0) {
                EXPECT_EQ(completions, 1);
                return static_cast<float>(frame) / 60;
            }
            engine::World::Step();
        }
        // No expected duration is negative, so a step that never completes fails its caller's
        // comparison instead of hanging the test.
        return -1;
    }
    engine::Ref<engine::Node> Node(std::string_view path) const { return made->Find(path); }
    // Declaring this name hides the other overloads of SceneSession, such as the one that takes a
    // node: here a tap is always a point on the screen.
    static void Tap(engine::Vec2 at) { SceneSession::Tap(at); }
    engine::Vec2 AreaCentre() const { return engine::Pointer::ScreenRect(*Node("area")).Center(); }

    engine::Ref<engine::Node> made;
};

// The outer list of counts goes with the skeleton entries and the inner one with the clip names.
// In step 1 the two entries take 1.75 s and 0.75 s, and the longer one decides when the step is
// complete.
TEST_F(SceneSteps, RepeatCountsPlayTheFirstNameThatOftenAndNeverFewerThanOnce) {
    const auto scene = Make("TestKind1", 1);
    // [[3], []]: "a" three times and "b" for the first entry, "a" and "b" once for the second.
    EXPECT_NEAR(SecondsToComplete(*scene, 1), 3 * 0.5f + 0.25f, 0.05f);
    // [[0]] plays as once.
    EXPECT_NEAR(SecondsToComplete(*scene, 2), 0.5f + 0.25f, 0.05f);
}

// The clips end after 0.25 s and 0.5 s, so a step that completed with its first or a middle part
// would miss 0.8 s by far more than the tolerance.
TEST_F(SceneSteps, MovesTakeTheirMarkersPlaceAndScaleAndTheLastOfTheCountedPartsCompletes) {
    const auto scene = Make("TestKind1", 3);
    // Two animations and three moves: the moves' 0.8 s are the longest.
    EXPECT_NEAR(SecondsToComplete(*scene, 3), 0.8f, 0.05f);
    // Compared exactly and on the very frame of completion: a move has to land on its marker
    // before it counts as finished, not merely come close.
    EXPECT_EQ(Node("mover")->LocalPosition(), Node("far")->LocalPosition());
    EXPECT_EQ(Node("mover")->LocalScale(), Node("far")->LocalScale());
    EXPECT_EQ(Node("nearer")->LocalPosition(), Node("elsewhere")->LocalPosition());
}

// The comparison with exactly 0 demands that the callback runs within the call of Scene, before a
// single frame has passed.
TEST_F(SceneSteps, AStepWithNoCountedPartCompletesAtOnce) {
    // Kind 3 with only a sound; kind 5 with an entry that holds no record.
    EXPECT_EQ(SecondsToComplete(*Make("TestKind3", 1), 1), 0);
    EXPECT_EQ(SecondsToComplete(*Make("TestKind5", 1), 1), 0);
}

TEST_F(SceneSteps, KindFourAlphasShowAtTheEndOfTheTimeAndVanishAtItsStart) {
    const auto scene = Make("TestKind4", 1);
    scene->Scene("garden", 1, Icon(), [] {});
    Play(0.1);
    // The picture starts opaque, so 0 shows that it has vanished already, while the hidden image
    // starts transparent and is still waiting.
    EXPECT_EQ(Node("picture")->GetComponent<engine::Image>()->color->a, 0);
    EXPECT_EQ(Node("hidden")->GetComponent<engine::Image>()->color->a, 0);
    EXPECT_TRUE(Node("shown")->ActiveSelf());
    // This brings the clock to 1.95 s and the next Play to 2.05 s, so the hidden image has to
    // appear between the two, at about 2 s.
    Play(1.85);
    EXPECT_EQ(Node("hidden")->GetComponent<engine::Image>()->color->a, 0);
    Play(0.1);
    EXPECT_EQ(Node("hidden")->GetComponent<engine::Image>()->color->a, 1);
}

TEST_F(SceneSteps, KindFiveFliesTheIconInBeforeItBuilds) {
    const auto scene = Make("TestKind5", 2);
    int completions = 0;
    scene->Scene("garden", 2, Icon(), [&] { ++completions; });
    Play(0.5);
    // An assertion that ends the test, because the last child is taken as the copy from here on.
    ASSERT_EQ(made->Children().back()->Name(), "icon");  // the copy, flying
    const auto copy = engine::Ref<engine::Node>(made->Children().back().get());
    Play(0.6);
    EXPECT_EQ(copy->LocalPosition(), Node("far")->LocalPosition());
    const auto one = Node("one")->GetComponent<engine::Skeleton>();
    // The idle entry of step 2 is empty, so no clip runs on this piece until the build starts one.
    EXPECT_EQ(one->CurrentClip(0), -1);  // the build waits for the icon's state
    // The icon's knock in "garden" lasts 1.2 s; then the copy goes and the 0.5 s build starts.
    Play(1.3);
    // The clock stands at 2.4 s, where the build has to be under way but not complete. Even a
    // build begun only now would end at 2.9 s, before the last check at 3.0 s.
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(one->CurrentClip(0), one->ClipIndex("a"));
    EXPECT_EQ(completions, 0);
    Play(0.6);
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneSteps, FiveQuickTapsPlayTheThreeStagesBackToBackAndTheExtraTapsAreDropped) {
    // The tap steps listen through a click handler on this form, so it is shown before the step
    // starts.
    app::OccludeUIForm::Show("test");
    const auto scene = Make<BgItemBaseItem2>("TestKind2", 1);
    int completions = 0;
    scene->Scene("garden", 1, Icon(), [&] { ++completions; });
    Play(0.3);  // the entrance, "b"
    for (int tap = 0; tap < 5; ++tap) Tap(AreaCentre());
    // No frame passes between the taps, so all five are still queued. Only 0, 1 and 2 have a stage
    // to play.
    EXPECT_EQ(scene->Queue(), (std::vector<int>{0, 1, 2, 3, 4}));
    // One digit for each flag, in stage order: "110" means that the first two stages have shown
    // their image and the third has not.
    const auto flags = [this] {
        std::string shown;
        for (const char* flag : {"flag0", "flag1", "flag2"}) shown += Node(flag)->ActiveSelf() ? '1' : '0';
        return shown;
    };
    // Each stage lasts as long as its "hit" clip, 0.3 s. The checks at 0.25, 0.55 and 0.85 s after
    // the taps fall shortly before the end of stages one, two and three, so a stage that started
    // late or early would show in the flags.
    Play(0.25);
    EXPECT_EQ(flags(), "100");
    Play(0.3);
    EXPECT_EQ(flags(), "110");
    Play(0.3);
    EXPECT_EQ(flags(), "111");
    // The third stage is still playing here, yet the two taps without a stage are already gone
    // from the queue.
    EXPECT_TRUE(scene->Queue().empty());
    EXPECT_TRUE(Node("shown")->ActiveSelf());
    EXPECT_EQ(completions, 0);  // the build animation, "a" on two, follows the last stage
    // Three stages and the 0.5 s build take 1.4 s from the taps and the clock reaches 1.45 s,
    // which leaves about three frames for any gaps between them.
    Play(0.6);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(scene->IsClick());
    EXPECT_FALSE(app::EventTriggerListener::Get(app::OccludeUIForm::GetGameObject())->onClick);
}

TEST_F(SceneSteps, OneTapPlaysOneStageAndTheSceneWaitsForTheNext) {
    app::OccludeUIForm::Show("test");
    const auto scene = Make<BgItemBaseItem2>("TestKind2", 1);
    int completions = 0;
    scene->Scene("garden", 1, Icon(), [&] { ++completions; });
    Play(0.3);
    // Both points miss the area, this one because the border itself does not count and the next
    // because it lies 5 beyond the opposite corner.
    Tap(engine::Pointer::ScreenRect(*Node("area")).min);  // on the corner: outside
    Tap(engine::Pointer::ScreenRect(*Node("area")).max + engine::Vec2(5));
    EXPECT_TRUE(scene->Queue().empty());
    Tap(AreaCentre());
    // Far longer than the 0.3 s of one stage, to show that time alone does not start the next one.
    Play(2);
    EXPECT_TRUE(Node("flag0")->ActiveSelf());
    EXPECT_FALSE(Node("flag1")->ActiveSelf());
    EXPECT_TRUE(scene->IsClick());
    Tap(AreaCentre());
    Tap(AreaCentre());
    // The two remaining stages and the build need 0.6 + 0.5 = 1.1 s.
    Play(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneSteps, ATapStepWithoutEntrancesOrAnimationsGoesOnAndASecondTapStepWorksToo) {
    app::OccludeUIForm::Show("test");
    const auto scene = Make<BgItemBaseItem2>("TestKind2", 2);
    // The same scene plays the step twice with no Init in between, so nothing left over from the
    // first round may block or shorten the second.
    for (int round = 0; round < 2; ++round) {
        int completions = 0;
        scene->Scene("garden", 2, Icon(), [&] { ++completions; });
        engine::World::Step();
        Tap(AreaCentre());
        Tap(AreaCentre());
        // The stages of this step have only images and no clip to wait for, so both pass and the
        // step completes within a few frames.
        Play(0.1);
        EXPECT_TRUE(Node("flag1")->ActiveSelf()) << "round " << round;
        EXPECT_EQ(completions, 1) << "round " << round;
        // Switched off again so that the second round cannot pass on the flag left by the first.
        Node("flag1")->SetActive(false);
    }
}

TEST_F(SceneSteps, AStepWithoutTheMarkPlaysOnlyItsBuildWithNoHandlerOnTheBlocker) {
    app::OccludeUIForm::Show("test");
    const auto scene = Make<BgItemBaseItem2>("TestKind2", 3);
    // This step has no sceneDateItemEnum and no click data, so its time is that of clip "b" alone.
    EXPECT_NEAR(SecondsToComplete(*scene, 3), 0.25f, 0.05f);
    EXPECT_FALSE(app::EventTriggerListener::Get(app::OccludeUIForm::GetGameObject())->onClick);
}

TEST(TapArea, APointCountsOnlyStrictlyInsideTheFourCorners) {
    // The corners follow one another round the outline, in the same direction for both shapes.
    const std::array<engine::Vec2, 4> square{engine::Vec2(0, 0), engine::Vec2(0, 10), engine::Vec2(10, 10),
                                             engine::Vec2(10, 0)};
    // Its bounding box is that of the square, so (1, 1) tells a true test of the edges from a test
    // of the box. The point (2.5, 2.5) lies on the edge from (5, 0) to (0, 5) and counts as
    // outside.
    const std::array<engine::Vec2, 4> diamond{engine::Vec2(5, 0), engine::Vec2(0, 5), engine::Vec2(5, 10),
                                              engine::Vec2(10, 5)};
    struct Case {
        const std::array<engine::Vec2, 4>& corners;
        engine::Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {square, {5, 5}, true},  {square, {0, 5}, false}, {square, {10, 10}, false}, {square, {11, 5}, false},
        {diamond, {5, 5}, true}, {diamond, {1, 1}, false}, {diamond, {2.5f, 2.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BgItemBaseItem2::isPointInRect(c.point.x, c.point.y, c.corners), c.inside)
            << c.point.x << ", " << c.point.y;
}

/// A scene's cover fit, by the size of the content area and of the scene.
class SceneFit : public SceneSteps {};

// The expected scale is the largest of the width ratio, the height ratio and 1. For 1440 x 2400
// over 1080 x 1920 the ratios are 1.333 and 1.25, so the width decides; for 500 x 800 both are
// below 1 and the scene keeps its size.
TEST_F(SceneFit, TheSceneGrowsToCoverTheContentButNeverShrinks) {
    struct Case {
        engine::Vec2 content, scene;
        float scale;
    };
    const Case cases[] = {
        {{1080, 2400}, {1080, 1920}, 1.25f},
        {{500, 800}, {1080, 1920}, 1},
        {{1440, 1920}, {1080, 1920}, 1440.0f / 1080},
        {{1440, 2400}, {1080, 1920}, 1440.0f / 1080},
    };
    for (const Case& c : cases) {
        const auto content = engine::Instantiate(engine::Templates::Require("TestPiece"), Holder());
        const auto scene = engine::Instantiate(engine::Templates::Require("TestPiece"), content);
        content->GetComponent<engine::RectTransform>()->SetSizeDelta(c.content);
        scene->GetComponent<engine::RectTransform>()->SetSizeDelta(c.scene);
        const auto fit = content->AddComponent<meta::home::Adaptation>();
        // The component is added by code rather than by a template, so both of its references are
        // set by hand before Init uses them.
        fit->_Content = content->GetComponent<engine::RectTransform>();
        fit->_Scaled = scene->GetComponent<engine::RectTransform>();
        fit->Init();
        EXPECT_FLOAT_EQ(scene->LocalScale().x, c.scale) << c.content.x << " x " << c.content.y;
        EXPECT_FLOAT_EQ(fit->Scale(), c.scale);
        content->Destroy();
    }
}

}  // namespace

namespace {

class SceneExtras : public SceneSession {};

TEST_F(SceneExtras, FishCrossTheirPondInSevenToThirteenWholeSecondsAndStartOverFromTheirStart) {
    // The level is set before Init, which chooses the scene from it; 80 lies in the pond.
    level = 80;
    scenes->Init();
    BuildHome();
    const auto fish = Part("art/fish1");
    const auto swimming = fish->GetComponent<meta::home::FishSwimming>();
    const engine::Vec3 start = Part("art/marks/fishFrom1")->LocalPosition();
    for (int crossing = 0; crossing < 3; ++crossing) {
        // Read anew on each round, since every crossing may have its own length. The upper bound
        // is exclusive.
        const int seconds = swimming->Crossing();
        EXPECT_GE(seconds, meta::home::FishSwimming::kShortestCrossing);
        EXPECT_LT(seconds, meta::home::FishSwimming::kLongestCrossingBelow);
        Play(seconds - 0.5);
        EXPECT_NE(fish->LocalPosition(), start);
        // Each round plays 0.1 s more than its crossing, so the rounds end about 0.1, 0.2 and 0.3
        // s into the next one. The distance allowed below has to cover what the fish swims in that
        // time.
        Play(0.6);
        EXPECT_LT(glm::distance(fish->LocalPosition(), start), 40) << "crossing " << crossing;
    }
}

TEST_F(SceneExtras, TheIconsHammerBlowsAreHeardOnTheBus) {
    // Listens before the animation starts, so that no blow is missed.
    Heard heard{meta::home::ToolsAni::kHammerMessage};
    Icon()->GetComponent<engine::Animator>()->Play("garden");
    // Slightly longer than the 1.2 s that the knock lasts in "garden", so all three blows fall
    // within it.
    Play(1.3);
    EXPECT_EQ(heard.messages.size(), 3u);
}

}  // namespace
