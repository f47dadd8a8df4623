/*
 * Keeps the one world of the process behind a file-wide pointer, and reaches the clocks, the
 * random generators, the scene and the shared objects through it. `Step` drives a frame: it moves
 * the clocks first, then runs posted work and input, then the scene's phases, and destroys last.
 * Calls made with no world throw, apart from `Exists`, `NewSharedIndex` and the queue's own
 * methods. The queue has its own lock and shared ownership, so another thread can post without
 * touching the rest of the state.
 */
#include "engine/scene/world.h"

#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/animation/tween.h"
#include "engine/base/random.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/scene/scene.h"
#include "engine/ui/pointer.h"

namespace engine {
namespace {

// Any value but 0 would do to keep the two generators' seeds apart, since the seed is xored with
// it.
constexpr std::uint64_t kLooksSeed = 0x9e3779b97f4a7c15;

struct WorldState {
    WorldOptions options;
    Scene scene;
    Generator logic;
    Generator looks;
    std::shared_ptr<MainThreadQueue> mainThread = std::make_shared<MainThreadQueue>();

    int frame = 0;
    float timeScale = 1;
    float delta = Time::kStep;
    double now = 0;
    double pausedSeconds = 0;
    std::optional<double> hostSeconds;
    /// What the calendar has been moved by, against the real time since the world began.
    std::int64_t calendarShiftMilliseconds = 0;

