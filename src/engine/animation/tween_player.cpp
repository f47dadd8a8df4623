/*
 * Turns the steps written in a template into one sequence of tweens, then plays, stops or
 * completes it. Reading fills in the step values, validation checks that each step has what its
 * kind needs, and every play builds new tweens from the steps. Only a handle to the running
 * sequence is kept, so stopping or finishing after the end does nothing. Building the tweens
 * relies on validation, because it uses the components and the first shake point without checking
 * them again.
 */
#include "engine/animation/tween_player.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(TweenPlayer);

// Keeps how many numbers were written, since `With` treats only a pair specially: `1.08` becomes
// (1.08, 1.08, 1.08) and is used whole, while `[3, 4]` as the end of a scale becomes (3, 4, 1).
void TweenValue::Read(const Value& written, const Loader&) {
    if (written.IsScalar()) {
        value = Vec3(written.Float());
        given = 1;
    } else {
        LoadValue(value, written);
        given = written.Items().size();
    }
}

void TweenPlayer::Validate(const Value& definition) {
    for (const TweenStep& step : steps) {
        const bool moves = step.kind != TweenKind::Wait && step.kind != TweenKind::Call;
        if (moves && step.kind != TweenKind::Path && step.kind != TweenKind::Shake && !step.to && !step.by)
            definition.Fail("a tween step needs \"to\" or \"by\"");
        if ((step.kind == TweenKind::Path || step.kind == TweenKind::Shake) && step.points.empty())
            definition.Fail("a path or shake step needs \"points\"");
        if (step.kind == TweenKind::Call) step.call.Validate(OwnNode(), definition);
        const Node& node = step.target ? *step.target : OwnNode();
        if (step.kind == TweenKind::Anchored && !node.GetComponent<RectTransform>())
            definition.Fail("an anchored move needs a RectTransform");
        if (step.kind == TweenKind::Fade && !node.GetComponent<CanvasGroup>() && !node.GetComponent<Graphic>())
            definition.Fail("a fade needs a canvas group or a graphic");
    }
}

Tween TweenPlayer::Make(const TweenStep& step) {
    const Ref<Node> node = step.target ? step.target : GetNode();
    const std::optional<TweenValue>& written = step.to ? step.to : step.by;
    // Two numbers leave the depth alone: a scale keeps 1 there, and a move or turn 0.
    const Vec3 end = written ? written->With(step.kind == TweenKind::Scale && step.to ? 1 : 0) : Vec3();
    Tween tween;
    switch (step.kind) {
        case TweenKind::Move: tween = Tweens::Move(node, end, step.seconds); break;
        case TweenKind::Anchored:
            tween = Tweens::MoveAnchored(node->GetComponent<RectTransform>(), end, step.seconds);
            break;
        case TweenKind::Scale: tween = Tweens::Scale(node, end, step.seconds); break;
        case TweenKind::Rotate: tween = Tweens::Rotate(node, end, step.seconds); break;
        case TweenKind::Fade:
            if (const Ref<CanvasGroup> group = node->GetComponent<CanvasGroup>()) {
                tween = Tweens::Fade(group, end.x, step.seconds);
            } else {
                tween = Tweens::Fade(node->GetComponent<Graphic>(), end.x, step.seconds);
            }
            break;
        case TweenKind::Shake: tween = Tweens::Shake(node, step.points.front(), step.seconds); break;
        case TweenKind::Path:
            tween = Tweens::Path(node, {step.points.begin(), step.points.end()}, step.seconds, step.path);
            break;
        case TweenKind::Wait: tween = Tweens::Delay(step.seconds); break;
        case TweenKind::Call:
            // The call takes its turn in the sequence as the completion of a tween with no length.
            // The closure holds its own copy of the call, so it does not depend on `step` staying
            // in place.
            tween = Tweens::Delay(0).OnComplete(Bind([this, call = step.call] { call(OwnNode()); }));
            break;
    }
    // `to` wins when both are written. A path reads neither as its end, but a `by` on it turns its
    // points into offsets from the start.
    return tween.SetEase(step.ease).SetDelay(step.delay).SetRelative(!step.to && step.by.has_value());
}

void TweenPlayer::Play() {
    // Ends an earlier run without completing it, so a restart does not report that run as
    // finished.
    Stop();
    playing = Tweens::Sequence().SetTarget(this).SetLoops(loops, loopType).SetRealTime(realTime);
    for (const TweenStep& step : steps) {
        if (step.join) {
            playing.Join(Make(step));
        } else {
            playing.Append(Make(step));
        }
    }
    playing.OnComplete(Bind([this] {
        onFinished(OwnNode());
        finished.Emit();
    }));
}

void TweenPlayer::Stop() {
    playing.Kill();
}

void TweenPlayer::Finish() {
    // Completing runs the handler set in `Play`, so `onFinished` and `finished` fire here but not
    // after `Stop`.
    playing.Kill(true);
}

}  // namespace engine
