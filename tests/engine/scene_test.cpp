/*
 * Steps a small world frame by frame and checks what a scene does meanwhile: hooks, destruction,
 * routines, signals, parents, clones, posted work, the clock and seeded draws. A component writes
 * its hooks as lines into a list shared through the world; a test takes that list, which empties
 * it, and compares the lines with the order it expects. Two coroutines serve the routine tests,
 * one counting its turns and one acting a frame after its start. The clock test makes its own
 * world with a chosen start time, and the generator test needs no world.
 */
#include <thread>

#include <gmock/gmock.h>

#include "engine/base/random.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Diary = std::vector<std::string>;

/// Notes each hook in the world's diary.
class Witness : public Component {
public:
    // The clone test rests on these two entries: both references must be reachable as fields to be
    // pointed at the copy's own parts. The callback is not listed.
    void Fields(auto& field) {
        field("friends", friends);
        field("twin", twin);
    }

    List<Ref<Node>> friends;
    Ref<Witness> twin;
    std::function<void()> onUpdate;

private:
    // Reads the node's name at every hook, OnDestroy included, so the node must still be reachable
    // while its component is being destroyed.
    void Note(const char* hook) { World::Shared<Diary>().push_back(OwnNode().Name() + " " + hook); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    // The line is written before the callback runs, so an update that throws or destroys its own
    // node still shows in the diary.
    void Update() override {
        Note("update");
        if (onUpdate) onUpdate();
    }
};
ENGINE_COMPONENT(Witness);

class SceneTest : public WorldTest {
protected:
    static Ref<Witness> Make(const char* name, Ref<Node> parent = nullptr) {
        return Node::Create(name, parent)->AddComponent<Witness>();
    }
    // Leaves an empty diary behind, so each expectation covers just the hooks since the last take.
    static Diary TakeDiary() { return std::exchange(World::Shared<Diary>(), {}); }
};

// Counts before it waits, so the count is already 1 when Start returns. It has no end of its own:
// whoever starts it must stop it, or end its owner, before the counter goes out of scope.
Routine Count(int* count, Wait wait) {
    while (true) {
        ++*count;
        co_await wait;
    }
}

// Waits a frame before acting, so that the caller has stored the handle from Start by the time the
// action uses it. If the action throws, Count is not reached and the pointer is not touched, which
// is why one test can pass null for it.
Routine Do(std::function<void()> action, int* laterFrames) {
    co_await NextFrame();
    action();
    co_await Count(laterFrames, NextFrame());
}

TEST_F(SceneTest, HooksRunInOrderAndDestructionWaitsForTheEndOfTheFrame) {
    const Ref<Witness> a = Make("a");
    EXPECT_THAT(TakeDiary(), ElementsAre("a create", "a enable"));

    // Destroyed in the middle of its update, the node still gets its late update in that frame;
    // disable and destroy follow at the end.
    a->onUpdate = [&] { a->GetNode()->Destroy(); };
    Step();
    EXPECT_THAT(TakeDiary(), ElementsAre("a first", "a update", "a late", "a disable", "a destroy"));
    EXPECT_FALSE(a);
    EXPECT_THROW(a->GetNode(), std::logic_error);

    // The next object takes over the slot, but not the handles to it.
    Make("b");
    EXPECT_FALSE(a);
}

TEST_F(SceneTest, AFailingUpdateIsLoggedAndTheFrameGoesOn) {
    // Indexing an empty List throws out of the update. The step logs it under the component's type
    // and node, and the other component is still updated in the same frame.
    Make("a")->onUpdate = [] { List<int>()[0] = 1; };
    Make("b");
    const LogCapture log;
    Step();
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("Witness of a: index 0")));
    EXPECT_THAT(TakeDiary(), testing::Contains("b update"));
}

TEST_F(SceneTest, RoutinesKeepTime) {
    // Turns expected in 60 steps, which make one second. Seconds(0.24f) spans 14.4 frames and so
    // takes 15, giving 60 / 15 = 4 turns; at half speed it takes 29, giving 2. Frames and
    // RealSeconds go on at a time scale of 0, while Seconds(0.1f) does not come due at all.
    const struct {
        Wait wait;
        float timeScale;
        int turnsInASecond;
    } kCases[] = {
        {NextFrame(), 1, 60},      {Frames(20), 0, 3},         {Seconds(0), 1, 60},   {Seconds(0.24f), 1, 4},
        {Seconds(0.24f), 0.5f, 2}, {RealSeconds(0.24f), 0, 4}, {Seconds(0.1f), 0, 0}, {EndOfFrame(), 1, 60},
    };
    const Ref<Witness> owner = Make("owner");
    for (const auto& [wait, timeScale, turns] : kCases) {
        Time::SetScale(timeScale);
        int count = 0;
        const RoutineHandle handle = owner->Start(Count(&count, wait));
        EXPECT_EQ(count, 1);
        Step(60);
        // The routine holds a pointer to this turn's local count, so it has to stop before the
        // loop body ends.
        handle.Stop();
        // One less, for the count made inside Start before the first frame.
        EXPECT_EQ(count - 1, turns) << static_cast<int>(wait.kind) << " " << wait.amount;
    }
}

