/*
 * Supplies the pieces that the kinds of decoration scene build their steps from: checked access to
 * step records, skeleton playback, moves to markers, and a counter that joins parallel parts into
 * one completion. A build adds its parts to a Counter, each part calls Done when it ends, and Arm,
 * called after the last Add, allows the completion to run. The small components at the end serve
 * the scenes' surroundings: two scale content up to cover an area, one repeats a crossing between
 * two points, and one turns an animation event into a message.
 */
#include "meta/home/scenes/bg_item_base.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/message_center.h"
#include "app/core/sound_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/visual_helpers.h"
#include "engine/animation/tween.h"
#include "engine/host/log.h"
#include "engine/base/random.h"
#include "engine/ui/rect_transform.h"

namespace meta::home {

ENGINE_COMPONENT(Adaptation);
ENGINE_COMPONENT(AdaptationMask);
ENGINE_COMPONENT(FishSwimming);
ENGINE_COMPONENT(ToolsAni);
ENGINE_COMPONENT(BgItemSerializedItem1);
ENGINE_COMPONENT(BgItemSerializedItem2);
ENGINE_COMPONENT(BgItemSerializedItem3);
ENGINE_COMPONENT(BgItemSerializedItem4);
ENGINE_COMPONENT(BgItemSerializedItem5);

namespace {

/// A sound of a scene plays once, at once.
constexpr float kSoundGap = 0.1f;

}  // namespace

// The default steps never run their action, so a caller that waits for the completion gets one
// only from a kind that overrides the step.
void BgItemBase::Scene(const std::string&, int, NodeRef, Action) {}
void BgItemBase::PorpTargetLocation(const std::string&, int, NodeRef, Action) {}
void BgItemBase::SceneAnimation(int, NodeRef, Action) {}
void BgItemBase::EndGold(int, NodeRef, Action) {}
void BgItemBase::Wait(int, Action) {}

bool BgItemBase::IsWaitProgressBar(int index) const {
    const SceneDateBase* record = Serialized().Scene(index);
    // The step is looked up by the argument, not by `m_index`. A missing record is logged and
    // answered with true, while the typed readers throw for it.
    if (!record) {
        engine::Log::Error("decoration scene {}: no build record for step {}", OwnNode().Name(), index);
        return true;
    }
    return record->waitProgressBar;
}

// Throws instead of returning null, so the callers can use the reference without a check.
const BgItemSerializedBase& BgItemBase::Serialized() const {
    if (!m_BgItemSerialized) {
        engine::Log::Error("decoration scene {} has no step records", OwnNode().Name());
        throw std::runtime_error("decoration scene without step records");
    }
    return *m_BgItemSerialized;
}

void BgItemBase::MissingStep(const char* what) const {
    engine::Log::Error("decoration scene {}: no {} record for step {}", OwnNode().Name(), what, m_index);
    throw std::runtime_error("decoration scene step missing");
}

void BgItemBase::WrongKind(const char* what) const {
    engine::Log::Error("decoration scene {}: the {} record of step {} is of another kind", OwnNode().Name(), what,
                       m_index);
    throw std::runtime_error("decoration scene record of another kind");
}

// Until this call Done only counts down, so a part that ends while others are still being added
// cannot complete the build early. With two parts added and one already ended, `left` is 1 here
// and the second Done completes; with none left, the completion runs now.
void BgItemBase::Counter::Arm() {
    armed = true;
    if (left <= 0) Done();
}

void BgItemBase::Counter::Done() {
    if (finished) return;
    // Arm comes here with `left` at 0, which must not turn negative.
    if (left > 0) --left;
    if (!armed || left > 0) return;
    // Set before the action runs, so that a further Done, even one made from inside the action,
    // returns at the top and the action runs once.
    finished = true;
    if (action) action();
}

void BgItemBase::LoopSkeletons(const SkeletonLists& skeleton) {
    for (const auto& [element, names] : skeleton)
        app::SpineCommon::PlaySpine(element, {names.begin(), names.end()}, true, 0, {}, 1, 1, {});
}

void BgItemBase::Place(const Placements& posScale) {
    for (const auto& [object, marker] : posScale) {
        if (!object || !marker) continue;
        object->SetLocalPosition(marker->LocalPosition());
        object->SetLocalScale(marker->LocalScale());
    }
}

void BgItemBase::Move(const Placements& posScale, float seconds, const std::shared_ptr<Counter>& counter) {
    counter->Add(posScale.Count());
    for (const auto& [object, marker] : posScale) {
        const engine::Vec3 position = marker ? marker->LocalPosition() : engine::Vec3{};
        const engine::Vec3 scale = marker ? marker->LocalScale() : engine::Vec3{1};
        if (marker) {
            app::ToolsAnimation::ToolDOLocalMove(object, position, seconds);
            app::ToolsAnimation::DOLocalScale(object, scale, seconds);
        }
        // A timer of the same length reports the end, not the tweens, so an entry without a
        // marker, which starts no tween, still gives back the part counted for it.
        app::SequenceAnimation::New()->AppendInterval(seconds).AppendCallback([counter] { counter->Done(); });
    }
}

void BgItemBase::PlayOnce(SkeletonRef element, const engine::List<std::string>& names, int repeat, Action end) {
    // A skeleton with nothing to play has ended; so has one that is gone, which no clip would ever report.
    if (!element || names.empty()) {
        if (end) end();
        return;
    }
    app::SpineCommon::PlaySpine(element, {names.begin(), names.end()}, false, 0, std::move(end), repeat, 1, {});
}

// A missing table, an index past its end and an empty row all mean one play, and a stored 0 is
// raised to 1. With rows {3} and {}, entry 0 plays three times and entries 1 and 2 once.
int BgItemBase::RepeatOf(const RepeatCounts& playTimce, int k) {
    if (!playTimce || k >= playTimce->Count() || (*playTimce)[k].empty()) return 1;
    return std::max(1, (*playTimce)[k][0]);
}

// `call` is invoked unchecked and must not be empty.
void BgItemBase::After(float seconds, Action call) {
    engine::Tweens::Delay(seconds).OnComplete(Bind([call = std::move(call)] { call(); }));
}

void BgItemBase::PlaySound(const std::string& name) {
    app::SoundMgr::GetInstance()->PlayAudioEffect(name, 0, 1, kSoundGap);
}

// Fitting a scene to the screen.

float Adaptation::Cover(float start, engine::Vec2 content, engine::Vec2 scaled) {
    float s = start;
    const float w = std::abs(content.x);
    if (scaled.x > 0 && w > scaled.x) s = w / scaled.x;
    const float h = std::abs(content.y);
    if (scaled.y > 0 && h > scaled.y && h / scaled.y > s) s = h / scaled.y;
    return s;
}

void Adaptation::Init() {
    if (!_Content || !_Scaled) return;
    // The result is stored as the start of the next fit, so content that fits by then keeps the
    // earlier scale.
    m_sclet = Cover(m_sclet, _Content->Size(), _Scaled->Size());
    _Scaled->GetNode()->SetLocalScale(engine::Vec3(m_sclet));
}

void AdaptationMask::OnFirstFrame() {
    if (!_Content || !_Scaled) return;
    m_sclet = Cover(m_sclet, _Content->SizeDelta(), _Scaled->Size());
    _Scaled->GetNode()->SetLocalScale(engine::Vec3(m_sclet));
}

void FishSwimming::OnFirstFrame() {
    // Without a marker the point keeps its own value, zero by default, in the parent's space.
    if (startPos) org = startPos->LocalPosition();
    if (endPos) end = endPos->LocalPosition();
    Swim();
}

void FishSwimming::Swim() {
    OwnNode().SetLocalPosition(org);
    crossing = engine::Random::Looks().Range(kShortestCrossing, kLongestCrossingBelow);
    // The end of each crossing starts the next one, which jumps back to `org` and draws a new
    // duration.
    engine::Tweens::Move(&OwnNode(), end, static_cast<float>(crossing)).OnComplete(Bind([this] { Swim(); }));
}

void ToolsAni::HammerEvent() {
    app::MessageCenter::SendMessage(kHammerMessage);
}

}  // namespace meta::home
