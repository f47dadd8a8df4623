#pragma once

// The inside of a tween, for the files that make and run them.

#include <limits>
#include <memory>

#include "engine/animation/tween.h"

namespace engine::detail {

struct TweenRegistry;

/// One tween or sequence. A sequence owns the tweens that were appended to it.
struct TweenCore {
    struct Child {
        float at = 0;
        std::unique_ptr<TweenCore> tween;
    };
    struct Cue {
        float at = 0;
        Callback callback;
        bool fired = false;
    };

    ~TweenCore();

    float Length() const {
        return loops < 0 ? std::numeric_limits<float>::infinity() : delay + duration * static_cast<float>(loops);
    }
    bool TargetAlive() const { return !targeted || target; }

    TweenRegistry* registry = nullptr;
    int slot = -1;

    // What it does, set when it is made.
    float delay = 0;
    float duration = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    bool relative = false;
    Easing easing;
    Ref<Object> target;
    bool targeted = false;  ///< Whether `target` going away stops the moving.
    std::function<void(bool relative)> begin;
    std::function<void(float progress)> apply;
    Callback onComplete;

    bool sequence = false;
    std::vector<Child> children;
    std::vector<Cue> cues;
    float lastStart = 0;  ///< Where the last appended tween starts, for `Join`.

    // Where it stands.
    float time = 0;  ///< Since it was made or rewound, delay included.
    int loop = 0;    ///< The loop that a sequence is in.
    float within = 0;
    bool started = false;
    bool done = false;  ///< Its completion has run, inside a sequence.
    bool killed = false;
};

/// Makes a tween that runs by itself from this frame on. With `needsTarget`, it moves nothing once `target` is gone,
/// or from the start when there is none.
TweenCore& NewTween(float seconds, const Object* target, bool needsTarget = true);

struct TweenAccess {
    static Tween HandleOf(const TweenCore& core);
};

}  // namespace engine::detail
