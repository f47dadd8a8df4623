#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/signal.h"

namespace engine {

class Node;

/// The engine's clocks. They advance only with frames, so a headless run simulates them all.
struct Time {
    static constexpr float kStep = 1.0f / 60;

    /// The game time that this frame stands for.
    static float Delta();
    static float UnscaledDelta() { return kStep; }
    static float Scale();
    /// Takes effect from the next frame.
    static void SetScale(float scale);
    static int Frame();
    /// Game seconds since the world began. A double, so that a span between two readings stays exact to a frame
    /// however long the game has run: a float of a few days' seconds no longer tells one frame from the next.
    static double Now();
    /// Game seconds as the shaders' `time` reads them: `Now` come round to 0 every `kShaderLoop` seconds (about 18
    /// hours), before a float of it grows too coarse to tell one frame from the next.
    static constexpr double kShaderLoop = 65536;
    static float ShaderNow();
    /// A tween or a skeleton's track that loops for ever starts its time again at a loop's end once it has run this
    /// long, about four and a half hours: until then a float of its time keeps a frame's step to within half a percent,
    /// and every frame is as it always was.
    static constexpr float kLoopWindBack = 16384;
    /// Real seconds since the world began: the frames' time, plus what the host reported as passing while no frames
    /// ran. Headless, it is the frames' time alone.
    static double RealNow();
    /// For the host: real time that passed while frames did not run (the process was stopped, the machine slept, the
    /// window was minimised). Real time and the calendar jump by it at once.
    static void AddPausedTime(double seconds);
    /// The host's own clock in seconds, for measuring how often frames are shown: a window reads its wall clock once
    /// for each batch of steps that it shows as one picture. Headless, it is real time.
    static double HostSeconds();
    static void SetHostSeconds(double seconds);

    /// The calendar (UTC), in milliseconds since 1970. It runs with real time from wherever it was last put.
    static std::int64_t UnixMilliseconds();
    /// Puts the calendar at a moment, forwards or back; real time and game time go on untouched.
    static void SetUnixMilliseconds(std::int64_t milliseconds);
    /// The device's local zone, as seconds east of UTC. A setting, so that a test may live in UTC+8.
    static int LocalOffsetSeconds();
    static void SetLocalOffsetSeconds(int seconds);
};

/// Hands work from any thread to the main thread, which runs it at the start of its next frame.
class MainThreadQueue {
public:
    MainThreadQueue();
    ~MainThreadQueue();

    void Post(std::function<void()> work);
    void RunPending();

private:
    struct State;
    std::unique_ptr<State> state;
};

struct WorldOptions {
    std::uint64_t seed = 1;
    Vec2 screenSize{720, 1280};
    /// False when no frame will ever be drawn, which spares preparing for it. The game plays the same either way.
    bool draws = true;
    /// Where the calendar starts.
    std::int64_t unixMilliseconds = 1'700'000'000'000;
    /// The device's local zone, as seconds east of UTC.
    int localOffsetSeconds = 0;
};

/// Everything that a running game is: the scene, the clocks, the generators and the shared objects. One exists at a
/// time, and a new one starts as clean as a new process.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Runs one frame: posted work, input, first-frame hooks, updates, routines, clips, tweens, late updates, `draw`,
    /// end-of-frame waits, destruction.
    static void Step(const std::function<void()>& draw = {});

    static bool Exists();
    static bool Draws();
    static const std::vector<std::unique_ptr<Node>>& Roots();
    /// A worker thread may keep the queue beyond the world's end; what it posts then is never run.
    static std::shared_ptr<MainThreadQueue> MainThread();

    /// The world's one `T`, made on first use and destroyed after the scene.
    template <class T>
    static T& Shared() {
        static const std::size_t index = NewSharedIndex();
        if (void* existing = FindShared(index)) return *static_cast<T*>(existing);
        return *static_cast<T*>(AddShared(index, std::make_shared<T>()));
    }

private:
    static std::size_t NewSharedIndex();
    static void* FindShared(std::size_t index);
    static void* AddShared(std::size_t index, std::shared_ptr<void> object);
};

}  // namespace engine
