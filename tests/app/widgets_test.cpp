/*
 * Runs the interface helpers in a small test world: the object pool, the animation driver, the
 * scrolling lists, the unit texts, the word filter and the screen geometry. Templates are defined
 * as text first, then instantiated or taken from the pool, and the results are read back from the
 * nodes. Time passes either in whole frames through Step or in exact seconds through the driver's
 * Advance. The pool, the driver and the screen helper are single instances, so calls within a case
 * build on each other's state.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "app/ui/animation.h"
#include "app/ui/dfa_algorithm.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/slide_list.h"
#include "app/ui/unit.h"
#include "engine/host/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/world_test.h"

/// A row that remembers which entry it shows.
class SessionRow : public app::BaseSliderItem {
public:
    void Init(int id, int, int) override { entry = id; }
    // Stays -1 until the list calls Init, so a row that was never given an entry cannot pass for
    // entry 0.
    int entry = -1;
};
// Registers the component under its name, which is how the templates below can list SessionRow
// among a node's components.
ENGINE_COMPONENT(SessionRow);

namespace {

using engine::Node;
using engine::Ref;
using engine::Vec3;

class PoolSession : public WorldTest {
protected:
    PoolSession() {
        engine::Templates::Define("fly_coin: {RectTransform: {size: [40, 40]}}", "pool.yaml");
        Pools()->Registered("fly_coin", "fly_coin");
        Pools()->Registered("fly_coin", "elsewhere");  // the first path stays
    }
    static Ref<app::ObjectPoolMgr> Pools() { return app::ObjectPoolMgr::GetInstance(); }
    // Created after the WorldTest base and before the constructor's body, so the world already
    // exists at this point.
    Ref<Node> bar = Node::Create("bar");
};

TEST_F(PoolSession, ObjectsComeBackResetAndInTheOrderTheyWereReturned) {
    const Ref<Node> a = Pools()->TakePrefab("fly_coin", bar, {5, 6, 0});
    const Ref<Node> b = Pools()->TakePrefab("fly_coin", bar, {0, 0, 0});
    EXPECT_EQ(a->Name(), "fly_coin");
    EXPECT_EQ(a->Parent(), bar);
    EXPECT_EQ(a->LocalPosition(), Vec3(5, 6, 0));
    // The scale and the angle are spoiled on purpose, to show that a node comes back from the pool
    // with both reset.
    a->SetLocalScale(Vec3(3));
    a->SetLocalAngle(40);

    Pools()->SavePrefab("fly_coin", a);
    Pools()->SavePrefab("fly_coin", b);
    Pools()->SavePrefab("fly_coin", a);  // a second return is ignored, so a has one owner
    EXPECT_EQ(Pools()->WaitingCount("fly_coin"), 2);
    EXPECT_FALSE(a->ActiveSelf());
    // First returned, first taken: a went back before b. Being the same node, it also shows that
    // waiting objects are used before new ones are made.
    EXPECT_EQ(Pools()->TakePrefab("fly_coin", bar, {}), a);
    EXPECT_EQ(a->LocalScale(), Vec3(1));
    EXPECT_EQ(a->LocalEulerAngles(), Vec3(0));
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(Pools()->TakePrefab("fly_coin", bar, {}), b);
}

TEST_F(PoolSession, PreloadingFillsThePoolOnceAndGivesASample) {
    const Ref<Node> sample = Pools()->PreloadingPrefab("fly_coin", 3);
    EXPECT_EQ(Pools()->WaitingCount("fly_coin"), 3);
    // The number is a level to fill up to, not an amount to add: a second call leaves 3 waiting,
    // not 6, and gives the same sample.
    EXPECT_EQ(Pools()->PreloadingPrefab("fly_coin", 3), sample);
    EXPECT_EQ(Pools()->WaitingCount("fly_coin"), 3);
    EXPECT_FALSE(sample->ActiveSelf());
}

TEST_F(PoolSession, AnUnknownPoolOrTemplateGivesNothingAndAStrayReturnIsDestroyed) {
    Pools()->Registered("ghost", "NoSuchTemplate");
    // Capturing starts after the registration, so only the calls below count. The four errors are
    // the two failed takes, the failed preload and the stray return.
    const LogCapture log;
    EXPECT_FALSE(Pools()->TakePrefab("unregistered", bar, {}));
    EXPECT_FALSE(Pools()->TakePrefab("ghost", bar, {}));
    EXPECT_FALSE(Pools()->PreloadingPrefab("ghost", 1));
    const Ref<Node> stray = Node::Create("stray");
    Pools()->SavePrefab("unregistered", stray);
    // Destruction takes effect with the frame; after it the Ref tests as false although it was
    // never reset.
    Step();
    EXPECT_FALSE(stray);
    EXPECT_EQ(log.errors.size(), 4u);
}

class AnimationSession : public WorldTest {
protected:
    static Ref<app::AnimationMrg> Driver() { return app::AnimationMrg::GetInstance(); }
    // The predicate keeps a view of the words, not a copy, so it must not outlive them; the
    // literals passed here last for the whole program.
    static auto Mentions(std::string_view words) {
        return [words](const std::string& line) { return line.find(words) != std::string::npos; };
    }
    Ref<Node> target = Node::Create("target");
};

TEST_F(AnimationSession, AStepArrivesExactlyWhenItsTimeIsUpWhateverTheFrames) {
    // Ten units in 0.1 s: after 0.03 s the target is at 3, after 0.08 s at 8. The last advance
    // reaches 0.13 s, and the move stops at exactly 10 instead of running on to 13.
    const auto step = app::ToolsAnimation::ToolDOLocalMove(target, {10, 0, 0}, 0.1f);
    Driver()->Advance(0.03f);
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 3);
    Driver()->Advance(0.05f);
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 8);
    Driver()->Advance(0.05f);
    EXPECT_EQ(target->LocalPosition(), Vec3(10, 0, 0));
    // A finished step leaves the driver by itself.
    EXPECT_EQ(Driver()->RunningCount(), 0);

    app::ToolsAnimation::DOLocalScale(target, Vec3(2), 0);  // no time: at the end in the first frame
    Step();
    EXPECT_EQ(target->LocalScale(), Vec3(2));
}

TEST_F(AnimationSession, ASequenceRunsItsStepsOneAfterAnotherWithTheirCallbacks) {
    std::vector<std::string> calls;
    const auto sequence = app::SequenceAnimation::New();
    // A callback belongs to the step appended before it, so both of these run, in order, when the
    // interval is over. The scale step starts only after that.
    sequence->AppendInterval(0.09f)
        .AppendCallback([&] { calls.push_back("first"); })
        .AppendCallback([&] { calls.push_back("second"); })
        .Append(app::ToolsAnimation::DOLocalScale(target, Vec3(2), 0.04f))
        .OnComplete([&] { calls.push_back("done"); });
    // Five frames fall short of 0.09 s and the sixth passes it. Three more are then enough for the
    // 0.04 s of the scale.
    Step(5);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(target->LocalScale(), Vec3(1));  // appended, the scale waits its turn
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    Step(3);
    EXPECT_EQ(target->LocalScale(), Vec3(2));
    EXPECT_EQ(calls.back(), "done");
    EXPECT_FALSE(sequence->IsRegistered());
}

TEST_F(AnimationSession, ALoopRunsItsCompletionEveryPassUntilEverythingIsRemoved) {
    int passes = 0;
    const auto sequence = app::SequenceAnimation::New();
    sequence->AppendInterval(0.06f).Loop().OnComplete([&] { ++passes; });
    // Ten seconds long, so it is certainly still under way when everything is removed.
    app::ToolsAnimation::ToolDOLocalMove(target, {100, 0, 0}, 10);
    Step(12);
    // A pass ends on the first frame at or past 0.06 s, and twelve frames hold three passes.
    EXPECT_EQ(passes, 3);
    Driver()->RemoveAll();
    // Read after RemoveAll, so any further movement in the next twelve frames would show as a
    // difference.
    const Vec3 stopped = target->LocalPosition();
    Step(12);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(target->LocalPosition(), stopped);
}

TEST_F(AnimationSession, ACompletionThatFailsStillEndsItsSequenceOrStartsItsLoopOver) {
    struct Run {
        Run(bool loop, bool fails) : loop(loop), fails(fails) {}
        bool loop, fails;
        int stepEnds = 0, completions = 0;
        std::shared_ptr<app::SequenceAnimation> sequence;
    };
    // Once, then in a loop, then in a loop whose completion succeeds.
    std::vector<Run> runs{{false, true}, {true, true}, {true, false}};
    // The callbacks keep references to the elements of runs, so the vector must not grow or move
    // while the sequences live. The loop variable is a reference for the same reason.
    for (Run& run : runs) {
        run.sequence = app::SequenceAnimation::New();
        run.sequence->AppendInterval(0.1f).AppendCallback([&run] { ++run.stepEnds; }).OnComplete([&run] {
            ++run.completions;
            if (run.fails) throw std::runtime_error("the reward's row is gone");
        });
        if (run.loop) run.sequence->Loop();
    }
    int later = 0;
    // Far longer than the 0.1 s of the others, so it can finish only if the driver survives
    // several failures on the way.
    app::SequenceAnimation::New()->AppendInterval(0.5f).OnComplete([&] { ++later; });
    const LogCapture log;
    Step(60);

    // Once, as a completion runs, and never again: the last step's callbacks are not repeated either.
    EXPECT_EQ(runs[0].completions, 1);
    EXPECT_EQ(runs[0].stepEnds, 1);
    EXPECT_FALSE(runs[0].sequence->IsRegistered());
    // A loop goes on as one whose completion succeeds.
    EXPECT_GT(runs[2].completions, 3);
    // The succeeding loop is the yardstick: equal counts mean that a failure costs the failing
    // loop no extra frames and no extra callbacks.
    EXPECT_EQ(runs[1].completions, runs[2].completions);
    EXPECT_EQ(runs[1].stepEnds, runs[2].stepEnds);
    EXPECT_TRUE(runs[1].sequence->IsRegistered());
    // The failures stop no other sequence.
    EXPECT_EQ(later, 1);
    // Each failure is logged once: one from the single run and one for each pass of the failing
    // loop.
    EXPECT_EQ(std::ranges::count_if(log.lines, Mentions("row is gone")), 1 + runs[1].completions);
}

TEST_F(AnimationSession, AStepWhoseCallbackFailsEndsThereAndEveryOtherAnimationGoesOn) {
    const Ref<Node> popup = Node::Create("popup");
    app::ToolsAnimation::DOLocalScale(popup, Vec3(2), 0.2f);  // made first, so run after the failing one
    int calls = 0;
    const auto failing = [&calls] {
        ++calls;
        throw std::runtime_error("the counter's text is gone");
    };
    app::ToolsAnimation::ToolDOLocalMove(target, {10, 0, 0}, 0.05f)->SetCallback(failing);
    int afterFailure = 0;
    const auto sequence = app::SequenceAnimation::New();
    // The failure comes at the end of the first interval. The sequence still goes on to its second
    // one, whose callback shows that it was reached.
    sequence->AppendInterval(0.05f).AppendCallback(failing).AppendInterval(0.05f).AppendCallback(
        [&] { ++afterFailure; });
    const LogCapture log;
    Step(30);

    EXPECT_EQ(calls, 2);  // once for the free step, once for the sequence's
    // The move had reached its end before its callback threw, and the failure does not take that
    // back.
    EXPECT_EQ(target->LocalPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(popup->LocalScale(), Vec3(2));
    EXPECT_EQ(afterFailure, 1);
    EXPECT_FALSE(sequence->IsRegistered());
    // Nothing is left running: a step or sequence whose callback threw is removed like any other.
    EXPECT_EQ(Driver()->RunningCount(), 0);
    EXPECT_EQ(std::ranges::count_if(log.lines, Mentions("text is gone")), 2);
}

TEST_F(AnimationSession, EveryKindOfStepLetsADestroyedTargetBeAndStillEndsOnTime) {
    // The node needs all three components, because the steps below write to its text, its alpha
    // and its rectangle in turn.
    engine::Templates::Define("counter: {RectTransform: {}, CanvasGroup: {}, Text: {text: '10'}}", "counter.yaml");
    const Ref<Node> counter = engine::Instantiate(engine::Templates::Require("counter"));
    int ended = 0;
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::DOScrollText(counter, 20, 0.1f))
        .Append(app::ToolsAnimation::DOCanvasGroupAlpha(counter, 0, 0.1f))
        .Append(app::ToolsAnimation::DOAnchoredMove(counter, {50, 50}, 0.1f))
        .Append(app::ToolsAnimation::DOLocalScale(counter, Vec3(2), 0.1f))
        .Append(app::ToolsAnimation::DORotate(counter, {0, 0, 90}, 0.1f))
        .Append(app::ToolsAnimation::DOLocalCurveMove(counter, {{0, 40, 0}, {40, 0, 0}}, 0.1f))
        .OnComplete([&] { ++ended; });
    Step(3);
    // Three frames in, the first step has changed the text, so the node is destroyed in the middle
    // of that step. The other five steps find their target already gone when their turn comes.
    EXPECT_NE(counter->GetComponent<engine::Text>()->text, "10");
    counter->Destroy();
    const LogCapture log;
    // Six steps of 0.1 s need 0.6 s, which fits into these frames. A step without a target must
    // still use up its time, or the sequence would never complete.
    Step(60);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(AnimationSession, ACurveStartsAtTheTargetAndEndsOnItsLastPoint) {
    // The two points are the control and the end; the start is the target's own position, here the
    // origin. At half time the weights are 1/4, 1/2 and 1/4, so x = 100/4 = 25 and y = 100/2 +
    // 100/4 = 75.
    app::ToolsAnimation::DOLocalCurveMove(target, {{0, 100, 0}, {100, 100, 0}}, 0.2f);
    Driver()->Advance(0.1f);
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 25);  // halfway along the quadratic curve
    EXPECT_FLOAT_EQ(target->LocalPosition().y, 75);
    Driver()->Advance(0.1f);
    EXPECT_EQ(target->LocalPosition(), Vec3(100, 100, 0));
    // The step is not made at all for a node without a text, so a caller gets an empty result
    // instead of an animation.
    EXPECT_FALSE(app::ToolsAnimation::DOScrollText(target, 5, 1));  // no text, no counter
}

/// A vertical list whose view shows five rows of 100.
class SlideSession : public WorldTest {
protected:
    SlideSession() {
        engine::Templates::Define(R"(
SessionRow: {RectTransform: {size: [560, 100]}, SessionRow: {}}
list:
  RectTransform: {size: [600, 500], pivot: [0, 1]}
  Image: {color: "#00000000"}
  ScrollView: {content: content, vertical: true}
  children:
    content:
      RectTransform: {anchor: [0, 1, 1, 1], pivot: [0, 1]}
      SlideItemBase: {Item: "@SessionRow", Dir: Down}
)",
                                  "slide.yaml");
        // The pool must know the row before SetCount, which takes its rows from there.
        app::ObjectPoolMgr::GetInstance()->Registered("SessionRow", "SessionRow");
        content = engine::Instantiate(engine::Templates::Require("list"))->Find("content");
        slide = content->GetComponent<app::SlideItemBase>();
    }

    // The entries come in the order the list holds its rows, so comparing with Range checks both
    // which entries are shown and that they are sorted.
    std::vector<int> Entries() const {
        std::vector<int> entries;
        for (const Ref<Node>& row : slide->Rows()) entries.push_back(row->GetComponent<SessionRow>()->entry);
        return entries;
    }
    // Counts up from first: Range(85, 15) is 85 to 99.
    static std::vector<int> Range(int first, int count) {
        std::vector<int> range(count);
        std::iota(range.begin(), range.end(), first);
        return range;
    }
    // Moving the content up brings later entries into view, so y grows with the entry: ScrollTo(2)
    // lifts it by 200.
    void ScrollTo(float entry) { content->SetLocalPosition({0, entry * 100, 0}); }

    Ref<Node> content;
    Ref<app::SlideItemBase> slide;
};

TEST_F(SlideSession, AHundredEntriesFiveInViewKeepFifteenRowsThatFollowTheView) {
    slide->SetCount(100);
    EXPECT_EQ(slide->MaxShowCount(), 15);
    EXPECT_EQ(Entries(), Range(0, 15));
    // Rows are placed by their centre: x is half the width of 600, and y is two rows of 100 and
    // half of a third, downwards.
    EXPECT_EQ(slide->Rows()[2]->LocalPosition(), Vec3(300, -250, 0));

    for (float at = 0; at <= 30; at += 0.25f) {  // a steady scroll, a quarter of a row each frame
        ScrollTo(at);
        Step();
        // Once past the start, at least three rows stay ready above the view and always fewer than
        // five. With fifteen rows that leaves more than enough below for the five in view, so
        // neither direction shows a gap.
        EXPECT_GE(at - slide->MinIndex(), at < 5 ? 0 : 3) << at;
        EXPECT_LT(at - slide->MinIndex(), 5) << at;
    }
    EXPECT_EQ(slide->Rows().size(), 15u);

    // A jump of twenty rows in one frame, more than the whole window, so no row can keep its
    // entry.
    ScrollTo(50);
    Step();
    EXPECT_EQ(Entries(), Range(50, 15));
    ScrollTo(95);
    Step();
    // The window stops at the end of the list: 100 - 15 = 85, although the view itself starts at
    // 95.
    EXPECT_EQ(Entries(), Range(85, 15));
    // The centre of entry 85 lies 85 * 100 + 50 below the top.
    EXPECT_EQ(slide->Rows().front()->LocalPosition().y, -8550);
    ScrollTo(0);
    Step();
    EXPECT_EQ(Entries(), Range(0, 15));

    slide->SetCount(100);  // laid out again from the pool: no new rows
    EXPECT_EQ(app::ObjectPoolMgr::GetInstance()->WaitingCount("SessionRow"), 0);
    EXPECT_EQ(content->ChildCount(), 15);
}

TEST_F(SlideSession, AShortListDoesNotMoveAndWideRowsShrinkToTheView) {
    // Three rows fill 300 of the 500 in view, so there is nothing to scroll to, and pushing the
    // content must not change the entries.
    slide->SetCount(3);
    ScrollTo(2);
    Step(3);
    EXPECT_EQ(Entries(), Range(0, 3));

    engine::Templates::Define("wide: {RectTransform: {size: [800, 100]}}", "wide.yaml");
    const Ref<Node> wide = engine::Instantiate(engine::Templates::Require("wide"));
    const Ref<Node> view = content->Parent();
    // The row counts as 820 wide, its 800 and a margin of 20. The scale is 600 / 820, which brings
    // the row itself to about 585.
    EXPECT_FLOAT_EQ(slide->AdaptationHeightAndWidth(*view, *wide).x, 600 * 800 / 820.f);
    slide->Adaptation(*view, *wide);
    EXPECT_FLOAT_EQ(wide->LocalScale().x, 600 / 820.f);
    slide->Adaptation(*view, *slide->Rows()[0]);
    EXPECT_EQ(slide->Rows()[0]->LocalScale(), Vec3(1));  // 560 fits within the view less its margin
}

TEST_F(SlideSession, ACopiedListScalesItsRowsToTheViewAndFollowsItToo) {
    // Here the item is an inactive child of the list itself, used as the model for the rows, so no
    // pool registration is needed.
    engine::Templates::Define(R"(
cards:
  RectTransform: {size: [600, 500], pivot: [0, 1]}
  ScrollView: {content: content, vertical: true}
  children:
    content:
      RectTransform: {anchor: [0, 1, 1, 1], pivot: [0, 1]}
      SlideList: {Item: card, Dir: Down}
      children:
        card: {active: false, RectTransform: {size: [300, 100]}, SessionRow: {}}
)",
                              "cards.yaml");
    const Ref<Node> cards = engine::Instantiate(engine::Templates::Require("cards"))->Find("content");
    const Ref<app::SlideList> list = cards->GetComponent<app::SlideList>();
    // The count is given before Init, which then lays out the rows.
    list->SetCount(20);
    list->Init();
    // The card is 300 wide and the view 600, so rows are doubled, and their height with them, from
    // 100 to 200.
    EXPECT_FLOAT_EQ(list->GetScale(), 2);
    EXPECT_EQ(list->MaxShowCount(), 6);  // rows 200 high, two and a half in view, and four more
    ASSERT_EQ(list->Rows().size(), 6u);
    EXPECT_EQ(list->Rows()[0]->LocalScale(), Vec3(2));
    // Twenty rows of 200 are 4000 high and the view takes 500, so 3500 is the furthest the content
    // can go. The last six entries, 14 to 19, must be showing after a single frame.
    cards->SetLocalPosition({0, 3500, 0});  // flung to the end
    Step();
    std::vector<int> entries;
    for (const Ref<Node>& row : list->Rows()) entries.push_back(row->GetComponent<SessionRow>()->entry);
    EXPECT_EQ(entries, Range(14, 6));
}

TEST(UnitText, AmountsAndTimesReadAsTheScreensShowThem) {
    // The world must exist before a template is defined or instantiated, and this test has no
    // fixture to provide it.
    const engine::World world;
    engine::Templates::Define("label: {RectTransform: {}, Text: {text: before}}", "label.yaml");
    // Every label starts as "before", so a helper that leaves its label alone can be told from one
    // that writes an empty text.
    const auto make = [] {
        return engine::Instantiate(engine::Templates::Require("label"))->GetComponent<engine::Text>();
    };
    constexpr int kCoins = 1, kHammer = 11, kUnlimitedLife = 4, kLine = 16;
    struct Case {
        int kind;
        // Holds seconds for the unlimited life only; for the other kinds it is an amount.
        long seconds;
        const char* shop;
        const char* beginner;
    };
    // Times show their largest unit and drop the rest: 150 s reads "2m". Coins get an X in the
    // shop but not in the beginner pack. With no time left, or for a kind that has no text here,
    // the label is not touched.
    for (const Case& c :
         {Case{kCoins, 500, "X500", "500"}, Case{kHammer, 3, "X3", "X3"}, Case{kUnlimitedLife, 7200, "2h", "2h"},
          Case{kUnlimitedLife, 150, "2m", "2m"}, Case{kUnlimitedLife, 59, "59s", "59s"},
          Case{kUnlimitedLife, 0, "before", "before"}, Case{kLine, 9, "before", "before"}}) {
        const auto shop = make(), beginner = make();
        app::Unit::ShopItemUnit(shop, c.kind, c.seconds);
        app::Unit::BeginnerPackItemUnit(beginner, c.kind, c.seconds);
        EXPECT_EQ(shop->text, c.shop) << c.kind << " " << c.seconds;
        EXPECT_EQ(beginner->text, c.beginner) << c.kind << " " << c.seconds;
    }

    struct Time {
        long seconds;
        const char* time2;
        const char* chat;
    };
    // 90061 s is 1 day, 1 hour, 1 minute and 1 second, and both formats keep the two largest
    // units. Below an hour they part: 65 s is a clock, "01:05", in the first and "1m 5s" in the
    // second. A negative time reads "--".
    for (const Time& t : {Time{90061, "1d  1h", "1d 1h"}, Time{3725, "1h  2m", "1h 2m"}, Time{65, "01:05", "1m 5s"},
                          Time{125, "02:05", "2m 5s"}, Time{45, "00:45", "45s"}, Time{-1, "--", "--"}}) {
        EXPECT_EQ(app::Unit::ShowTime2Text(t.seconds), t.time2) << t.seconds;
        EXPECT_EQ(app::Unit::ShowTimeChatText(t.seconds), t.chat) << t.seconds;
    }
    // Minutes are not carried into hours: 3725 = 62 * 60 + 5.
    EXPECT_EQ(app::Unit::ShowFrontTimeText(3725), "62:05");
    EXPECT_EQ(app::Unit::ShowTimeText(90061), "1D:1H:1M");
    // Below an hour the text still starts with the minutes, even when they are zero.
    EXPECT_EQ(app::Unit::ShowTimeText(5), "0M:5S");
}

TEST(UnitText, RewardRowsShowTheirBadgeAndBannersByKind) {
    const engine::World world;
    engine::Templates::Define(R"(
row:
  children:
    count: {RectTransform: {}, Text: {}}
    badge: {children: {time: {RectTransform: {}, Text: {}}}}
    banner: {}
)",
                              "row.yaml");
    const Ref<Node> row = engine::Instantiate(engine::Templates::Require("row"));
    const auto count = row->Find("count")->GetComponent<engine::Text>();
    const auto time = row->Find("badge/time")->GetComponent<engine::Text>();
    const app::Unit::Banners banners{row->Find("banner")};
    constexpr int kCoins = 1, kHammer = 11, kUnlimitedLife = 4;

    app::Unit::CollegeItemUnit(count, row->Find("badge"), time, kHammer, 3, &banners);
    EXPECT_EQ(count->text, "X3");
    EXPECT_FALSE(row->Find("badge")->ActiveSelf());
    // A hammer is a plain amount: only the count shows, with neither badge nor banner.
    EXPECT_FALSE(banners[0]->ActiveSelf());

    app::Unit::CollegeItemUnit(count, row->Find("badge"), time, kCoins, 500, &banners);
    EXPECT_EQ(count->text, "500");
    EXPECT_TRUE(banners[0]->ActiveSelf());
    // Same arguments as the call above, which left the banner on. Racing rows therefore have to
    // switch it off themselves, not merely leave it alone.
    app::Unit::RacingItemUnit(count, row->Find("badge"), time, kCoins, 500, &banners);
    EXPECT_FALSE(banners[0]->ActiveSelf());

    // The banners may be left out with null. For a timed reward the text moves from the count,
    // which is hidden, to the badge, and 5400 s is rounded down to "1h".
    app::Unit::CollegeItemUnit(count, row->Find("badge"), time, kUnlimitedLife, 5400, nullptr);
    EXPECT_FALSE(count->GetNode()->ActiveSelf());
    EXPECT_TRUE(row->Find("badge")->ActiveSelf());
    EXPECT_EQ(time->text, "1h");
}

TEST(WordFilter, ListedWordsAreFoundWhateverTheirCaseAndNothingElseIsForgiven) {
    app::DFAAlgorithm filter;
    // The list holds words that begin other words and one word twice; neither disturbs the search.
    filter.BuildFilter({"ab", "abc", "", "bc", "Ёж", "abcd", "ab"});
    // The longest word starting at the position wins: "abc" gives 3, although "ab" is found first.
    EXPECT_EQ(filter.SensitiveWordsLength("xabcx", 1), 3);
    // A position past the end of the text gives 0.
    EXPECT_EQ(filter.SensitiveWordsLength("xabcx", 9), 0);
    EXPECT_EQ(filter.StringCheckAndReplace("xabcx"), "x***x");
    EXPECT_EQ(filter.StringCheckAndReplace("xABCDx"), "x****x");  // the walk goes on past the end of a shorter word
    EXPECT_EQ(filter.StringCheckAndReplace("abc"), "***");
    // The result is in lower case throughout, including the letters that match nothing. One star
    // stands for one letter, not one byte: the two Cyrillic letters found take two bytes each in
    // UTF-8.
    EXPECT_EQ(filter.StringCheckAndReplace("Hello ЁЖИК"), "hello **ик");
    EXPECT_EQ(filter.StringCheckAndReplace(""), "");
    struct Case {
        const char* text;
        bool sensitive;
    };
    // Letters must stand side by side, so the blank in "a b" breaks the word, and a mere beginning
    // such as "a" is not a match.
    for (const Case& c : {Case{"AB", true}, Case{"a b", false}, Case{"a", false}, Case{"xxab", true}, Case{"", false},
                          Case{"ёжик", true}}) {
        EXPECT_EQ(filter.IsSensitiveWords(c.text), c.sensitive) << c.text;
    }

    app::DFAAlgorithm overlapping;
    overlapping.BuildFilter({"ab", "bc"});
    // After "ab" is starred the search goes on from "c", so the "bc" that shares the b is not
    // found.
    EXPECT_EQ(overlapping.StringCheckAndReplace("abc"), "**c");  // the scan resumes after a found word
}

TEST(ScreenHelpers, AWidgetSticksOutOfTheScreenByWhatTheHelpersSay) {
    const engine::World world({.screenSize = {1080, 1920}});
    engine::Templates::Define(R"(
screen:
  tag: _TagCanvas
  RectTransform: {}
  Canvas: {}
  children:
    bubble: {RectTransform: {size: [200, 100]}}
    a: {children: {target: {name: x}}}
    x: {children: {deeper: {name: y}}}
    b: {children: {y: {}}}
)",
                              "screen.yaml");
    const Ref<Node> screen = engine::Instantiate(engine::Templates::Require("screen"));
    engine::World::Step();
    app::PlexiScreen::GetInstance()->GetPlexiScreen();
    // The canvas is 720 units wide for 1080 pixels, so one unit is 1.5 pixels. The checks below
    // use units: the screen reaches from -360 to 360 and from -640 to 640.
    ASSERT_EQ(app::PlexiScreen::GetInstance()->PlexiScreenSize, engine::Vec2(720, 1280));
    const Ref<Node> bubble = screen->Find("bubble");
    // At -300 the left edge of the 200 wide bubble is at -400, 40 past the screen, and the answer
    // is the shift that brings it back: +40. On the right side it is negative for the same reason.
    for (const auto& [x, deviation] : {std::pair{-300.f, 40.f}, {300.f, -40.f}, {0.f, 0.f}}) {
        bubble->GetComponent<engine::RectTransform>()->SetAnchoredPosition({x, 0});
        EXPECT_FLOAT_EQ(app::CoordinateTransformation::DeviationOutViewHorizontal(*bubble, *screen), deviation) << x;
    }
    // The height: out at the top by how much, out at the bottom only as a flag for the bubbles that flip.
    const struct {
        float y;
        engine::Vec2 margins;
        float deviation;
    } heights[] = {{600, {0, 0}, -10}, {580, {20, 0}, 10}, {-600, {0, 0}, 1290}, {0, {0, 0}, 0}, {-580, {0, -20}, 1270}};
    for (const auto& [y, margins, deviation] : heights) {
        bubble->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, y});
        EXPECT_FLOAT_EQ(app::CoordinateTransformation::DeviationOutViewVertical(*bubble, *screen, margins), deviation)
            << y;
    }
    EXPECT_TRUE(app::CoordinateTransformation::IsVisibleFrom(*screen));
    bubble->GetComponent<engine::RectTransform>()->SetAnchoredPosition({360, 0});  // on the right edge
    EXPECT_TRUE(app::CoordinateTransformation::IsVisibleFrom(*bubble));
    // One unit further the bubble counts as out of sight although nearly half of it still overlaps
    // the screen, so its centre decides, not its edges.
    bubble->GetComponent<engine::RectTransform>()->SetAnchoredPosition({361, 0});
    EXPECT_FALSE(app::CoordinateTransformation::IsVisibleFrom(*bubble));
    engine::Screen::SetInsets(120, 60);  // a notch and a bar, in pixels: 80 and 40 units of the canvas
    const engine::Rect safe = app::PlexiScreen::GetInstance()->SafeArea();
    EXPECT_FLOAT_EQ(safe.max.y, 640 - 80);
    EXPECT_FLOAT_EQ(safe.min.y, -640 + 40);
    EXPECT_FLOAT_EQ(safe.min.x, -360);
    // Two nodes are named x: one is a child of a, the other a direct child of the screen. The
    // nearer one wins although a comes first.
    EXPECT_EQ(app::VeskHelper::FindTheChildNode(*screen, "x"), screen->Find("x"));
    // Both nodes named y lie equally deep, so the one under the earlier sibling is found.
    EXPECT_EQ(app::VeskHelper::FindTheChildNode(*screen, "y"), screen->Find("x/y"));

    // A child with two of a component keeps one, the new one.
    const Ref<Node> target = screen->Find("x");
    target->AddComponent<engine::CanvasGroup>();
    target->AddComponent<engine::CanvasGroup>();
    // Called while the child already has two groups: the old ones go and a new one takes their
    // place.
    const Ref<engine::CanvasGroup> fresh = app::VeskHelper::AddChildNodeCompnent<engine::CanvasGroup>(*screen, "x");
    // The removal of the old components shows only after a frame, so the count has to wait for it.
    engine::World::Step();
    int groups = 0;
    for (const auto& component : target->Components()) groups += dynamic_cast<engine::CanvasGroup*>(component.get()) != nullptr;
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(target->GetComponent<engine::CanvasGroup>(), fresh);
    // For a name that no child has, nothing is added and the result is empty.
    EXPECT_FALSE(app::VeskHelper::AddChildNodeCompnent<engine::CanvasGroup>(*screen, "none"));
}

}  // namespace
