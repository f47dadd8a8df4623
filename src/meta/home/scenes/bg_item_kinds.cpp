/*
 * Plays the idle looks and build steps of four kinds of decoration scene from their step records.
 * Scene is the entry to a build: kind 3 builds directly, kind 1 builds while a helper clip may
 * play beside it, and kinds 4 and 5 may first fly in a copy of the progress icon and build after
 * it. SceneAnimation starts the parts of the build and runs the action once the counted ones have
 * ended. The records are read for `m_index`, not for the index argument, so Init must have set the
 * step beforehand.
 */
#include "meta/home/scenes/bg_item_kinds.h"

#include <cmath>

#include "app/ui/animation.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "engine/animation/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace meta::home {

ENGINE_COMPONENT(BgItemBaseItem1);
ENGINE_COMPONENT(BgItemBaseItem3);
ENGINE_COMPONENT(BgItemBaseItem4);
ENGINE_COMPONENT(BgItemBaseItem5);

namespace {

/// Waits the step's time, then runs the completion.
void WaitThen(float seconds, BgItemBase::Action action) {
    app::SequenceAnimation::New()->AppendInterval(seconds).AppendCallback(std::move(action));
}

/// Every element plays its names once, at once, and reports to the counter.
template <class Counter>
void PlayAllOnce(const SkeletonLists& skeleton, const std::shared_ptr<Counter>& counter, auto playOnce) {
    // The whole count goes in before the first clip starts. An entry with nothing to play reports
    // at once, and a Done that finds nothing counted is lost, which would leave the counter
    // waiting for good.
    counter->Add(skeleton.Count());
    for (const auto& [element, names] : skeleton) playOnce(element, names, 1, [counter] { counter->Done(); });
}

void SetAlpha(const ImageRef& image, float alpha) {
    if (!image) return;
    engine::Color color = image->color;
    color.a = alpha;
    image->color = color;
}

}  // namespace

// Kind 1.

void BgItemBaseItem1::Idle(int) {
    PlacedIdle<IdlesDateItem1>();
}

void BgItemBaseItem1::Wait(int, Action action) {
    WaitThen(SceneRecord<SceneDateItem1>().wait, std::move(action));
}

void BgItemBaseItem1::Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) {
    const auto& step = SceneRecord<SceneDateItem1>();
    // On a step marked End the helper clip starts after `propTime`, while the build below starts
    // now. The clip gets an empty action, so the step's completion comes from the build alone. The
    // clip reads its record when the delay is over, so `m_index` must still be on this step then.
    if (step.sceneDateItemEnum == SceneDateItemEnum::End)
        After(step.propTime, [this, targetLocationName, index, prop] {
            PorpTargetLocation(targetLocationName, index, prop, [] {});
        });
    SceneAnimation(index, prop, std::move(action));
}

void BgItemBaseItem1::PorpTargetLocation(const std::string&, int, NodeRef, Action action) {
    const auto& step = SceneRecord<SceneDateItem1>();
    const ImageRef mask = step.maskObj;
    if (mask) {
        mask->GetNode()->SetActive(true);
        engine::Tweens::Fade(engine::Ref<engine::Graphic>(mask.Get()), kMaskAlpha, kMaskFade);
    }
    // The callbacks hold copies of the mask and the name, as they run after this call has
    // returned.
    const std::string playName = step.playName;
    // The mask starts to fade out when the middle clip ends, so it clears while the departure clip
    // plays; `end` switches it off after the last clip.
    const auto completion = [mask, playName](const std::string& finished) {
        if (finished == playName && mask) engine::Tweens::Fade(engine::Ref<engine::Graphic>(mask.Get()), 0, kMaskFade);
    };
    const auto end = [mask, action] {
        if (mask) mask->GetNode()->SetActive(false);
        if (action) action();
    };
    // With no helper to play, the mask is switched off again in the same call and the action runs
    // at once.
    if (!step.propObj) {
        end();
        return;
    }
    app::SpineCommon::PlaySpine(step.propObj, {step.entranceName, step.playName, step.epartureName}, false, 0, end, 1,
                                1, completion);
}

