#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
struct RunningRoutine;
}

/// What a routine can `co_await`; made by the functions below.
struct Wait {
    enum class Kind { Nothing, Frames, Seconds, RealSeconds, EndOfFrame };

    Kind kind;
    float amount;
};

inline Wait Frames(int count) {
    return {Wait::Kind::Frames, static_cast<float>(count)};
}
inline Wait NextFrame() {
    return Frames(1);
}
/// Waits in game time, and always for at least a frame.
inline Wait Seconds(float seconds) {
    return {Wait::Kind::Seconds, seconds};
}
/// As `Seconds`, but goes straight on when there is nothing to wait for.
inline Wait Delay(float seconds) {
    return seconds > 0 ? Seconds(seconds) : Wait{Wait::Kind::Nothing, 0};
}
/// Waits regardless of the time scale.
inline Wait RealSeconds(float seconds) {
    return {Wait::Kind::RealSeconds, seconds};
}
/// Resumes after this frame has been drawn.
inline Wait EndOfFrame() {
    return {Wait::Kind::EndOfFrame, 0};
}

/// A coroutine that runs across frames, started by `Component::Start`. It can await a `Wait`, or another routine, which
/// then runs as part of it. Take parameters by value, and wait for a condition with a loop.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Frame = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    ~Routine() {
        if (frame) frame.destroy();
    }

    struct promise_type {
        struct Sleep {
            bool await_ready() const { return wait.kind == Wait::Kind::Nothing; }
            void await_suspend(Frame self) const;
            void await_resume() const {}

            Wait wait;
        };

        struct Call {
            bool await_ready() const { return false; }
            Frame await_suspend(Frame self) const;
            void await_resume() const;

            Frame callee;
        };

        struct Return {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Frame self) const noexcept;
            void await_resume() const noexcept {}
        };

        Routine get_return_object() { return Routine(Frame::from_promise(*this)); }
        std::suspend_always initial_suspend() const { return {}; }
        Return final_suspend() const noexcept { return {}; }
        void return_void() const {}
        void unhandled_exception() { failure = std::current_exception(); }
        Sleep await_transform(Wait wait) const { return {wait}; }
        Call await_transform(Routine&& callee) const { return {callee.frame}; }

        detail::RunningRoutine* running = nullptr;
        Frame caller;
        std::exception_ptr failure;
    };

private:
    friend struct detail::RunningRoutine;

    explicit Routine(Frame frame) : frame(frame) {}

    Frame frame;
};

/// Names a started routine. Dropping the handle does not stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RunningRoutine> routine) : routine(std::move(routine)) {}

    /// False once the routine has finished or was stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// A routine that stops itself runs on to its next wait and ends there.
    void Stop() const;

private:
    std::weak_ptr<detail::RunningRoutine> routine;
};

}  // namespace engine
