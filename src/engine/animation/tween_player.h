#pragma once

#include "engine/animation/tween.h"
#include "engine/scene/component.h"

namespace engine {

enum class TweenKind { Move, Anchored, Scale, Rotate, Fade, Shake, Path, Wait, Call };
ENGINE_ENUM_NAMES(TweenKind, "move", "anchored", "scale", "rotate", "fade", "shake", "path", "wait", "call");

/// Three numbers, of which a template may give one for all three, or two with a third of `z`.
struct TweenValue {
    void Read(const Value& value, const Loader& loader);
    Vec3 With(float z) const { return given == 2 ? Vec3(Vec2(value), z) : value; }

    Vec3 value{};
    std::size_t given = 0;
};

/// One step of a `TweenPlayer`, as a template writes it.
struct TweenStep {
    void Fields(auto& field) {
        field("kind", kind);
        field("target", target);
        field("to", to);
        field("by", by);
        field("points", points);
        field("path", path);
        field("seconds", seconds);
        field("delay", delay);
        field("ease", ease);
        field("join", join);
        field("call", call);
    }

    TweenKind kind = TweenKind::Wait;
    /// What it moves; the player's own node when not given. A fade takes its canvas group, or else its graphic.
    Ref<Node> target;
    /// The end value. A single number stands for all three; a fade reads the first.
    std::optional<TweenValue> to;
    /// An offset from the value at the start, in place of `to`.
    std::optional<TweenValue> by;
    List<Vec3> points;  ///< The points of a path, or the strength of a shake as the first.
    PathType path = PathType::Linear;
    float seconds = 0;
    float delay = 0;
    Easing ease;
    /// Runs alongside the step before instead of after it.
    bool join = false;
    MethodCall call;  ///< What a `call` step calls.
};

/// Plays a sequence written in a template, such as a popup's opening, when its node becomes active or when asked.
///
///     TweenPlayer:
///       steps:
///         - {kind: scale, to: 1.08}
///         - {kind: scale, to: 1, seconds: 0.2, ease: back}
///         - {kind: fade, target: glow, to: 0, seconds: 0.3, join: true}
class TweenPlayer : public Component {
public:
    void Play();
    /// Stops where it stands.
    void Stop();
    /// Stops at the end, as if it had played to it.
    void Finish();
    bool IsPlaying() const { return playing.IsActive(); }

    void Fields(auto& field) {
        field("steps", steps);
        field("playOnEnable", playOnEnable);
        field("loops", loops);
        field("loopType", loopType);
        field("realTime", realTime);
        field("onFinished", onFinished);
    }

    void Methods(auto& method) {
        method("Play", &TweenPlayer::Play);
        method("Stop", &TweenPlayer::Stop);
        method("Finish", &TweenPlayer::Finish);
    }

    List<TweenStep> steps;
    bool playOnEnable = true;
    int loops = 1;  ///< -1 for ever.
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    MethodCall onFinished;
    Signal<> finished;

private:
    void Validate(const Value& definition) override;
    void OnEnable() override {
        if (playOnEnable) Play();
    }
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }
    Tween Make(const TweenStep& step);

    Tween playing;
};

}  // namespace engine