void BgItemBaseItem1::SceneAnimation(int, NodeRef, Action action) {
    const auto& step = SceneRecord<SceneDateItem1>();
    for (const auto& [sound, delay] : step.soundEffect) After(delay, [sound] { PlaySound(sound); });
    const auto counter = Counter::Make(std::move(action));
    // Every skeleton is counted now although its clip starts only after its delay; otherwise Arm
    // could find nothing left and complete before the first clip.
    counter->Add(step.skeleton.Count());
    int k = 0;
    for (const auto& [element, record] : step.skeleton) {
        // `k` advances with every entry, as the repeat counts match the skeletons by position.
        const int repeat = RepeatOf(step.playTimce, k++);
        // The list is copied into the callback, which runs after the delay.
        After(record.delayl, [element, list = record.list, repeat, counter] {
            PlayOnce(element, list, repeat, [counter] { counter->Done(); });
        });
    }
    Move(step.posScale, step.posScaleTime, counter);
    // Sounds and particles are not counted. If the skeletons and moves end after 2 seconds and a
    // particle is due after 3, the action runs at 2 and the particle still appears later.
    for (const auto& [object, delay] : step.brakeParticle) After(delay, [object] { app::SetShown(object, true); });
    counter->Arm();
}

// What kinds 3, 4 and 5 share.

void BgItemEffectBase::PlayEffect(engine::Ref<engine::Animator> animator, const std::string& stateName,
                                  Action callback) {
    app::PlayStateThen(*this, std::move(animator), stateName, std::move(callback));
}

engine::Routine BgItemEffectBase::DelayRunEffectCallback(engine::Ref<engine::Animator> animator, std::string stateName,
                                                         Action callback) {
    return app::AfterStatePlayed(std::move(animator), std::move(stateName), std::move(callback));
}

void BgItemEffectBase::FlyIcon(const std::string& stateName, NodeRef prop, NodeRef targetLocation, Action action) {
    // Without an icon the action runs at once, so that the build waiting behind the flight still
    // takes place.
    if (!prop) {
        if (action) action();
        return;
    }
    const NodeRef copy = engine::Instantiate(prop, &OwnNode());
    copy->SetActive(true);
    // The icon's place is converted into this scene's space, so the copy starts where the icon is
    // seen.
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*prop, OwnNode());
    copy->SetLocalPosition(engine::Vec3(at, 0));
    copy->SetLocalScale(prop->LocalScale());
    // Without a target the copy stays at its starting place, but the flight time still passes
    // before its state plays.
    if (targetLocation) {
        app::ToolsAnimation::ToolDOLocalMove(copy, targetLocation->LocalPosition(), kFlightSeconds);
        app::ToolsAnimation::DOLocalScale(copy, targetLocation->LocalScale(), kFlightSeconds);
    }
    // The order is flight, then the animator state, then hiding the copy and running the action,
    // so a build behind it starts once the icon has vanished.
    After(kFlightSeconds, [this, copy, stateName, action] {
        const auto animator = copy ? copy->GetComponent<engine::Animator>() : nullptr;
        PlayEffect(animator, stateName, [copy, action] {
            if (copy) copy->SetActive(false);
            if (action) action();
        });
    });
}

void BgItemEffectBase::FlyInThenBuild(bool marked, const std::string& targetLocationName, int index, NodeRef prop,
                                      Action action) {
    if (!marked) {
        SceneAnimation(index, prop, std::move(action));
        return;
    }
    // The build reads its record only after the flight and the icon's state have ended, so
    // `m_index` must stay on this step until then.
    PorpTargetLocation(targetLocationName, index, prop, [this, index, prop, action] {
        SceneAnimation(index, prop, action);
    });
}

// Kind 3.

void BgItemBaseItem3::Idle(int) {
    PlacedIdle<IdlesDateItem3>();
}

void BgItemBaseItem3::Wait(int, Action action) {
    WaitThen(SceneRecord<SceneDateItem3>().wait, std::move(action));
}

void BgItemBaseItem3::Scene(const std::string&, int index, NodeRef prop, Action action) {
    SceneAnimation(index, prop, std::move(action));
}

// Does not run its action; this kind's Scene goes straight to the build and never waits for it.
void BgItemBaseItem3::PorpTargetLocation(const std::string&, int, NodeRef, Action) {}

void BgItemBaseItem3::SceneAnimation(int, NodeRef, Action action) {
    const auto& step = SceneRecord<SceneDateItem3>();
    for (const std::string& sound : step.soundEffect) PlaySound(sound);
    const auto counter = Counter::Make(std::move(action));
    // PlayOnce and Counter are protected members of the base class, so the free helper takes the
    // one as an argument and the other as a template type.
    PlayAllOnce(step.skeleton, counter, &PlayOnce);
    Move(step.posScale, step.posScaleTime, counter);
    // The action runs when both clips and moves are done: with clips of 1 second and a
    // `posScaleTime` of 2, after 2 seconds.
    counter->Arm();
}

// Kind 4.