TEST_F(SceneTest, ARoutineMayEndItselfFromInside) {
    using Ending = void (*)(Witness&, RoutineHandle&);
    const Ending kEndings[] = {
        [](Witness&, RoutineHandle& self) { self.Stop(); },
        [](Witness& owner, RoutineHandle&) { owner.StopAllRoutines(); },
        [](Witness& owner, RoutineHandle&) { owner.GetNode()->SetActive(false); },
        [](Witness& owner, RoutineHandle&) { owner.GetNode()->Destroy(); },
        [](Witness& owner, RoutineHandle&) { owner.DestroyComponent(); },
    };
    for (const Ending ending : kEndings) {
        const Ref<Witness> owner = Make("owner");
        RoutineHandle handle;
        int laterFrames = 0;
        // The action reads the handle by reference, and this assignment has happened by the time
        // it runs, a frame later.
        handle = owner->Start(Do([&] { ending(*owner, handle); }, &laterFrames));
        EXPECT_TRUE(handle.IsRunning());
        Step(5);
        EXPECT_FALSE(handle.IsRunning());
        // An ending does not cut the routine off in mid-run: it goes on from the action into
        // Count, adds one, and is not resumed from the wait there, though frames remain.
        EXPECT_EQ(laterFrames, 1);
    }
}

TEST_F(SceneTest, AFailureInANestedRoutineEndsItsCaller) {
    const auto outer = [](Routine inner, bool* wentOn) -> Routine {
        co_await std::move(inner);
        *wentOn = true;
    };
    bool wentOn = false;
    const LogCapture log;
    // The action throws on the null reference a frame after the start, inside the inner routine.
    // The failure passes through the co_await and ends the outer one too, so the flag stays false.
    const RoutineHandle handle = Make("a")->Start(outer(Do([] { Ref<Node>()->Destroy(); }, nullptr), &wentOn));
    Step(2);
    EXPECT_FALSE(wentOn || handle.IsRunning());
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("null reference to Node")));
}

TEST_F(SceneTest, ListenersMayChangeTheSignalThatIsCallingThem) {
    Signal<> signal;
    std::string heard;
    auto shortLived = std::make_unique<Object>();
    Subscription first{}, second{};
    // Runs while the signal is emitting, and alters the list in each way at once: it removes
    // itself and a later listener, adds one, and destroys the object a third is bound to.
    first = signal.Add(Callback::Unowned([&] {
        signal.Remove(first);
        signal.Remove(second);
        signal.Add(Callback::Unowned([&] { heard += "new "; }));
        shortLived.reset();
        heard += "first ";
    }));
    second = signal.Add(Callback::Unowned([&] { heard += "removed "; }));
    signal.Add(shortLived->Bind([&] { heard += "orphan "; }));
    signal.Add(Callback::Unowned([&] { heard += "last "; }));

    signal.Emit();
    signal.Emit();
    // The first Emit skips the removed and the orphaned listener and does not yet call the new
    // one: "first last". The second calls what is left, in order of adding: "last new".
    EXPECT_EQ(heard, "first last last new ");
}

TEST_F(SceneTest, ReparentingKeepsEitherTheWorldOrTheLocalTransform) {
    const Ref<Node> turned = Node::Create("turned");
    turned->SetLocalPosition({1, 2, 0});
    turned->SetLocalAngle(90);
    turned->SetLocalScale({2, 2, 1});
    const Ref<Node> node = Node::Create("node");
    const Ref<Node> leaf = Node::Create("leaf", node);
    node->SetLocalPosition({3, 0, 0});
    EXPECT_EQ(leaf->Position(), Vec3(3, 0, 0));

    node->SetParent(turned, false);
    // The local place (3, 0, 0) is kept and read anew under the parent: scaled by 2 it is (6, 0,
    // 0), turned by 90 degrees (0, 6, 0), and moved by (1, 2, 0) it is (1, 8, 0).
    EXPECT_EQ(leaf->Position(), Vec3(1, 8, 0));
    // Without the flag the world transform is kept, so the former parent's scale and angle turn up
    // in the node's own local values.
    node->SetParent(nullptr);
    EXPECT_EQ(leaf->Position(), Vec3(1, 8, 0));
    EXPECT_EQ(node->LocalScale(), Vec3(2, 2, 1));
    EXPECT_EQ(node->LocalEulerAngles().z, 90);
    // A node cannot go under its own descendant, which would close a loop.
    EXPECT_THROW(node->SetParent(leaf), std::logic_error);
}

