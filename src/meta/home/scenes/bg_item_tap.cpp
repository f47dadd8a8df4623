/*
 * Runs a build step that may need the player's taps before its animation plays. A step marked End
 * goes through PorpTargetLocation, which plays the entrances and then opens the tap area with
 * OnClick; other steps go straight to SceneAnimation. TapAt only queues stage numbers, and Update
 * starts the front one while m_IsClick is true. EndStage frees the next stage or, after the last,
 * drops the click handler and runs the stored action, which starts the build.
 */
#include "meta/home/scenes/bg_item_tap.h"

#include <stdexcept>
#include <utility>

#include "app/ui/animation.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/event_trigger_listener.h"
#include "app/ui/shown.h"
#include "engine/animation/tween.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/ui/pointer.h"

namespace meta::home {

ENGINE_COMPONENT(BgItemBaseItem2);

namespace {

constexpr std::string_view kTapHandler = "BgItemBaseItem2.Tap";

}  // namespace

void BgItemBaseItem2::Idle(int) {
    PlacedIdle<IdlesDateItem2>();
}

void BgItemBaseItem2::Wait(int, Action action) {
    app::SequenceAnimation::New()->AppendInterval(SceneRecord<SceneDateItem2>().wait).AppendCallback(std::move(action));
}

void BgItemBaseItem2::Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) {
    if (SceneRecord<SceneDateItem2>().sceneDateItemEnum != SceneDateItemEnum::End) {
        SceneAnimation(index, prop, std::move(action));
        return;
    }
    PorpTargetLocation(targetLocationName, index, prop, [this, index, prop, action] {
        SceneAnimation(index, prop, action);
    });
}

// Only the skeleton plays and the moves are handed the counter; sounds and effects run on their
// own delays and do not hold back the action.
void BgItemBaseItem2::SceneAnimation(int, NodeRef, Action action) {
    const auto& step = SceneRecord<SceneDateItem2>();
    for (const auto& [sound, delay] : step.soundEffect) After(delay, [sound] { PlaySound(sound); });
    const auto counter = Counter::Make(std::move(action));
    counter->Add(step.skeleton.Count());
    // k pairs the k-th skeleton entry with the k-th entry of playTimce, so both must keep the same
    // order.
    int k = 0;
    for (const auto& [element, names] : step.skeleton)
        PlayOnce(element, names, RepeatOf(step.playTimce, k++), [counter] { counter->Done(); });
    Move(step.posScale, step.posScaleTime, counter);
    for (const auto& [object, delay] : step.specialEffectsDic) After(delay, [object] { app::SetShown(object, true); });
    counter->Arm();
}

void BgItemBaseItem2::PorpTargetLocation(const std::string&, int, NodeRef, Action action) {
    const auto& step = SceneRecord<SceneDateItem2>();
    // A step without stages logs the error but still runs the action, so the build goes on without
    // taps.
    if (!step.clickEffect || step.clickEffect->empty()) {
        engine::Log::Error("decoration scene {}: the tap step {} has no stages", OwnNode().Name(), m_index);
        if (action) action();
        return;
    }
    m_action = std::move(action);
    // A tap part without entrances waits for taps at once.
    if (step.entrancePropObjClick.Empty()) {
        OnClick(0);
        return;
    }
    // The entrance callbacks share this count: with three entrances, taps open when the third one
    // ends.
    const auto left = std::make_shared<int>(step.entrancePropObjClick.Count());
    for (const auto& [element, name] : step.entrancePropObjClick) {
        if (element) element->GetNode()->SetActive(true);
        PlayOnce(element, {name}, 1, [self = engine::Ref<BgItemBaseItem2>(this), left] {
            if (self && --*left == 0) self->OnClick(0);
        });
    }
}

void BgItemBaseItem2::LoopHints() const {
    for (const auto& [element, name] : SceneRecord<SceneDateItem2>().clickEffectName)
        app::SpineCommon::PlaySpine(element, {name}, true, 0, {}, 1, 1, {});
}

void BgItemBaseItem2::OnClick(int num) {
    m_OnClicklist.clear();
    LoopHints();
    // Hits are numbered from num: after OnClick(0) the first three queue 0, 1 and 2.
    nextStage = num;
    waitingForTaps = true;
    const auto blocker = app::OccludeUIForm::GetGameObject();
    if (!blocker) {
        engine::Log::Warning("decoration scene {}: no click blocker to hear the taps", OwnNode().Name());
        return;
    }
    app::EventTriggerListener::Get(blocker)->onClick = app::HandleAs(this, kTapHandler, [this](NodeRef) {
        // The position is that of the last touch in the list; with no touch reported, the click
        // queues nothing.
        const auto touches = engine::Input::Touches();
        if (!touches.empty()) TapAt(touches.back().position);
    });
}

