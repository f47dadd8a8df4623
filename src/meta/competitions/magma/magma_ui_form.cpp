// The progress screen of the magma challenge, its avatars and its crumbling platforms.

#include <algorithm>
#include <cmath>

#include "app/core/language/language_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/head_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "engine/animation/skeleton.h"
#include "engine/base/random.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/competitions/magma/magma_forms.h"
#include "meta/home/guide_mrg.h"

namespace meta::competitions {

// Draws the run's progress and plays the result of a level: avatars fly to the next platform or
// into the magma, and the platform they left crumbles. In the two result modes Init first draws
// the earlier record and then animates from it towards the current one; otherwise it draws the
// current record and stands still. ShowHead creates the avatars in headItems, which both
// animations then index, so it has to run before them. The screen moves an avatar's outer node
// along its path, while MagmaHeadItem moves, turns and scales the node inside, which lets both run
// at once. Closing the screen ends a completed run and stops what is still moving.
ENGINE_COMPONENT(MagmaHeadItem);
ENGINE_COMPONENT(MagmaRock);
ENGINE_COMPONENT(MagmaUIForm);

namespace {

// The hop goes from 0.8 in both directions to 0.8 wide and 1.2 high and back to 1, in 0.1 + 0.1 +
// 0.2 = 0.4 seconds.
constexpr float kMagmaSquash = 0.8f;
constexpr float kMagmaStretch = 1.2f;
constexpr float kMagmaSquashSeconds = 0.1f;
constexpr float kMagmaSettleSeconds = 0.2f;
// Counted from the avatar's own delay, the turn runs from 0.2 to 0.6 seconds. The sinking starts
// at 0.4, when the hop is over, so the avatar is still tilting as it begins to go down.
constexpr float kMagmaTurnDelay = 0.2f;
constexpr float kMagmaTurnSeconds = 0.4f;
constexpr int kMagmaTurnLeast = 10;
constexpr int kMagmaTurnMost = 25;
constexpr int kMagmaTurnLeftChance = 50;
constexpr float kMagmaSinkDepth = -200;
constexpr float kMagmaSinkSeconds = 1;
constexpr float kMagmaRockDrop = -25;
// A platform waits 0.2 seconds, drops for 0.3 and is then wiped away in 0.8, 1.3 seconds in all.
constexpr float kMagmaRockDelay = 0.2f;
constexpr float kMagmaRockDropSeconds = 0.3f;
constexpr float kMagmaRockShrinkSeconds = 0.8f;
const std::vector<std::string> kMagmaVolcanoClips = {"idle", "idle_1", "attack2"};

using app::SetShown;

std::string MagmaText(int id) {
    return app::LanguageMgr::GetInstance().GetLanguageStr(id);
}

void MagmaWrite(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

std::string MagmaCount(int value, int of) {
    return std::to_string(value) + "/" + std::to_string(of);
}

/// The squash, stretch and settle of an avatar that lands, after `delay`.
void MagmaHop(app::SequenceAnimation& sequence, const engine::Ref<engine::Node>& inner, float delay) {
    sequence.AppendInterval(delay)
        .Append(app::ToolsAnimation::DOLocalScale(inner, {kMagmaSquash, kMagmaSquash, 1}, kMagmaSquashSeconds))
        .Append(app::ToolsAnimation::DOLocalScale(inner, {kMagmaSquash, kMagmaStretch, 1}, kMagmaSquashSeconds))
        .Append(app::ToolsAnimation::DOLocalScale(inner, {1, 1, 1}, kMagmaSettleSeconds));
}

/// The point at `t` of the way along a path of points, walked evenly from point to point.
engine::Vec3 MagmaAlong(const std::vector<engine::Vec3>& points, float t) {
    if (points.empty()) return {};
    // Scales t to the number of gaps between points: with 5 points, t = 0.3 gives 1.2, that is 0.2
    // of the way from point 1 to point 2.
    const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(at), points.size() - 1);
    // At t = 1 there is no next point to lean towards, so the last one is returned as it is; a
    // path of one point ends here for each t.
    if (i + 1 >= points.size()) return points.back();
    const float f = at - static_cast<float>(i);
    return points[i] + (points[i + 1] - points[i]) * f;
}

/// In-out quadratic easing.
float MagmaEaseInOut(float t) {
    // The halves mirror each other and meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
    return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

}  // namespace

// ---- an avatar ----

void MagmaHeadItem::Await() {
    SetShown(_effect, false);
    if (_HeadItem) _HeadItem->GetNode()->SetLocalPosition({0, 0, 0});
}

// Plays only the hop; the way to the platform is Fly's work on the outer node. Both get the same
// delay, so they start together.
void MagmaHeadItem::Victory(float delay) {
    if (!_HeadItem) return;
    const engine::Ref<engine::Node> inner = _HeadItem->GetNode();
    inner->SetLocalPosition({0, 0, 0});
    // Two sequences on one node would both set its scale, so the earlier one is killed before it
    // is replaced.
    if (sequence) sequence->Kill();
    sequence = app::SequenceAnimation::New();
    MagmaHop(*sequence, inner, delay);
}

void MagmaHeadItem::Failure(float delay) {
    if (!_HeadItem) return;
    const engine::Ref<engine::Node> inner = _HeadItem->GetNode();
    inner->SetLocalPosition({0, 0, 0});
    // Which way an avatar tumbles is only a look.
    engine::Generator& looks = engine::Random::Looks();
    const int r = looks.Range(0, 100);
    // The first draw picks the direction and the second the size of the tilt: 30 and then 18 give
    // -18 degrees, 80 and then 18 give 18.
    const int angle = r <= kMagmaTurnLeftChance ? -looks.Range(kMagmaTurnLeast, kMagmaTurnMost)
                                                : looks.Range(kMagmaTurnLeast, kMagmaTurnMost);
    // The turn is a sequence of its own because the steps within one sequence follow each other,
    // and this one has to overlap the hop and the sinking.
    if (turn) turn->Kill();
    turn = app::SequenceAnimation::New();
    turn->AppendInterval(delay + kMagmaTurnDelay)
        .Append(app::ToolsAnimation::DORotate(inner, {0, 0, static_cast<float>(angle)}, kMagmaTurnSeconds));
    if (sequence) sequence->Kill();
    sequence = app::SequenceAnimation::New();
    MagmaHop(*sequence, inner, delay);
    // The callback holds the node itself and not this component, so it needs nothing else from the
    // item when it fires.
    const engine::Ref<engine::Node> splash = _effect;
    // Comes after the hop, so the splash appears 0.4 seconds after `delay` and the inner node then
    // sinks by 200 below the spot the flight leads to.
    sequence->AppendCallback([splash] { SetShown(splash, true); })
        .Append(app::ToolsAnimation::ToolDOLocalMove(inner, {0, kMagmaSinkDepth, 0}, kMagmaSinkSeconds));
}

// Stops both sequences before the avatar is hidden and later destroyed, so neither goes on driving
// its nodes.
void MagmaHeadItem::Close() {
    if (sequence) sequence->Kill();
    if (turn) turn->Kill();
    sequence.reset();
    turn.reset();
}

// ---- a platform ----

void MagmaRock::OnCreate() {
    Remember();
}

void MagmaRock::OnFirstFrame() {
    Remember();
}

// Takes the laid-out size just once. Falling shrinks the mask to nothing, so a later measurement
// would store that and Display could not bring the platform back.
void MagmaRock::Remember() {
    if (remembered) return;
    remembered = true;
    if (_Effect) _EffectScale = _Effect->LocalScale();
    if (_Mask)
        if (const auto rect = _Mask->GetComponent<engine::RectTransform>()) maskSize = rect->Size();
}

// For platforms the run has already left behind; Display undoes it.
void MagmaRock::Hide() {
    SetShown(_Mask, false);
    SetShown(_Effect, false);
}

// Puts back all that Falling changes: the mask's size, the rock's position and the effect. A fall
// still under way is killed first, or it would go on shrinking the mask just restored.
void MagmaRock::Display() {
    Remember();
    if (sequence) sequence->Kill();
    SetShown(_Effect, false);
    SetShown(_Mask, true);
    if (_Mask)
        if (const auto rect = _Mask->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(maskSize);
    if (_Rock) _Rock->SetLocalPosition({0, 0, 0});
    if (_Effect) _Effect->SetLocalScale(_EffectScale);
}

void MagmaRock::Falling() {
    Remember();
    SetShown(_Effect, true);
    if (sequence) sequence->Kill();
    sequence = app::SequenceAnimation::New();
    const engine::Ref<engine::Node> mask = _Mask;
    // Size and mask are copied into locals so that the callback, which runs on each step, does not
    // reach back into this component.
    const engine::Vec2 size = maskSize;
    // The drop and the wipe follow each other. The factor runs from 1 to 0 on both sides of the
    // mask: a mask of 300 by 200 is 75 by 50 at 0.25.
    sequence->AppendInterval(kMagmaRockDelay)
        .Append(app::ToolsAnimation::ToolDOLocalMove(_Rock, {0, kMagmaRockDrop, 0}, kMagmaRockDropSeconds))
        .Append(app::ToolsAnimation::DO(
            mask,
            [mask, size](float f) {
                if (!mask) return;
                if (const auto rect = mask->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(size * f);
            },
            1, 0, kMagmaRockShrinkSeconds));
}

// ---- the screen ----

int MagmaUIForm::HeadNum(const MagmaActivityData& record) {
    const int p = record.StandingAfter(record.level);
    if (p > kFewHeads && record.level < static_cast<int>(record.Falling.size())) return kMostHeads - record.level;
    return std::max(p, 0);
}

// Points on a quadratic curve from p0 towards p2. The middle point p1 only pulls the curve and is
// not touched: halfway the position is a quarter of p0, half of p1 and a quarter of p2.
std::vector<engine::Vec3> MagmaUIForm::CycleLines(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
    std::vector<engine::Vec3> points;
    for (float t = 0; t <= 1; t += kFlightStep) {
        const float u = 1 - t;
        points.push_back(p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t));
    }
    return points;
}

void MagmaUIForm::Init(std::function<void()> action, MagmaActivityVictoryOrFailEnum magmaActivityVictoryOrFailEnum) {
    MagmaActivityServices* service = magma_screens::Service();
    _Action = std::move(action);
    mode = magmaActivityVictoryOrFailEnum;
    // A showing opened again starts over: nothing of the last one goes on moving.
    StopSequences();
    app::SpineCommon::PlaySpine(_Spine, kMagmaVolcanoClips, true, 0, nullptr, 0, 0, nullptr);
    // Without a service there are no records to draw, so only the volcano is animated and no
    // buttons are set up.
    if (!service) return;
    const MagmaActivityData& data = service->_MagmaActivityData;
    // The record as it was before the latest result. The result modes start from it, so the player
    // sees the old numbers and places change into the new ones.
    const MagmaActivityData& old = service->_oldMagmaActivityData;
    magma_screens::Countdown(_tagCount, data.EndDateTime, _Time, _Finished);
    RigisterButtonObjectEvent(_Close, app::Handle(this, &MagmaUIForm::CloseTapped));
    RigisterButtonObjectEvent(_Introduce, app::Handle(this, &MagmaUIForm::Introduce));
    const int wins = MagmaActivityServices::kWinsToFinish;
    switch (mode) {
        case MagmaActivityVictoryOrFailEnum::Fail:
            SetShown(_Introduce, true), SetShown(_Close, true), SetShown(_BG2, true), SetShown(_BG1, false);
            // Counts from the old level, since a lost level brings no progress: at level 3 of 7 it
            // reports 4 to go.
            MagmaWrite(_LevelNumIntroduce, app::FormatText(MagmaText(magma_screens::kLevelsLeftText),
                                                           std::to_string(wins - old.level)));
            // The order matters: the avatars that FailAnimation sends off are those ShowHead has
            // just made from the old record.
            Show(old), ShowHead(old), ShowRock(old);
            FailAnimation(data, old);
            // After a result a tap anywhere on the background closes the screen, the same as the
            // close button.
            RigisterButtonObjectEvent(_Background, app::Handle(this, &MagmaUIForm::CloseTapped));
            SetShown(_TapToContinue, true);
            break;
        case MagmaActivityVictoryOrFailEnum::Victory: {
            SetShown(_BG1, true), SetShown(_BG2, false);
            // On the last win the rules and close buttons are hidden too, so the player waits for
            // the reward screen that VictoryAnimation schedules.
            const bool finished = data.level >= wins;
            SetShown(_Introduce, !finished), SetShown(_Close, !finished);
            MagmaWrite(_LevelNumIntroduce,
                       finished ? MagmaText(magma_screens::kAllLevelsWonText)
                                : app::FormatText(MagmaText(magma_screens::kLevelsLeftText),
                                                  std::to_string(wins - data.level)));
            Show(old), ShowHead(old), ShowRock(old);
            VictoryAnimation(data, old);
            // After the seventh win the reward screen follows by itself; a tap does not cut it short.
            if (finished) RemoveButtonObjectEvent(_Background);
            else RigisterButtonObjectEvent(_Background, app::Handle(this, &MagmaUIForm::CloseTapped));
            SetShown(_TapToContinue, true);
            break;
        }
        case MagmaActivityVictoryOrFailEnum::None:
            SetShown(_Introduce, true), SetShown(_Close, true), SetShown(_BG1, true), SetShown(_BG2, false);
            MagmaWrite(_LevelNumIntroduce, app::FormatText(MagmaText(magma_screens::kLevelsLeftText),
                                                           std::to_string(wins - data.level)));
            Show(data), ShowHead(data), ShowRock(data);
            // An earlier showing with a result may have left its tap handler on the background,
            // and here only the close button should close.
            RemoveButtonObjectEvent(_Background);
            SetShown(_TapToContinue, false);
            break;
    }
    // Comes last, when the screen is already filled. The service is asked for only once it is
    // known to exist, as it is optional here.
    if (app::ServiceMgr::Instance().IsServiceExist<home::GuideMrg>())
        if (auto* guide = app::GetService<home::GuideMrg>(); guide && guide->IsGuide(kWindowName))
            guide->IsStartGuide(kWindowName);
}

void MagmaUIForm::Show(const MagmaActivityData& record) {
    MagmaWrite(_LevelNum, MagmaCount(record.level, MagmaActivityServices::kWinsToFinish));
    MagmaWrite(_PlayerNum, MagmaCount(record.StandingAfter(record.level), MagmaActivityServices::kField));
}

// Builds the avatars anew each time. StopHeads comes first so that those of an earlier showing do
// not stay beside the new ones.
void MagmaUIForm::ShowHead(const MagmaActivityData& record) {
    StopHeads();
    const int level = std::clamp(record.level, 0, static_cast<int>(_rockPos.size()) - 1);
    if (_rockPos.empty() || !_rockPos[0] || !_HeadItem || level < 0) return;
    const engine::Ref<engine::Node> platform = _rockPos[static_cast<std::size_t>(level)];
    // The avatars become siblings of the platforms, not children of one: they have to fly from one
    // platform to another, and sibling order can only place them behind the platforms under a
    // common parent.
    const engine::Ref<engine::Node> parent = _rockPos[0]->Parent();
    // Limited by the slots the platform offers, so each avatar has a child to take its place and
    // scale from.
    const int count = std::min(HeadNum(record), platform ? platform->ChildCount() : 0);
    // Each new avatar goes to sibling index 0 and pushes the earlier ones forward, so the player,
    // made first, ends up in front of the rivals.
    for (int i = 0; i < count; ++i) {
        const engine::Ref<engine::Node> slot = platform->Child(i);
        const engine::Ref<engine::Node> head = engine::Instantiate(_HeadItem, parent);
        head->SetActive(true);
        headItems.push_back(head);
        // Drawn behind the platforms, whose front edges hide the avatars' feet, and behind the magma they sink in.
        head->SetSiblingIndex(0);
        head->SetLocalScale(slot->LocalScale());
        const auto item = head->GetComponent<MagmaHeadItem>();
        if (item && item->_HeadItem) {
            // Place 0 is the player and has no rival's data. Both animations rely on this: on a
            // win the first avatars move on, on a loss the first ones fall.
            if (i == 0) item->_HeadItem->Init(false);
            else if (i < static_cast<int>(record.magmaActivityHaed.size()))
                magma_screens::ShowRival(item->_HeadItem, record.magmaActivityHaed[static_cast<std::size_t>(i)]);
            else magma_screens::ShowRival(item->_HeadItem, {});
        }
        // Goes through the world position, because the slot's own position is relative to its
        // platform and the avatar hangs under another parent.
        head->SetLocalPosition(parent->InverseTransformPoint(slot->Position()));
        if (item) item->Await();
    }
    UpdateSortingLayer();
}

void MagmaUIForm::ShowRock(const MagmaActivityData& record) {
    for (std::size_t i = 0; i < _rock.size(); ++i) {
        if (!_rock[i]) continue;
        // Platform i belongs to level i + 1, and the starting place has none. At level 3, rocks 0
        // and 1 are gone and rock 2 is the one stood on. The index is compared as an int, since
        // level - 1 is -1 at the start.
        if (static_cast<int>(i) < record.level - 1) _rock[i]->Hide();
        else _rock[i]->Display();
    }
}

// Moves the outer node in an arc, after `delay`. A missing head or target leaves the avatar where
// it is.
void MagmaUIForm::Fly(const engine::Ref<engine::Node>& head, const engine::Ref<engine::Node>& target, float delay) {
    if (!head || !target) return;
    const engine::Ref<engine::Node> parent = head->Parent();
    const engine::Vec3 p0 = head->LocalPosition();
    engine::Vec3 p2 = parent ? parent->InverseTransformPoint(target->Position()) : target->Position();
    p2.z = 0;
    // Midway between the ends and raised by kFlightLift. As the curve is only pulled towards it,
    // halfway along the avatar is half of kFlightLift above the straight line. The depth falls
    // evenly to 0, the value set for the end.
    const engine::Vec3 p1{(p0.x + p2.x) / 2, (p0.y + p2.y) / 2 + kFlightLift, p0.z / 2};
    // The path is worked out once and shared by the copies of the callback, instead of being
    // copied with each one.
    const auto points = std::make_shared<const std::vector<engine::Vec3>>(CycleLines(p0, p1, p2));
    const auto flight = app::SequenceAnimation::New();
    flight->AppendInterval(delay).Append(app::ToolsAnimation::DO(
        head,
        [head, points](float t) {
            if (head) head->SetLocalPosition(MagmaAlong(*points, MagmaEaseInOut(t)));
        },
        0, 1, kFlightSeconds));
    // Kept so that StopHeads can kill it before the avatar it moves is destroyed.
    flights.push_back(flight);
}

void MagmaUIForm::CountUp(const engine::Ref<engine::Text>& text, float from, float to, const char* suffix,
                          std::function<void()> done) {
    const auto count = app::SequenceAnimation::New();
    // Copied into a string that the callback owns, so it does not depend on how long the caller's
    // characters live.
    const std::string tail = suffix;
    count->Append(app::ToolsAnimation::DO(
        text ? text->GetNode() : nullptr,
        [text, tail](float v) {
            // Rounding down lets a rising count reach its target only at the very end: from 3 to 4
            // it reads 3 until then. A falling count steps down at once: 48 becomes 47 as soon as
            // it moves.
            if (text) text->text = std::to_string(static_cast<int>(std::floor(v))) + tail;
        },
        from, to, kCountSeconds));
    // Appended behind the count, so it runs when the final number stands.
    if (done) count->AppendCallback(std::move(done));
    flights.push_back(count);
}

void MagmaUIForm::VictoryAnimation(const MagmaActivityData& data, const MagmaActivityData& old) {
    const engine::Ref<engine::Node> effect = _effect_huoshan_guanka;
    // The suffixes are written out here, while Show builds them from kWinsToFinish and kField;
    // they have to be kept in step, or the text would change its total as the count starts.
    CountUp(_LevelNum, static_cast<float>(old.level), static_cast<float>(data.level), "/7", [effect] {
        // Switched on again, the burst plays from its start.
        if (effect) effect->SetActive(false), effect->SetActive(true);
    });
    CountUp(_PlayerNum, static_cast<float>(old.StandingAfter(old.level)),
            static_cast<float>(data.StandingAfter(data.level)), "/100", nullptr);
    const int n = static_cast<int>(headItems.size());
    // Two or three avatars fall, depending on how many remain, but never more than were drawn.
    // With 8 drawn and 3 falling, avatars 0 to 4 move on, the player among them, and 5 to 7 go
    // down.
    const int b = std::min(data.StandingAfter(data.level) > kManyStanding ? 3 : 2, n);
    const auto level = static_cast<std::size_t>(std::clamp(data.level, 0, static_cast<int>(_rockPos.size()) - 1));
    const engine::Ref<engine::Node> platform = level < _rockPos.size() ? _rockPos[level] : nullptr;
    const engine::Ref<engine::Node> lava = level < _Falling.size() ? _Falling[level] : nullptr;
    for (int i = 0; i < n - b; ++i) {
        // The avatars leave one by one, kHeadDelay apart. Each takes the slot on the new platform
        // with its own index.
        const float delay = static_cast<float>(i) * kHeadDelay + kFirstHeadDelay;
        if (platform && i < platform->ChildCount()) Fly(headItems[static_cast<std::size_t>(i)], platform->Child(i), delay);
        if (const auto item = headItems[static_cast<std::size_t>(i)]->GetComponent<MagmaHeadItem>()) item->Victory(delay);
    }
    // One step after the last of those who make it, and the same for all who fall, so they go down
    // together.
    const float fallDelay = static_cast<float>(n - b) * kHeadDelay + kFirstHeadDelay;
    for (int k = 0; k < b; ++k) {
        const engine::Ref<engine::Node>& head = headItems[static_cast<std::size_t>(n - b + k)];
        // The landing places are handed out in reverse: with three falling, the first takes place
        // 2 and the last place 0.
        const int landing = b - 1 - k;
        if (lava && landing < lava->ChildCount()) Fly(head, lava->Child(landing), fallDelay);
        if (const auto item = head->GetComponent<MagmaHeadItem>()) item->Failure(fallDelay);
    }
    // Level 0 has no platform to lose. From then on, the one that crumbles is the old level's, at
    // index old.level - 1, the last one ShowRock left in view.
    if (old.level != 0 && old.level - 1 < static_cast<int>(_rock.size())) {
        const engine::Ref<MagmaRock> rock = _rock[static_cast<std::size_t>(old.level - 1)];
        sequence1 = app::SequenceAnimation::New();
        // The wait grows with the number of avatars that have to get off first.
        sequence1->AppendInterval(static_cast<float>(n - b) * kRockDelayPerHead).AppendCallback([rock] {
            if (rock) rock->Falling();
        });
    }
    if (data.level == MagmaActivityServices::kWinsToFinish) {
        const engine::Ref<MagmaUIForm> self(this);
        sequence2 = app::SequenceAnimation::New();
        // The wait depends on all avatars drawn, so that a larger crowd has its time. The sequence
        // is kept in sequence2, which lets StopSequences call the reward off if the screen closes
        // first.
        sequence2->AppendInterval(static_cast<float>(n) * kRewardDelayPerHead + kRewardDelay).AppendCallback([self] {
            if (self) self->OpenReward();
        });
    }
}

// The reverse of a win: the first avatars fall, the player at place 0 among them, and the rest go
// on. The new record is only used to choose between two and three falling.
void MagmaUIForm::FailAnimation(const MagmaActivityData& data, const MagmaActivityData& old) {
    const int n = static_cast<int>(headItems.size());
    const int b = std::min(data.StandingAfter(data.level) > kManyStanding ? 3 : 2, n);
    const auto from = static_cast<std::size_t>(std::clamp(old.level, 0, static_cast<int>(_Falling.size()) - 1));
    // The rivals move on to the platform after the old level. It is worked out from the old
    // record, as the player's own level does not lead there.
    const auto next = static_cast<std::size_t>(std::clamp(old.level + 1, 0, static_cast<int>(_rockPos.size()) - 1));
    const engine::Ref<engine::Node> lava = from < _Falling.size() ? _Falling[from] : nullptr;
    const engine::Ref<engine::Node> platform = next < _rockPos.size() ? _rockPos[next] : nullptr;
    const float fallDelay = static_cast<float>(n - b) * kHeadDelay + kFirstHeadDelay;
    for (int i = 0; i < b; ++i) {
        const engine::Ref<engine::Node>& head = headItems[static_cast<std::size_t>(i)];
        if (lava && i < lava->ChildCount()) Fly(head, lava->Child(i), fallDelay);
        if (const auto item = head->GetComponent<MagmaHeadItem>()) item->Failure(fallDelay);
    }
    for (int i = b; i < n; ++i) {
        const float delay = static_cast<float>(i - b) * kHeadDelay + kFirstHeadDelay;
        const engine::Ref<engine::Node>& head = headItems[static_cast<std::size_t>(i)];
        // The slots are counted from the first avatar that goes on: with two falling, avatar 2
        // takes slot 0 and avatar 7 slot 5.
        if (platform && i - b < platform->ChildCount()) Fly(head, platform->Child(i - b), delay);
        if (const auto item = head->GetComponent<MagmaHeadItem>()) item->Victory(delay);
    }
    if (old.level != 0 && old.level - 1 < static_cast<int>(_rock.size())) {
        const engine::Ref<MagmaRock> rock = _rock[static_cast<std::size_t>(old.level - 1)];
        sequence3 = app::SequenceAnimation::New();
        // Uses the same delay as the falling avatars, so the platform starts to go as they leave
        // it, when the others are already on their way.
        sequence3->AppendInterval(fallDelay).AppendCallback([rock] {
            if (rock) rock->Falling();
        });
    }
}

// Hands over to the winners' screen. The opener's action goes into its callback, where the run is
// ended first and the action follows. This screen leaves through CloseUIForm directly, because its
// own OnClose would end the run right now.
void MagmaUIForm::OpenReward() {
    std::function<void()> action = std::move(_Action);
    _Action = nullptr;
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<MagmaRewardUIForm>())
        reward->Init([action] {
            if (MagmaActivityServices* service = magma_screens::Service()) service->End();
            if (action) action();
        });
    CloseUIForm(nullptr);
    magma_screens::ClearCountdown(_tagCount);
    StopHeads();
}

// Resets as well as kills, so that a later call finds empty pointers and skips them.
void MagmaUIForm::StopSequences() {
    for (auto* sequence : {&sequence1, &sequence2, &sequence3})
        if (*sequence) (*sequence)->Kill(), sequence->reset();
}

void MagmaUIForm::StopHeads() {
    // The flights stop first, as they set the position of the avatars dealt with below.
    for (auto& flight : flights) flight->Kill();
    flights.clear();
    // The list is moved into a local that the delayed callback can own, so headItems is free at
    // once for a new set. The clear after it is needed because a moved-from vector need not be
    // empty.
    const std::vector<engine::Ref<engine::Node>> heads = std::move(headItems);
    headItems.clear();
    for (const engine::Ref<engine::Node>& head : heads) {
        if (!head) continue;
        if (const auto item = head->GetComponent<MagmaHeadItem>()) item->Close();
        // Hidden right away, so the old avatars are not seen beside new ones in the time before
        // they are destroyed.
        head->SetActive(false);
    }
    if (heads.empty()) return;
    // Gone a moment later, once nothing of this frame still moves them.
    const auto later = app::SequenceAnimation::New();
    later->AppendInterval(kDestroyDelay).AppendCallback([heads] {
        for (const engine::Ref<engine::Node>& head : heads)
            if (head) head->Destroy();
    });
}

// Hides this screen instead of closing it, so its avatars and the opener's action are kept. When
// the rules are tapped away, their action shows it again.
void MagmaUIForm::Introduce() {
    app::ui_links::PlayUISound(magma_screens::kButtonSound);
    const engine::Ref<MagmaUIForm> self(this);
    if (const auto rules = app::UIMgr::GetInstance()->ShowUIForms<MagmaTutorialUIForm>())
        rules->Init([self] {
            if (self) self->Redisplay();
        });
    Hiding();
}

void MagmaUIForm::CloseTapped() {
    app::ui_links::PlayUISound(magma_screens::kButtonSound);
    OnClose();
}

void MagmaUIForm::OnClose() {
    BaseUIForm::OnClose();
    magma_screens::ClearCountdown(_tagCount);
    CloseUIForm(nullptr);
    // A run that stands at its seventh win is over once its screen goes, however it goes, so that no later win can
    // count past the seventh.
    if (MagmaActivityServices* service = magma_screens::Service())
        if (service->_MagmaActivityData.magmaActivityEnum == MagmaActivityEnum::Open &&
            service->_MagmaActivityData.level >= MagmaActivityServices::kWinsToFinish)
            service->End();
    // The action runs after the form is closed and a completed run has been ended, so whatever it
    // opens meets the final state. It is cleared first and thus runs once at most.
    std::function<void()> action = std::move(_Action);
    _Action = nullptr;
    if (action) action();
    // Also calls off a reward screen still waiting in sequence2, and removes the avatars with
    // their flights.
    StopSequences();
    StopHeads();
}

}  // namespace meta::competitions