    // Plain pointers for quick lookup, null where this world has made no such object;
    // `sharedInOrderMade` owns them.
    std::vector<void*> sharedByIndex;
    std::vector<std::pair<std::size_t, std::shared_ptr<void>>> sharedInOrderMade;
};

WorldState* current = nullptr;

WorldState& State() {
    if (!current) throw std::logic_error("there is no world");
    return *current;
}

}  // namespace

Scene& Scene::Current() {
    return State().scene;
}

World::World(WorldOptions options) {
    if (current) throw std::logic_error("there is a world already");
    // `current` must be set before the lines below, as `Random::Seed` reaches the generators
    // through `State()`.
    current = new WorldState;
    current->options = options;
    Random::Seed(options.seed);
    Screen::SetSize(options.screenSize);
}

World::~World() {
    try {
        current->scene.DestroyAll();
        // Newest first, so an object goes before those that were finished before it. Each is taken
        // off the list before it is released, so one that its destructor makes is appended and
        // destroyed by a later round.
        while (!current->sharedInOrderMade.empty()) {
            auto [index, object] = std::move(current->sharedInOrderMade.back());
            current->sharedInOrderMade.pop_back();
            object.reset();
            current->sharedByIndex[index] = nullptr;
        }
        // Destructors of shared objects may have put new nodes in the scene.
        current->scene.DestroyAll();
        delete std::exchange(current, nullptr);
    } catch (const std::exception& error) {
        // Tearing down allocates, and may fail when memory has run out, often while an exception that says so is on
        // its way out. What is left is abandoned, so that the process can still report that one failure and end.
        current = nullptr;
        Log::Error("the game could not be torn down: {}", error.what());
    }
}

void World::Step(const std::function<void()>& draw) {
    WorldState& state = State();
    ++state.frame;
    // The scale is read once here, so a change made during the frame counts from the next: at 0.5
    // a frame adds 1/120 of a second to `now`.
    state.delta = Time::kStep * state.timeScale;
    state.now += state.delta;

    state.mainThread->RunPending();
    Input::BeginFrame();
    Pointer::Dispatch();

    Scene& scene = state.scene;
    scene.RunFirstFrameHooks();
    scene.Tick(Scene::kUpdate);
    scene.ResumeRoutines();
    scene.Tick(Scene::kAnimate);
    Tweens::Advance();
    scene.Tick(Scene::kLateUpdate);
    if (draw) draw();
    scene.ResumeEndOfFrameWaits();
    scene.DestroyDoomed();
}

bool World::Exists() {
    return current != nullptr;
}

bool World::Draws() {
    return State().options.draws;
}

const std::vector<std::unique_ptr<Node>>& World::Roots() {
    return State().scene.roots;
}

std::shared_ptr<MainThreadQueue> World::MainThread() {
    return State().mainThread;
}

// Counts over the whole process, not per world, as each `Shared<T>` keeps its index in a static.
std::size_t World::NewSharedIndex() {
    static std::size_t count = 0;
    return count++;
}

void* World::FindShared(std::size_t index) {
    const std::vector<void*>& shared = State().sharedByIndex;
    return index < shared.size() ? shared[index] : nullptr;
}

void* World::AddShared(std::size_t index, std::shared_ptr<void> object) {
    WorldState& state = State();
    // Types get their indices in order of first use in the process, so a later world may start
    // with a high one: index 5 in an empty table makes six entries, the first five null.
    if (index >= state.sharedByIndex.size()) state.sharedByIndex.resize(index + 1);
    state.sharedByIndex[index] = object.get();
    return state.sharedInOrderMade.emplace_back(index, std::move(object)).second.get();
}

float Time::Delta() {
    return State().delta;
}

float Time::Scale() {
    return State().timeScale;
}

void Time::SetScale(float scale) {
    State().timeScale = std::max(scale, 0.0f);
}

int Time::Frame() {
    return State().frame;
}

double Time::Now() {
    return State().now;
}

float Time::ShaderNow() {
    // The remainder is taken as a double and only then narrowed: 65537.5 gives 1.5.
    return static_cast<float>(std::fmod(State().now, kShaderLoop));
}

double Time::RealNow() {
    // Built from the frame count and not from `now`, so the time scale has no effect on it.
    return State().frame * double{kStep} + State().pausedSeconds;
}

double Time::HostSeconds() {
    return State().hostSeconds.value_or(RealNow());
}

void Time::SetHostSeconds(double seconds) {
    State().hostSeconds = seconds;
}

void Time::AddPausedTime(double seconds) {
    if (seconds > 0) State().pausedSeconds += seconds;
}

std::int64_t Time::UnixMilliseconds() {
    const WorldState& state = State();
    return state.options.unixMilliseconds + state.calendarShiftMilliseconds + std::llround(RealNow() * 1000);
}

void Time::SetUnixMilliseconds(std::int64_t milliseconds) {
    // Shifts by the difference only: a calendar reading 5,000 that is put at 8,000 gains 3,000,
    // and goes on running with real time.
    State().calendarShiftMilliseconds += milliseconds - UnixMilliseconds();
}

int Time::LocalOffsetSeconds() {
    return State().options.localOffsetSeconds;
}

void Time::SetLocalOffsetSeconds(int seconds) {
    State().options.localOffsetSeconds = seconds;
}

void Random::Seed(std::uint64_t seed) {
    State().logic = Generator(seed);
    State().looks = Generator(seed ^ kLooksSeed);
}

Generator& Random::Logic() {
    return State().logic;
}

Generator& Random::Looks() {
    return State().looks;
}

// The mutex guards `pending` alone. The other two fields are used without it, so `RunPending`
// belongs to one thread.
struct MainThreadQueue::State {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    /// The work being run, whose list's memory the next frame's work takes over: work is posted in every frame, as
    /// the backend's calendar is, and the two lists trade places instead of one being made anew.
    std::vector<std::function<void()>> running;
    bool runs = false;
};

MainThreadQueue::MainThreadQueue() : state(std::make_unique<State>()) {}

MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::Post(std::function<void()> work) {
    const std::lock_guard lock(state->mutex);
    state->pending.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    // Work that runs the queue again from within takes a list of its own.
    std::vector<std::function<void()>> nested;
    const bool outermost = !std::exchange(state->runs, true);
    std::vector<std::function<void()>>& due = outermost ? state->running : nested;
    {
        const std::lock_guard lock(state->mutex);
        // The lock covers just the swap, so work may itself call `Post`; what it posts lands in
        // `pending` and waits for the next run.
        due.swap(state->pending);
    }
    for (const auto& work : due) {
        try {
            work();
        } catch (const std::exception& error) {
            ReportFailure("work posted to the main thread", error);
        }
    }
    // Clearing keeps the capacity, which the next swap hands to `pending`.
    due.clear();
    if (outermost) state->runs = false;
}

}  // namespace engine