void BgItemBaseItem2::TapAt(engine::Vec2 screen) {
    if (!waitingForTaps) return;
    const NodeRef range = SceneRecord<SceneDateItem2>().clickRange;
    if (!range) return;
    const engine::Rect area = engine::Pointer::ScreenRect(*range);
    // The corners must go round the outline, since isPointInRect takes each neighbouring pair as
    // an edge.
    const std::array<engine::Vec2, 4> corners{area.min, engine::Vec2(area.min.x, area.max.y), area.max,
                                              engine::Vec2(area.max.x, area.min.y)};
    if (!isPointInRect(screen.x, screen.y, corners)) return;
    m_OnClicklist.push_back(nextStage++);
}

// The sign of each cross product tells on which side of an edge the point lies; inside, all four
// agree, whichever way the corners run. For a square from 0 to 10, the point (5, 5) gives -50 four
// times and is inside, while (0, 5) gives 0 on the left edge and is not.
bool BgItemBaseItem2::isPointInRect(float x, float y, const std::array<engine::Vec2, 4>& corners) {
    int above = 0, below = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const engine::Vec2 from = corners[i], to = corners[(i + 1) % corners.size()];
        const float cross = (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
        if (cross > 0) ++above;
        if (cross < 0) ++below;
    }
    return above == 4 || below == 4;
}

// The front number stays queued while its stage plays. Two hits during stage 0 make the queue 0,
// 1, 2; EndStage leaves 1, 2, and the next Update plays stage 1.
void BgItemBaseItem2::Update() {
    if (!m_IsClick || m_OnClicklist.empty()) return;
    m_IsClick = false;
    PlayStage(m_OnClicklist.front());
}

void BgItemBaseItem2::PlayStage(int stage) {
    const auto& stages = *SceneRecord<SceneDateItem2>().clickEffect;
    if (stage < 0 || stage >= stages.Count()) {
        engine::Log::Error("decoration scene {}: no tap stage {}", OwnNode().Name(), stage);
        throw std::runtime_error("decoration scene tap stage missing");
    }
    const SceneDateClickEffect& effect = stages[stage];
    for (const auto& [object, delay] : effect.shaking)
        After(delay, [object] {
            engine::Tweens::Shake(object, engine::Vec3(kShakeStrength, kShakeStrength, 0), kShakeSeconds,
                                  kShakeVibrato);
        });
    for (const auto& [object, delay] : effect.particleEffect) After(delay, [object] { app::SetShown(object, true); });
    for (const auto& [sound, delay] : effect.soundEffects) After(delay, [sound] { PlaySound(sound); });
    // A stage without animations ends at once.
    if (effect.spine.Empty()) {
        EndStage(stage);
        return;
    }
    // Only these animations decide when the stage ends; shakes, particles and sounds are not
    // waited for.
    const auto left = std::make_shared<int>(effect.spine.Count());
    for (const auto& [element, name] : effect.spine)
        PlayOnce(element, {name}, 1, [self = engine::Ref<BgItemBaseItem2>(this), left, stage] {
            if (self && --*left <= 0) self->EndStage(stage);
        });
}

void BgItemBaseItem2::EndStage(int stage) {
    const auto& step = SceneRecord<SceneDateItem2>();
    for (const auto& [image, picture] : (*step.clickEffect)[stage].image) {
        if (!image) continue;
        image->GetNode()->SetActive(true);
        image->sprite = picture;
    }
    // With three stages, stage 2 is the last. Clearing the queue drops surplus hits, such as a
    // queued 3, for which PlayStage would throw.
    if (stage >= step.clickEffect->Count() - 1) {
        ReleaseBlocker();
        m_OnClicklist.clear();
        waitingForTaps = false;
        // Ready for the next tap step of this scene.
        m_IsClick = true;
        // m_action is emptied before the call and the flags are already reset, so an action that
        // begins another tap step keeps what that step stores.
        if (const Action action = std::exchange(m_action, nullptr)) action();
        return;
    }
    LoopHints();
    m_IsClick = true;
    if (!m_OnClicklist.empty()) m_OnClicklist.erase(m_OnClicklist.begin());
}

void BgItemBaseItem2::ReleaseBlocker() {
    if (const auto blocker = app::OccludeUIForm::GetGameObject())
        if (const auto listener = blocker->GetComponent<app::EventTriggerListener>()) listener->onClick = nullptr;
}

}  // namespace meta::home
