/*
 * Runs tweens and sequences of tweens, which callers hold through handles that may outlive them. A
 * registry shared through the world owns the tweens that run by themselves, and a sequence owns
 * those put into it. `Tweens::Advance` steps each of the registry's own, and `Seek` carries the
 * time down to the target or through a sequence's steps and callbacks. Callbacks may start or kill
 * tweens at any point, so lists are walked by index, `killed` is looked at again after each
 * callback, and ended tweens are removed only after the pass.
 */
#include <cmath>

#include "engine/animation/tween_core.h"
#include "engine/scene/node.h"

#include "engine/scene/world.h"

namespace engine {

namespace detail {

// Handles name a slot and a generation instead of pointing at a tween, so an old handle can be
// told from one to the slot's next tenant.
struct TweenRegistry {
    struct Slot {
        TweenCore* core = nullptr;
        std::uint32_t generation = 1;
    };

    ~TweenRegistry() {
        // The tweens go first, while the slots that they give back still exist.
        roots.clear();
    }

    TweenCore& Make() {
        auto core = std::make_unique<TweenCore>();
        core->registry = this;
        if (free.empty()) {
            core->slot = static_cast<int>(slots.size());
            slots.emplace_back();
        } else {
            core->slot = free.back();
            free.pop_back();
        }
        slots[core->slot].core = core.get();
        // The reference outlasts any growth of `roots`, since the list holds pointers and the
        // tween itself does not move.
        return *roots.emplace_back(std::move(core));
    }

    void Release(int slot) {
        slots[slot].core = nullptr;
        // Cuts off every handle given out so far: one made at generation 1 no longer matches once
        // the slot stands at 2.
        ++slots[slot].generation;
        free.push_back(slot);
    }

    /// Takes a tween that runs by itself out of the list, for a sequence.
    std::unique_ptr<TweenCore> Adopt(TweenCore* core) {
        // The emptied place stays in the list, so positions do not shift under a walk in progress.
        // A tween already inside a sequence is not in this list, and nothing is returned for it.
        for (auto& root : roots)
            if (root.get() == core) return std::move(root);
        return nullptr;
    }

