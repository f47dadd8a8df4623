// The reward popup of a single item, after the board's collect button.

#include <algorithm>
#include <utility>

#include "app/ui/animation.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/image.h"
#include "meta/teams/battle/battle_forms.h"

namespace meta::teams {

ENGINE_COMPONENT(RegimentalWarfareRewardUIForm);

namespace {

using engine::Vec3;

constexpr float kMaskAlpha = 0.8f;
constexpr float kPromptFrom = 0.5f;
constexpr float kPromptSeconds = 0.2f;
constexpr int kFirstFlight = 1;

// A missing mask is skipped. Only the alpha changes, so the mask keeps its own colour.
void RewardMaskAlpha(const engine::Ref<engine::Image>& mask, float alpha) {
    if (mask) mask->color = mask->color->WithAlpha(alpha);
}

// The fade starts from the alpha the mask has when the step is built, so the closing fade carries
// on from where the opening one stopped: from 0.8 down to 0 after a full opening.
app::AnimationStep RewardMaskFade(const engine::Ref<engine::Image>& mask, float to, float seconds) {
    const float from = mask ? mask->color->a : 0;
    return app::ToolsAnimation::DO(mask ? mask->GetNode() : nullptr,
                                   [mask](float alpha) { RewardMaskAlpha(mask, alpha); }, from, to, seconds);
}

/// The point at `t` (0 to 1) on the Catmull-Rom spline through the points, each segment given the same share of `t`;
/// the end points are doubled so that the curve starts and ends on them.
Vec3 RewardSpline(const std::vector<Vec3>& points, float t) {
    if (points.empty()) return {};
    // The ends are returned as they are, which also covers a single point, where there is no
    // segment to divide, and a `t` outside 0 to 1.
    if (points.size() == 1 || t <= 0) return points.front();
    if (t >= 1) return points.back();
    const int segments = static_cast<int>(points.size()) - 1;
    const float scaled = t * static_cast<float>(segments);
    // With three points there are two segments, and t = 0.75 gives scaled = 1.5, so i = 1 and u =
    // 0.5: halfway along the second segment. The cap keeps i on the last segment should rounding
    // bring scaled up to the segment count.
    const int i = std::min(static_cast<int>(scaled), segments - 1);
    const float u = scaled - static_cast<float>(i);
    const auto at = [&](int k) { return points[static_cast<std::size_t>(std::clamp(k, 0, segments))]; };
    const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float u2 = u * u, u3 = u2 * u;
    // At u = 0 this comes to p1 and at u = 1 to p2, so neighbouring segments meet on their shared
    // point.
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

}  // namespace

// Starts the mask's fade and the item's flight as separate sequences of the same length, and keeps
// the action until Tapped passes it on. The state of an earlier showing is reset first.
void RegimentalWarfareRewardUIForm::Init(const app::GiftData& giftData, engine::Ref<engine::Node> obj,
                                         std::function<void()> action) {
    flights.clear();
    done = std::move(action);
    tapWanted = false;
    app::ui_links::PlayUISound(battle_looks::kRewardSound);
    if (_TapToContinue) _TapToContinue->SetActive(false);
    RewardMaskAlpha(_Mask, 0);
    if (_Title && _Title->HasState(battle_looks::kRewardTitleState)) _Title->Play(battle_looks::kRewardTitleState, 0);
    app::SequenceAnimation::New()->Append(RewardMaskFade(_Mask, kMaskAlpha, _MaskFadeIn));
    ShowReward(obj);
    // This has to follow ShowReward, because the entry refers to the copy made there. Just the
    // first item of the gift is taken; an empty gift leaves the flights empty.
    if (giftData.Content && !giftData.Content->empty())
        flights.push_back({giftData.Content->begin()->second, copy, kFirstFlight});
    RigisterButtonObjectEvent(_TapToContinueBtn, app::Handle(this, &RegimentalWarfareRewardUIForm::Tapped));
}

// Flies a copy of the given node, leaving the node itself in place. Without a node or a mask there
// is nothing to fly, so the prompt comes at once and the popup can still be closed.
void RegimentalWarfareRewardUIForm::ShowReward(engine::Ref<engine::Node> obj) {
    if (copy) copy->Destroy();
    copy = nullptr;
    const engine::Ref<engine::Node> mask = _Mask ? _Mask->GetNode() : nullptr;
    if (!obj || !mask) return ShowTapToContinue();
    copy = engine::Instantiate(obj, mask);
    copy->SetActive(true);
    // The copy hangs under the mask, so the node's place is worked out in the mask's space before
    // it is set as a local position.
    const Vec3 start(app::CoordinateTransformation::CalPositionAt(*obj, *mask), 0);
    copy->SetLocalPosition(start);
    copy->SetEulerAngles(obj->EulerAngles());
    std::vector<Vec3> path{start};
    if (_Path)
        for (const auto& point : _Path->Children()) path.push_back(point->LocalPosition());
    if (_Reward) path.push_back(_Reward->LocalPosition());
    UpdateSortingLayer();
    // The step holds its own reference, so it keeps to this node even if the member is later given
    // another copy.
    const engine::Ref<engine::Node> flying = copy;
    const engine::Ref<RegimentalWarfareRewardUIForm> self(this);
    // The reward grows on its way from the view's size to the end point's.
    const Vec3 fromScale = copy->LocalScale();
    // Without an end point the scale stays as it is. Otherwise it grows evenly: from 1 to 2, a
    // quarter of the way gives 1.25.
    const Vec3 toScale = _Reward ? _Reward->LocalScale() : fromScale;
    app::SequenceAnimation::New()
        ->Append(app::ToolsAnimation::DO(
            flying,
            [flying, path, fromScale, toScale](float t) {
                if (!flying) return;
                flying->SetLocalPosition(RewardSpline(path, t));
                flying->SetLocalScale(fromScale + (toScale - fromScale) * t);
            },
            0, 1, _MaskFadeIn))
        .AppendCallback([self] {
            if (self) self->ShowTapToContinue();
        });
}

// Taps count from the moment the prompt has grown to full size. Without a prompt node they count
// at once, as there is no animation to wait for.
void RegimentalWarfareRewardUIForm::ShowTapToContinue() {
    if (!_TapToContinue) {
        tapWanted = true;
        return;
    }
    _TapToContinue->SetActive(true);
    _TapToContinue->SetLocalScale({kPromptFrom, kPromptFrom, 1});
    const engine::Ref<RegimentalWarfareRewardUIForm> self(this);
    app::SequenceAnimation::New()
        ->Append(app::ToolsAnimation::DOLocalScale(_TapToContinue, {1, 1, 1}, kPromptSeconds))
        .AppendCallback([self] {
            if (self) self->tapWanted = true;
        });
}

void RegimentalWarfareRewardUIForm::Tapped() {
    if (!tapWanted) return;
    // Cleared before the fade begins, so a second tap during it cannot start the closing again.
    tapWanted = false;
    RemoveButtonObjectEvent(_TapToContinueBtn);
    app::ui_links::PlayUISound(battle_looks::kButtonSound);
    const engine::Ref<RegimentalWarfareRewardUIForm> self(this);
    app::SequenceAnimation::New()->Append(RewardMaskFade(_Mask, 0, _MaskFadeIn)).AppendCallback([self] {
        if (!self) return;
        // Moved out of the form so that it is handed on once: to the flight form if that opens,
        // otherwise it is run here.
        std::function<void()> action = std::move(self->done);
        if (const auto flight = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>())
            flight->Init(self->flights, std::move(action));
        else if (action)
            action();
        // The copy goes after the flight form has been given the flights, since they refer to it.
        if (self->copy) self->copy->Destroy();
        self->copy = nullptr;
        self->flights.clear();
        self->CloseUIForm(nullptr);
    });
}

}  // namespace meta::teams