void BgItemBaseItem4::Idle(int) {
    // Sets at once the kind of values that a build reaches over time: numbers are written without
    // scrolling and alphas without a fade.
    const auto& idle = IdleRecord<IdlesDateItem4>();
    LoopSkeletons(idle.skeleton);
    for (const NodeRef& object : idle.specialEffects) app::SetShown(object, true);
    for (const auto& [object, number] : idle.textNum)
        if (const auto text = object ? object->GetComponent<engine::Text>() : nullptr)
            text->text = std::to_string(number);
    for (const auto& [image, alpha] : idle.transparency) SetAlpha(image, static_cast<float>(alpha));
}

void BgItemBaseItem4::Wait(int, Action action) {
    WaitThen(SceneRecord<SceneDateItem4>().wait, std::move(action));
}

void BgItemBaseItem4::Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) {
    // Only a step marked End has the icon fly in; the others build at once.
    FlyInThenBuild(SceneRecord<SceneDateItem4>().sceneDateItemEnum == SceneDateItemEnum::End, targetLocationName,
                   index, prop, std::move(action));
}

void BgItemBaseItem4::PorpTargetLocation(const std::string& targetLocationName, int, NodeRef prop, Action action) {
    FlyIcon(targetLocationName, prop, SceneRecord<SceneDateItem4>().targetLocation, std::move(action));
}

void BgItemBaseItem4::SceneAnimation(int, NodeRef, Action action) {
    const auto& step = SceneRecord<SceneDateItem4>();
    for (const std::string& sound : step.soundEffect) PlaySound(sound);
    const auto counter = Counter::Make(std::move(action));
    // Only the skeletons are counted. The scrolling numbers and the picture changes take
    // `posScaleTime` but do not hold the completion back, and a step without skeletons completes
    // in Arm, while they are still running.
    PlayAllOnce(step.skeleton, counter, &PlayOnce);
    for (const NodeRef& object : step.specialEffects) app::SetShown(object, true);
    for (const auto& [object, number] : step.textNum)
        app::ToolsAnimation::DOScrollText(object, static_cast<float>(number), step.posScaleTime);
    // The alpha is cut to its whole part, so a picture appears at the end of the time and vanishes at its start.
    for (const auto& [image, alpha] : step.transparency) {
        // The current alpha is read below as the starting value, so an entry without a picture has
        // to be skipped first.
        if (!image) continue;
        app::ToolsAnimation::DO(
            image->GetNode(), [image](float value) { SetAlpha(image, std::floor(value)); }, image->color->a,
            static_cast<float>(alpha), step.posScaleTime);
    }
    counter->Arm();
}

// Kind 5.

void BgItemBaseItem5::Idle(int) {
    PlacedIdle<IdlesDateItem5>();
}

void BgItemBaseItem5::Wait(int, Action action) {
    // This kind accepts a step entry without a record and waits the default time for it; a step
    // that is not there at all still throws.
    const auto* step = SceneRecordOrNone<SceneDateItem5>();
    WaitThen(step ? step->wait : SceneDateItem5::kDefaultWait, std::move(action));
}

void BgItemBaseItem5::Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) {
    const auto* step = SceneRecordOrNone<SceneDateItem5>();
    // A step without a record counts as unmarked and goes straight to SceneAnimation, which
    // completes it at once.
    FlyInThenBuild(step && step->sceneDateItemEnum == SceneDateItemEnum::End, targetLocationName, index, prop,
                   std::move(action));
}

void BgItemBaseItem5::PorpTargetLocation(const std::string& targetLocationName, int, NodeRef prop, Action action) {
    const auto* step = SceneRecordOrNone<SceneDateItem5>();
    // With no record there is no target, so the icon's copy plays its state where it stands.
    FlyIcon(targetLocationName, prop, step ? step->targetLocation : nullptr, std::move(action));
}

void BgItemBaseItem5::SceneAnimation(int, NodeRef, Action action) {
    const auto* step = SceneRecordOrNone<SceneDateItem5>();
    // Nothing to build: the action must still run, or whoever waits for this step would not go on.
    if (!step) {
        if (action) action();
        return;
    }
    for (const std::string& sound : step->soundEffect) PlaySound(sound);
    const auto counter = Counter::Make(std::move(action));
    PlayAllOnce(step->skeleton, counter, &PlayOnce);
    Move(step->posScale, step->posScaleTime, counter);
    // The effects appear as the build starts and are not counted, so the completion depends on the
    // skeletons and moves alone.
    for (const NodeRef& object : step->specialEffects) app::SetShown(object, true);
    counter->Arm();
}

}  // namespace meta::home
