/*
 * Runs coroutines in steps across frames. A RunningRoutine resumes the innermost suspended
 * coroutine; one that awaits another hands control straight to it, and gets it back when the other
 * ends. A sleep records where to go on and what to wait for, which IsDue counts down.
 */
#include "engine/scene/routine.h"

#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

using Promise = Routine::promise_type;

void Promise::Sleep::await_suspend(Frame self) const {
    detail::RunningRoutine& running = *self.promise().running;
    running.innermost = self;
    running.wait = wait;
    running.sleptInFrame = Time::Frame();
}

Routine::Frame Promise::Call::await_suspend(Frame self) const {
    callee.promise().running = self.promise().running;
    callee.promise().caller = self;
    return callee;
}

void Promise::Call::await_resume() const {
    // A failure climbs from callee to caller this way; what no caller catches ends up in
    // RunningRoutine::Resume.
    if (callee.promise().failure) std::rethrow_exception(callee.promise().failure);
}

std::coroutine_handle<> Promise::Return::await_suspend(Frame self) const noexcept {
    if (self.promise().caller) return self.promise().caller;
    return std::noop_coroutine();
}

bool RoutineHandle::IsRunning() const {
    const auto running = routine.lock();
    return running && !running->over;
}

void RoutineHandle::Stop() const {
    if (const auto running = routine.lock()) running->over = true;
}

namespace detail {

RunningRoutine::RunningRoutine(Routine routine, const Component& owner)
    : root(std::move(routine)), innermost(root.frame), ownerType(&owner.Type()) {
    root.frame.promise().running = this;
}

void RunningRoutine::Resume() {
    innermost.resume();
    if (!root.frame.done()) return;
    over = true;
    try {
        if (root.frame.promise().failure) std::rethrow_exception(root.frame.promise().failure);
    } catch (const std::exception& error) {
        ReportFailure("a routine of " + ownerType->name, error);
    }
}

bool RunningRoutine::IsDue() {
    // A call that gets past this takes a step off a timed wait, so call it once per frame. The
    // frame that began the wait does not count: Frames(1) goes from 1 to 0 in the next and is due.
    if (over || sleptInFrame == Time::Frame()) return false;
    switch (wait.kind) {
        case Wait::Kind::Frames: wait.amount -= 1; break;
        case Wait::Kind::Seconds: wait.amount -= Time::Delta(); break;
        case Wait::Kind::RealSeconds: wait.amount -= Time::UnscaledDelta(); break;
        case Wait::Kind::Nothing:
        case Wait::Kind::EndOfFrame: return false;
    }
    return wait.amount <= 0;
}

}  // namespace detail
}  // namespace engine
