/*
 * Exercises small presentation components one at a time on nodes spawned from templates. A test
 * builds its node, drives it by stepping frames or calling a method, and reads the result from the
 * node's transform, active state, material or skeleton. Several tests run the same object twice or
 * more, because these components are reused and must neither keep old state nor add to it. Times
 * in seconds become steps at sixty frames a second.
 */
#include "core/presentation/activity_send.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/mini_game/baby_spine.h"
#include "core/presentation/object_mover.h"
#include "core/presentation/sorting_order.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/trail_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "support/world_test.h"

namespace core {
namespace {

using ComponentsTest = WorldTest;

TEST_F(ComponentsTest, AMoverCarriesItsOvershootIntoTheNextSegmentAndRestsOnTheLastPoint) {
    const Ref<Node> node = Spawn(R"(
subject:
  EliminateObjectMover: {speeds: [33, 15], distanceRateCurves: [{0: 0, 1: 1}, {0: 0, 1: 1}]}
)");
    // The two steps cover 11 units of path: 10 along the first segment and 1 up the second.
    // Without the carry the node would still be at the corner (10, 0). The curves are linear, so
    // they do not change the distances.
    node->GetComponent<EliminateObjectMover>()->SetPath({{0, 0}, {10, 0}, {10, 22}});
    Step(2);
    EXPECT_NEAR(glm::distance(node->Position(), Vec3(10, 1, 0)), 0, 1e-3);
    // Twenty steps are more than the remaining 21 units need, so the exact comparison shows that
    // the node stops on the last point instead of running past it.
    Step(20);
    EXPECT_EQ(node->Position(), Vec3(10, 22, 0));
}

TEST_F(ComponentsTest, DelayedPartsStartOverWhenEnabledAgain) {
    const Ref<Node> node = Spawn(R"(
subject:
  EliminateDelayShowAndHide: {nodes: [{hide: [fuse]}, {delay: 0.5, show: [blast]}]}
  children: {fuse: {}, blast: {}}
)");
    // The second round begins with fuse hidden and blast shown, as the first one left them.
    // Enabling the node must therefore bring fuse back and hide blast again before the delay runs
    // anew.
    for (int showing = 0; showing < 2; ++showing) {
        EXPECT_TRUE(node->Find("fuse")->ActiveSelf());
        // 29 frames are 0.483 s, just short of the 0.5 s delay; three more make 0.533 s.
        Step(29);
        EXPECT_FALSE(node->Find("fuse")->ActiveSelf());
        EXPECT_FALSE(node->Find("blast")->ActiveSelf());
        Step(3);
        EXPECT_TRUE(node->Find("blast")->ActiveSelf());
        node->SetActive(false);
        node->SetActive(true);
    }
}

TEST_F(ComponentsTest, AReusedTrailDrawsNoStreakFromWhereItWas) {
    const Ref<Node> node = Instantiate(engine::Templates::Require("e_actt"));
    for (float x = 0; x < 5; ++x, Step()) node->SetPosition({x, 0, 0});
    node->SetActive(false);
    node->SetActive(true);
    // The node moves only after it is enabled, so a trail that recorded its place on enabling
    // would keep a point at x = 4 and draw a line from there. One point alone makes no line.
    node->SetPosition({-5, -5, 0});
    Step();
    EXPECT_LE(node->GetComponent<engine::TrailRenderer>()->PointCount(), 1);
}

TEST_F(ComponentsTest, TheGrabberRunsOnlyWhileAnEffectNeedsIt) {
    const Ref<Node> root = Spawn(R"(
subject:
  children:
    grabber: {EliminateGrabPass: {isGrabPass: true}}
    effect: {EliminateGrabPass: {}, active: false}
)");
    // The second `true` checks that the grabber stays on while it is needed. The first one checks
    // that it wakes although its own node is inactive by then.
    for (const bool needed : {false, true, true, false}) {
        root->Find("effect")->SetActive(needed);
        Step();
        EXPECT_EQ(root->Find("grabber")->ActiveSelf(), needed);
    }
}

TEST_F(ComponentsTest, ScrollersOfOneMaterialTakeOneStepBetweenThem) {
    const auto renderers = Spawn(R"(
subject:
  children:
    $(i): {for: {i: 1..2}, SpriteRenderer: {material: additive}, UVMove: {horizontalSpeed: 0.75}}
)")
                               ->GetComponentsInChildren<engine::SpriteRenderer>();
    // Two scrollers share the material, yet a step adds 0.75 once; if both added it, the first
    // value would be 1.5. The fourth step would reach 3.0 and wraps to 1.0.
    for (const float offset : {0.75f, 1.5f, 2.25f, 1.0f}) {
        Step();
        EXPECT_EQ(renderers[1]->SharedMaterial()->mainTextureOffset->x, offset);
    }
    // The scrolling works on a copy that the renderers have in common, so the material registered
    // under this name keeps its offset.
    EXPECT_EQ(engine::Material::Shared("additive")->mainTextureOffset->x, 0);
}

TEST_F(ComponentsTest, CheckerboardSortingNeverAccumulates) {
    const Ref<Node> node = Spawn("subject: {SpriteRenderer: {sortingOrder: 10}, EliminateSortingOrder: {}}");
    // The order is worked out from the original 10 each time. If it were added to the current
    // value, the third call would give 12 instead of 11.
    for (const auto& [column, order] : {std::pair{0, 11}, {1, 10}, {0, 11}}) {
        node->GetComponent<EliminateSortingOrder>()->SetSortingOrder(0, column);
        EXPECT_EQ(node->GetComponent<engine::SpriteRenderer>()->sortingOrder, order);
    }
}

TEST_F(ComponentsTest, EveryArrivalReportsItsBoostersAndThenEnds) {
    const auto send = Instantiate(engine::Templates::Require("e_act"))->GetComponent<EliminateActivitySend>();
    for (int style = 1; style <= 3; ++style) {
        std::string events;
        const auto onSend = [&](const EliminateActivitySend::PropPoints& points) {
            // A booster style n reports n + 1 entries, so style 1 gives two, and the vertical and
            // horizontal boosters share one point.
            events += "send ";
            EXPECT_EQ(points.Count(), style + 1);
            EXPECT_EQ(points.At(ItemType::Vertical), points.At(ItemType::Horizon));
        };
        send->StartMove(static_cast<ActivityPropSendShowStyle>(style), 0.6f, send->Bind(onSend),
                        send->Bind([&] { events += "end"; }));
        // 200 frames outlast the move, so both callbacks run while `events`, which they hold by
        // reference, still exists. The comparison also fails on a second send or a wrong order.
        Step(200);
        EXPECT_EQ(events, "send end");
    }
}

TEST_F(ComponentsTest, AStretchedEffectTakesItsLengthInEachPartThatItHas) {
    const Ref<Node> root = Spawn(R"(
subject:
  children:
    sparks: {ParticleSystem: {}}
    ring: {ParticleSystem: {}}
    bar: {RectTransform: {size: [10, 26]}}
    strip: {}
)");
    root->Find("strip")->SetLocalScale({1, 3, 5});
    EliminateGamingUI::FixTextLengthObject stretch{
        .lengthOf1Pixel = 0.5f,
        .particleWithStartSize = root->Find("sparks")->GetComponent<engine::ParticleSystem>(),
        .particleWithShapeSize = root->Find("ring")->GetComponent<engine::ParticleSystem>(),
        .imageWithWidth = root->Find("bar")->GetComponent<engine::RectTransform>(),
        .spriteWithXScale = root->Find("strip")};
    // 40 pixels at 0.5 each give a length of 20. It goes into one property of each part: the
    // sparks keep their radius, the bar its height of 26, and the strip its y scale of 3, while
    // its z scale is set to 1.
    stretch.FixLength(40);
    EXPECT_EQ(stretch.particleWithStartSize->size.min, 20);
    EXPECT_EQ(stretch.particleWithStartSize->size.max, 20);
    EXPECT_EQ(stretch.particleWithStartSize->shapeRadius, 0);
    EXPECT_EQ(stretch.particleWithShapeSize->shapeRadius, 20);
    EXPECT_EQ(stretch.imageWithWidth->SizeDelta(), Vec2(20, 26));
    EXPECT_EQ(stretch.spriteWithXScale->LocalScale(), Vec3(20, 3, 1));

    // The parts left unset must be skipped, and the default length of a pixel is 1, so 7 stays 7.
    EliminateGamingUI::FixTextLengthObject barOnly;
    barOnly.imageWithWidth = stretch.imageWithWidth;
    barOnly.FixLength(7);
    EXPECT_EQ(stretch.imageWithWidth->SizeDelta(), Vec2(7, 26));
}

TEST_F(ComponentsTest, ClothCoversTheSlotOfItsNameUntilItIsChanged) {
    const Ref<Node> node = Spawn("subject: {extends: _baby}");
    const auto baby = node->GetComponent<BabySpine>();
    const auto skeleton = node->GetComponent<engine::Skeleton>();
    ASSERT_TRUE(baby->Initialize(0, true));
    for (const auto slot : BabySpine::GetAllWearPartNames()) EXPECT_TRUE(skeleton->HasSlot(slot)) << slot;

    const engine::Sprite bare = skeleton->Attachment("Glasses_01");
    const engine::Sprite glasses = engine::Sprite::Load("baby/cloth/Glasses_01");
    baby->ChangeCloth({glasses});
    EXPECT_EQ(skeleton->Attachment("Glasses_01"), glasses);
    // No slot has the name of this sprite. The call still replaces the whole outfit, so the
    // glasses come off and the slot shows its bare picture again.
    baby->ChangeCloth({engine::Sprite::Load("baby/bubble")});
    EXPECT_EQ(skeleton->Attachment("Glasses_01"), bare);

    baby->Play({2, 0}, {false, true});
    EXPECT_TRUE(baby->IsPlaying(2));
    // The delay of clip 2 is in seconds, so times 60 gives frames; two more carry it over the
    // change to clip 0.
    Step(static_cast<int>(baby->GetAnimateDelays()[2] * 60) + 2);
    EXPECT_TRUE(baby->IsPlaying(0));
}

}  // namespace
}  // namespace core
