/*
 * Times the flight of reward icons into an entrance frame by frame: when each icon appears, where
 * it is on its curve, when the caller's callback runs and how long the flash lasts. Fly starts a
 * flight and notes the moment; Watch then steps the world and records times relative to it, so Fly
 * comes first. The records only accumulate, so a test that times several flights resets them in
 * between.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/ui/text.h"
#include "meta/events/icon_fly.h"
#include "support/world_test.h"

namespace {

using meta::events::PassCheckIconAni;

constexpr float kFrame = engine::Time::kStep;

/// An entrance with the fly under it, and what a test watches of it frame by frame.
class IconFlyTest : public WorldTest {
protected:
    IconFlyTest() {
        entrance = Spawn(R"(
subject:
  RectTransform: {size: [110, 110]}
  children:
    fly: {extends: _event_icon_fly, with: {icon: ui/star}}
)");
        Step();
        fly = entrance->Find("fly")->GetComponent<PassCheckIconAni>();
    }

    /// Runs `seconds` of frames, noting when each icon first shows, when the callback runs and while the flash shows.
    void Watch(float seconds) {
        // Half a frame is added before truncating, so a quotient that float division leaves just
        // under a whole number does not lose a frame.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int f = 0; f < frames; ++f) {
            Step();
            const float now = engine::Time::Now() - started;
            for (const auto& item : fly->FlyItems()) {
                // An item outlives its icon: flyItem is empty once the icon has landed, so it is
                // tested before use. The set keeps a visible icon from being noted again on later
                // frames.
                if (item->flyItem && item->flyItem->ActiveSelf() && !seen.contains(item.get())) {
                    seen.insert(item.get());
                    shown.push_back(now);
                }
            }
            const bool flashing = fly->colloectEff->ActiveSelf();
            if (flashing && flashFrom < 0) flashFrom = now;
            if (!flashing && flashFrom >= 0 && flashTo < 0) flashTo = now;
        }
    }

    void Fly(int count, bool isDouble = false) {
        started = engine::Time::Now();
        fly->CreatFly("Message_PassCheck_Item_collect", count, isDouble, [this] {
            calls.push_back(engine::Time::Now() - started);
        }, true);
    }

    std::string Count() const { return fly->countIcon->GetNode()->GetComponentInChildren<engine::Text>(true)->text; }
    bool MarkShown() const { return fly->doubleIcon->GetNode()->Child(0)->ActiveSelf(); }

    engine::Ref<engine::Node> entrance;
    engine::Ref<PassCheckIconAni> fly;
    float started = 0;
    std::set<const meta::events::FlyItem*> seen;
    std::vector<float> shown, calls;
    float flashFrom = -1, flashTo = -1;
};

TEST_F(IconFlyTest, IconsShowOneAfterAnotherAndTheCallerGoesOnWithTheLast) {
    struct Case {
        int count;
        std::vector<float> shown;
        float flashFrom, flashTo;
    };
    // Icons follow each other by 0.15 s from 0.35 s on; the flash starts 0.25 s after the last one
    // shows and lasts 1.5 s. For four icons: 0.35 + 3 * 0.15 = 0.8, then 1.05, then 2.55.
    for (const Case& c : {Case{1, {0.35f}, 0.6f, 2.1f}, Case{4, {0.35f, 0.5f, 0.65f, 0.8f}, 1.05f, 2.55f}}) {
        SCOPED_TRACE(c.count);
        // The set holds bare addresses, so a stale entry could hide a new item allocated at the
        // same place.
        seen.clear(), shown.clear(), calls.clear(), flashFrom = flashTo = -1;
        Fly(c.count);
        EXPECT_EQ(Count(), "+" + std::to_string(c.count));
        Watch(4);
        ASSERT_EQ(shown.size(), c.shown.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], c.shown[i], 1.5f * kFrame);
        ASSERT_EQ(calls.size(), 1u);
        // The callback is due when the last icon appears, not when it lands.
        EXPECT_NEAR(calls[0], c.shown.back(), 1.5f * kFrame);
        EXPECT_NEAR(flashFrom, c.flashFrom, 1.5f * kFrame);
        EXPECT_NEAR(flashTo, c.flashTo, 2.5f * kFrame);
        // Every icon landed in the entrance and is gone.
        for (const auto& item : fly->FlyItems()) EXPECT_FALSE(item->flyItem);
        EXPECT_FALSE(MarkShown());
    }
}

TEST_F(IconFlyTest, AnIconFliesAlongTheCurveIntoTheEntrance) {
    const engine::Vec3 start = fly->flyItem->Position();
    EXPECT_NEAR(fly->CycleLines(0, start).x, start.x, 1e-3f);
    const engine::Vec3 end = fly->CycleLines(1, start);
    EXPECT_NEAR(end.x, fly->tar->Position().x, 1e-3f);
    EXPECT_NEAR(end.y, fly->tar->Position().y, 1e-3f);
    const engine::Vec3 m = fly->middlePos->Position();
    // Halfway along, a quadratic curve weighs its start, control point and end by 0.25, 0.5 and
    // 0.25.
    const engine::Vec3 half = fly->CycleLines(0.5f, start);
    EXPECT_NEAR(half.x, 0.25f * start.x + 0.5f * m.x + 0.25f * end.x, 1e-3f);

    Fly(1);
    // By now the icon has been visible for about 0.2 s and the flash, due at 0.6 s, has not begun,
    // so it is still in the air.
    Watch(0.55f);
    const auto item = fly->FlyItems().front();
    ASSERT_TRUE(item->flyItem);
    EXPECT_GT(item->flyTime, 0);
    const engine::Vec3 at = item->flyItem->Position();
    const engine::Vec3 expected = fly->CycleLines(item->flyTime, item->orgnicPos);
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
}

TEST_F(IconFlyTest, TheDoublingMarkPlaysOnlyWhenAsked) {
    Fly(2, false);
    Step(3);
    EXPECT_FALSE(MarkShown());
    EXPECT_NE(fly->doubleIcon->CurrentState(), PassCheckIconAni::kDoubleClip);

    fly->doubleLeft = true;
    Fly(2, true);
    Step(3);
    EXPECT_TRUE(MarkShown());
    EXPECT_EQ(fly->doubleIcon->CurrentState(), PassCheckIconAni::kDoubleLeftClip);
}

TEST_F(IconFlyTest, NoIconsMeansNoCallback) {
    for (int count : {0, -3}) {
        Fly(count);
        Watch(3);
        EXPECT_TRUE(fly->FlyItems().empty());
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(calls.empty());
        EXPECT_LT(flashFrom, 0);
    }
}

TEST_F(IconFlyTest, ANewFlyClearsTheIconsInTheAirAndCallsOnlyItsOwnCallback) {
    std::vector<int> heard;
    fly->CreatFly("first", 4, false, [&] { heard.push_back(1); }, false);
    Step(static_cast<int>(0.55f / kFrame));
    // A copy of the list, so the first flight's items stay reachable after the second call
    // replaces them.
    const auto earlier = fly->FlyItems();
    ASSERT_EQ(earlier.size(), 4u);
    fly->CreatFly("second", 2, false, [&] { heard.push_back(2); }, false);
    for (const auto& item : earlier)
        if (item->flyItem) {
            EXPECT_FALSE(item->flyItem->ActiveSelf());
        }
    EXPECT_EQ(fly->FlyItems().size(), 2u);
    Step(static_cast<int>(0.2f / kFrame));
    for (const auto& item : earlier) EXPECT_FALSE(item->flyItem);
    // Long enough for the first flight's callback to have come due, had the new flight not dropped
    // it.
    Step(static_cast<int>(3 / kFrame));
    EXPECT_EQ(heard, std::vector<int>{2});
}

}  // namespace