TEST_F(SceneTest, ACloneRefersToItsOwnPartsAndToTheSameOutsiders) {
    const Ref<Node> outsider = Node::Create("outsider");
    const Ref<Witness> top = Make("top");
    top->twin = Make("part", top->GetNode());
    // One friend lies inside the tree to be copied and one outside it: the first must become the
    // copy's own part, the second stay as it is.
    top->friends = {top->twin->GetNode(), outsider};

    const Ref<Node> copy = Instantiate(top->GetNode());
    EXPECT_THAT(copy->GetComponent<Witness>()->friends, ElementsAre(copy->Find("part"), outsider));
    EXPECT_EQ(copy->GetComponent<Witness>()->twin, copy->Find("part")->GetComponent<Witness>());
}

TEST_F(SceneTest, WorkFromAnotherThreadRunsInTheNextFrame) {
    std::thread::id ranOn;
    // The capture is evaluated here, before the thread starts, so the other thread does not ask
    // the world for its queue.
    std::thread([&ranOn, queue = World::MainThread()] {
        queue->Post([&ranOn] { ranOn = std::this_thread::get_id(); });
    }).join();
    // A default id means that nothing has run yet: posting alone does not run the work, even once
    // the thread has been joined.
    EXPECT_EQ(ranOn, std::thread::id());
    Step();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

/// Work posted from posted work, as the backend takes the calendar in every frame, runs in the frame after; work
/// that runs the queue from within runs what was posted before it there.
TEST_F(SceneTest, WorkPostedByPostedWorkRunsOnceInTheFrameAfter) {
    std::vector<std::string> ran;
    const std::shared_ptr<MainThreadQueue> queue = World::MainThread();
    // The posted work refers to this function and the list by reference, so the queue has to be
    // run dry before the test returns; the run before "second" does that.
    std::function<void(int)> again = [&](int left) {
        ran.push_back("again " + std::to_string(left));
        if (left > 0) queue->Post([&again, left] { again(left - 1); });
    };
    queue->Post([&] { again(2); });
    queue->Post([&] {
        queue->Post([&] { ran.push_back("inner"); });
        // By now "again 1" and "inner" are waiting, and both run here, inside the outer work.
        // "again 0", posted during this inner run, is left for the next one.
        queue->RunPending();
        ran.push_back("outer");
    });
    for (const char* frame : {"first", "second", "third", "fourth"}) {
        queue->RunPending();
        ran.push_back(frame);
    }
    EXPECT_THAT(ran,
                ElementsAre("again 2", "again 1", "inner", "outer", "first", "again 0", "second", "third", "fourth"));
}

TEST(ClockTest, TheCalendarMovesBothWaysAndAPauseMovesRealTimeAndTheCalendarButNotGameTime) {
    const World world({.unixMilliseconds = 1'000'000, .localOffsetSeconds = 8 * 3600});
    EXPECT_EQ(Time::LocalOffsetSeconds(), 8 * 3600);
    for (int i = 0; i < 60; ++i) World::Step();
    EXPECT_EQ(Time::UnixMilliseconds(), 1'001'000);

    Time::SetUnixMilliseconds(1'000'000 - 3'600'000);  // an hour back, from where it stands
    EXPECT_EQ(Time::UnixMilliseconds(), -2'600'000);
    EXPECT_NEAR(Time::RealNow(), 1.0, 1e-6);

    Time::AddPausedTime(600);
    Time::AddPausedTime(-5);  // time never runs back
    World::Step();
    EXPECT_NEAR(Time::RealNow(), 601 + 1.0 / 60, 1e-6);
    // One step is 16.67 ms, which shows as 17 on the calendar. The pause added 600 s and the
    // negative one nothing.
    EXPECT_EQ(Time::UnixMilliseconds(), -2'600'000 + 600'000 + 17);
    // 60 steps and one more: game time knows nothing of the pause.
    EXPECT_NEAR(Time::Now(), 61 * Time::kStep, 1e-4);
}

TEST(GeneratorTest, ASeedAlwaysGivesTheSameDraws) {
    Generator generator(42);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(generator.Range(-10, 90));
    // Fixed values pin both the generator and the way Range maps onto its bounds; a change to
    // either that gives other draws fails here.
    EXPECT_THAT(draws, ElementsAre(66, 31, 34, 16, 85, 30));
}

}  // namespace
}  // namespace engine