    // Does not shrink, so that an index once given out stays within it; `free` holds the places to
    // use again.
    std::vector<Slot> slots;
    std::vector<int> free;
    std::vector<std::unique_ptr<TweenCore>> roots;  ///< Emptied places are closed after each pass.
};

TweenCore::~TweenCore() {
    registry->Release(slot);
}

}  // namespace detail

namespace {

using detail::TweenCore;
using detail::TweenRegistry;

TweenRegistry& Registry() {
    return World::Shared<TweenRegistry>();
}

// The latest end of a step or time of a callback: a step at 1 that lasts 2 and a callback at 4
// give 4. Intervals leave no entry and are not seen here.
float SequenceLength(const TweenCore& core) {
    float length = 0;
    for (const auto& child : core.children) length = std::max(length, child.at + child.tween->Length());
    for (const auto& cue : core.cues) length = std::max(length, cue.at);
    return length;
}

void Seek(TweenCore& core, float time);

/// Puts what a tween moved back where it stood at its start, for another loop of its sequence.
void Rewind(TweenCore& core) {
    // Goes backwards, so that where two steps moved the same thing, the start of the earlier one
    // is applied last and stands.
    for (auto child = core.children.rbegin(); child != core.children.rend(); ++child) Rewind(*child->tween);
    for (auto& cue : core.cues) cue.fired = false;
    // `started` is left set, so `Seek` does not call `begin` again in the next loop.
    if (core.started && !core.killed && core.TargetAlive() && core.apply) core.apply(core.easing.Apply(0));
    core.time = core.within = 0;
    core.loop = 0;
    core.done = false;
}

/// Runs the steps and callbacks of one loop of a sequence up to `within`, or all of them to their ends. False once
/// the sequence was killed.
bool PlaySequenceTo(TweenCore& core, float within, bool end) {
    core.within = within;
    for (std::size_t i = 0; i < core.children.size(); ++i) {
        TweenCore& child = *core.children[i].tween;
        const float at = core.children[i].at;
        // Steps whose time has not come are left alone, unless the loop is being run to its end.
        if ((!end && within < at) || child.killed) continue;
        Seek(child, end ? child.Length() : std::min(within - at, child.Length()));
        // `done` lets the completion run once in each loop; `Rewind` clears it for the next.
        if (!child.done && child.time >= child.Length()) {
            child.done = true;
            child.onComplete();
        }
        // The completion may have killed this very sequence, and nothing more of it may run then.
        if (core.killed) return false;
    }
    for (std::size_t i = 0; i < core.cues.size(); ++i) {
        if (core.cues[i].fired || (!end && within < core.cues[i].at)) continue;
        core.cues[i].fired = true;
        // A copy, because the callback may add another to this sequence, which can move the list
        // while it runs.
        const Callback callback = core.cues[i].callback;
        callback();
        if (core.killed) return false;
    }
    return true;
}

// With a duration of 2, an active time of 5 belongs to loop 2: loops 0 and 1 are run to their
// ends, then loop 2 up to 1. So a long frame skips no callback. A sequence of no duration stays in
// loop 0.
void SeekSequence(TweenCore& core, float active, bool end) {
    const int lastLoop = core.loops < 0 ? std::numeric_limits<int>::max() : core.loops - 1;
    const int loop = end ? lastLoop : core.duration > 0 ? static_cast<int>(active / core.duration) : 0;
    while (core.loop < std::min(loop, lastLoop)) {
        if (!PlaySequenceTo(core, core.duration, true)) return;
        const int next = core.loop + 1;
        // `Rewind` sets the time to zero, but the sequence's own time must run on over its loops.
        const float time = core.time;
        Rewind(core);
        core.time = time;
        core.loop = next;
    }
    const float within = end ? core.duration : active - static_cast<float>(core.loop) * core.duration;
    PlaySequenceTo(core, std::min(within, core.duration), end);
}

/// How far a simple tween has come, after its ease. At its end it is exactly where its last loop ends.
float Progress(const TweenCore& core, float active, bool end) {
    const bool backwards = core.loopType == LoopType::Yoyo;
    if (end || core.duration <= 0) {
        // A yoyo of two loops ends back at its start, and one of three at its far end. A tween
        // without duration goes straight to that end.
        const bool odd = core.loops > 0 && (core.loops - 1) % 2 == 1;
        return core.easing.Apply(backwards && odd ? 0 : 1);
    }
    const float loop = std::floor(active / core.duration);
    float t = (active - loop * core.duration) / core.duration;
    if (backwards && std::fmod(loop, 2.0f) == 1) t = 1 - t;
    return core.easing.Apply(t);
}

void Seek(TweenCore& core, float time) {
    core.time = time;
    // During the delay only the time is noted, and the target is not touched.
    if (core.killed || time < core.delay) return;
    const float active = time - core.delay;
    // `begin` runs once, when the delay is over and not when the tween was made, so that it finds
    // the target as it then is.
    if (!std::exchange(core.started, true) && core.TargetAlive() && core.begin) core.begin(core.relative);
    const bool end = time >= core.Length();
    if (core.sequence) return SeekSequence(core, active, end);
    if (core.TargetAlive() && core.apply) core.apply(Progress(core, active, end));
}

/// Brings a tween that runs by itself and loops for ever, once it has run for `Time::kLoopWindBack`, back into its
/// first loop (into its first pair of loops for a yoyo, so that it keeps its direction) as it stands there: left
/// running for days, its time would grow too coarse for a frame's step to move it. `time` is where it is about to be
/// put.
float WithinFirstLoop(const TweenCore& core, float time) {
    // A sequence is left to `WindBackSequence`, because its time and its loop count have to change
    // together.
    if (core.loops >= 0 || core.sequence || core.duration <= 0) return time;
    // For a yoyo of duration 2 the period is 4, so an active time of 4001, if past the limit,
    // becomes 1, still in a forward loop.
    const float period = core.duration * (core.loopType == LoopType::Yoyo ? 2 : 1);
    const float active = time - core.delay;
    return active < Time::kLoopWindBack ? time : core.delay + std::fmod(active, period);
}

/// The same for a sequence, at a loop's end once its steps have run: it goes on in its first loop where it stood.
void WindBackSequence(TweenCore& core) {
    if (core.loops >= 0 || !core.sequence || core.killed || core.loop == 0) return;
    if (core.time - core.delay < Time::kLoopWindBack) return;
    // With the loop back at 0, the time must lie in the first loop too, or `SeekSequence` would
    // play all the loops between over again.
    core.time = core.delay + core.within;
    core.loop = 0;
}

/// Kills a tween and everything inside it that moves `target`.
void KillMoving(TweenCore& core, const Object* target, bool complete);

// Ends a tween where it stands or, with `complete`, takes it to its end first and calls its
// completion. The object stays until its owner drops it.
void Finish(TweenCore& core, bool complete) {
    if (core.killed) return;
    if (complete) {
        // One that loops for ever ends with the loop that it is in.
        if (core.loops < 0) {
            const float active = std::max(core.time - core.delay, 0.0f);
            const int leafLoop = core.duration > 0 ? static_cast<int>(active / core.duration) : 0;
            // With a duration of 2 and an active time of 5 the tween is in loop 2, so it is given
            // 3 loops, which gives it an end to seek.
            core.loops = (core.sequence ? core.loop : leafLoop) + 1;
        }
        Seek(core, core.Length());
    }
    // Must follow `Seek`, which does nothing for a killed tween, and precede the completion, which
    // may try to kill this tween again.
    core.killed = true;
    if (complete && !core.done) {
        core.done = true;
        core.onComplete();
    }
}

void KillMoving(TweenCore& core, const Object* target, bool complete) {
    const auto* component = dynamic_cast<const Component*>(core.target.Get());
    // A tween matches by its target or by the node that its target component sits on. A sequence
    // that matches ends whole; otherwise only its matching steps do, and the rest play on.
    if (core.target == target || (component && component->GetNode() == target)) return Finish(core, complete);
    for (auto& child : core.children) KillMoving(*child.tween, target, complete);
}

}  // namespace

float Easing::Apply(float t) const {
    // A curve wins over the named ease and is asked even at 0 and 1. A named ease is exactly 0 and
    // 1 at the ends.
    if (!curve.IsEmpty()) return curve.Evaluate(t);
    if (t >= 1) return 1;
    return t <= 0 ? 0 : ApplyEase(ease, t);
}

void Easing::Read(const Value& value, const Loader& loader) {
    *this = {};
    // A single value names an ease, and anything else is read as a curve. Both were reset first,
    // since a curve left over would hide the new ease.
    if (value.IsScalar()) {
        LoadValue(ease, value);
    } else {
        curve.Read(value, loader);
    }
}

// Gives null for an empty handle, a world that is gone, a slot since given back and a killed
// tween. Through this the setters do nothing once a tween has ended, and callers need not ask
// first.
detail::TweenCore* Tween::Core() const {
    if (index < 0 || !World::Exists()) return nullptr;
    const auto& slots = Registry().slots;
    if (index >= static_cast<int>(slots.size()) || slots[index].generation != generation) return nullptr;
    TweenCore* core = slots[index].core;
    return core && !core->killed ? core : nullptr;
}

float Tween::Duration() const {
    const TweenCore* core = Core();
    return core ? core->duration : 0;
}

Tween& Tween::SetEase(Easing easing) {
    if (TweenCore* core = Core()) core->easing = std::move(easing);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenCore* core = Core()) core->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenCore* core = Core()) {
        // Any negative count loops for ever, and 0 is raised to 1.
        core->loops = count < 0 ? -1 : std::max(count, 1);
        core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetRealTime(bool value) {
    if (TweenCore* core = Core()) core->realTime = value;
    return *this;
}

Tween& Tween::SetRelative(bool value) {
    if (TweenCore* core = Core()) core->relative = value;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    // Also lets `Tweens::Kill` find a tween that was made without a target, such as a sequence.
    if (TweenCore* core = Core()) core->target = const_cast<Object*>(target);
    return *this;
}

Tween& Tween::OnComplete(Callback callback) {
    if (TweenCore* core = Core()) core->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::Insert(float at, Tween tween) {
    TweenCore* core = Core();
    TweenCore* child = tween.Core();
    if (!core || !core->sequence || !child || child == core) return *this;
    // From here the sequence owns and drives the tween. One that is already in a sequence cannot
    // be adopted again, and the call then changes nothing. The tween keeps its slot, so its handle
    // still works.
    std::unique_ptr<TweenCore> adopted = Registry().Adopt(child);
    if (!adopted) return *this;
    // Drops whatever it ran by itself, as its time now counts from its place in the sequence.
    adopted->time = 0;
    core->children.push_back({std::max(at, 0.0f), std::move(adopted)});
    core->duration = SequenceLength(*core);
    return *this;
}

Tween& Tween::Append(Tween tween) {
    if (TweenCore* core = Core(); core && core->sequence) {
        // Noted before `Insert` moves the duration on. Appending 2 seconds, then 1, then joining 3
        // starts them at 0, 2 and 2, and the sequence lasts 5.
        core->lastStart = core->duration;
        Insert(core->duration, tween);
    }
    return *this;
}

Tween& Tween::Join(Tween tween) {
    if (TweenCore* core = Core(); core && core->sequence) Insert(core->lastStart, tween);
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    if (TweenCore* core = Core(); core && core->sequence) {
        // A tween joined after this starts together with the pause, not after it.
        core->lastStart = core->duration;
        core->duration += std::max(seconds, 0.0f);
    }
    return *this;
}

Tween& Tween::AppendCallback(Callback callback) {
    // Leaves `lastStart` alone, so a later `Join` still goes with the last tween appended.
    if (TweenCore* core = Core()) InsertCallback(core->duration, std::move(callback));
    return *this;
}

Tween& Tween::InsertCallback(float at, Callback callback) {
    if (TweenCore* core = Core(); core && core->sequence) {
        core->cues.push_back({std::max(at, 0.0f), std::move(callback)});
        // The former duration is kept if longer, as it may hold an interval that `SequenceLength`
        // cannot see.
        core->duration = std::max(core->duration, SequenceLength(*core));
    }
    return *this;
}

void Tween::Kill(bool complete) const {
    if (TweenCore* core = Core()) Finish(*core, complete);
}

namespace detail {

// The tween is in the registry's list at once and runs by itself unless a sequence adopts it.
TweenCore& NewTween(float seconds, const Object* target, bool needsTarget) {
    TweenCore& core = Registry().Make();
    core.duration = std::max(seconds, 0.0f);
    core.target = const_cast<Object*>(target);
    core.targeted = needsTarget;
    return core;
}

Tween TweenAccess::HandleOf(const TweenCore& core) {
    Tween tween;
    tween.index = core.slot;
    tween.generation = core.registry->slots[core.slot].generation;
    return tween;
}

}  // namespace detail

// Moves nothing, but takes its time and then calls its completion.
Tween Tweens::Delay(float seconds) {
    return detail::TweenAccess::HandleOf(detail::NewTween(seconds, nullptr, false));
}

Tween Tweens::Sequence() {
    Tween tween = Delay(0);
    tween.Core()->sequence = true;
    return tween;
}

void Tweens::Kill(const Object* target, bool complete) {
    // Null would otherwise match every tween that has no target.
    if (!target) return;
    // A completion may start or kill other tweens, so the list is walked by position.
    auto& roots = Registry().roots;
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (roots[i]) KillMoving(*roots[i], target, complete);
}

void Tweens::KillAll() {
    // Only marks them: no completion is called, and `Advance` drops them after its next pass.
    for (auto& root : Registry().roots)
        if (root) root->killed = true;
}

int Tweens::Running() {
    // A sequence counts as one, whatever it holds.
    return static_cast<int>(
        std::ranges::count_if(Registry().roots, [](const auto& root) { return root && !root->killed; }));
}

void Tweens::Advance() {
    TweenRegistry& registry = Registry();
    // Fixed beforehand, so that tweens started by a callback wait for the next pass.
    const std::size_t count = registry.roots.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A plain pointer, because a callback may add to `roots` and move its elements, though not
        // the tween.
        TweenCore* core = registry.roots[i].get();
        if (!core || core->killed) continue;
        try {
            const float time =
                WithinFirstLoop(*core, core->time + (core->realTime ? Time::UnscaledDelta() : Time::Delta()));
            // Seeks no further than the end, while the uncut time decides below whether it is
            // over.
            Seek(*core, std::min(time, core->Length()));
            WindBackSequence(*core);
            if (core->killed || time < core->Length()) continue;
            // Killed before its completion is called, so that its handle is already dead to
            // whatever the completion does.
            core->killed = true;
            core->done = true;
            const Callback completion = core->onComplete;
            completion();
        } catch (const std::exception& error) {
            // A tween that throws is dropped and reported, and the others still get their step.
            core->killed = true;
            ReportFailure("a tween", error);
        }
    }
    // Removing them earlier would shift positions and could destroy a tween whose callback is
    // still running.
    std::erase_if(registry.roots, [](const auto& root) { return !root || root->killed; });
}

Vec3 Tweens::PathPoint(const std::vector<Vec3>& points, float t, PathType type) {
    if (points.empty()) return {};
    if (points.size() == 1) return points.front();
    t = Clamp01(t);
    if (type == PathType::Bezier) {
        std::vector<Vec3> level = points;
        while (level.size() > 1) {
            // Each round replaces neighbours by the point between them and drops the last, until
            // one is left. Working upwards in place is sound, since `level[i + 1]` is read before
            // it is overwritten.
            for (std::size_t i = 0; i + 1 < level.size(); ++i) level[i] = Lerp(level[i], level[i + 1], t);
            level.pop_back();
        }
        return level.front();
    }
    const float segments = static_cast<float>(points.size() - 1);
    // Four points make three segments, and t = 1 would give segment 3; it is held at 2, where
    // `local` becomes 1 and lands on the last point.
    const std::size_t at = std::min(static_cast<std::size_t>(t * segments), points.size() - 2);
    const float local = t * segments - static_cast<float>(at);
    if (type == PathType::Linear) return Lerp(points[at], points[at + 1], local);
    // A Catmull-Rom spline, whose ends are held by repeating the first and last points.
    const Vec3 p0 = points[at > 0 ? at - 1 : 0];
    const Vec3 p1 = points[at];
    const Vec3 p2 = points[at + 1];
    const Vec3 p3 = points[std::min(at + 2, points.size() - 1)];
    const float l2 = local * local;
    const float l3 = l2 * local;
    // Passes through `p1` at 0 and `p2` at 1; the outer two points only bend the way between.
    return 0.5f * (2.0f * p1 + (p2 - p0) * local + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * l2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * l3);
}

}  // namespace engine
