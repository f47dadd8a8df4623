#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/animation.h"
#include "app/ui/base_ui_form.h"

namespace app {

/// The classic reward popup: the items of a gift in fixed slot layouts, an optional gift box opened first, and an
/// optional button that doubles the gift for watching an advert. The opener grants the gift; continuing hands the
/// items to the flights, which run the opener's callback at their end.
class RewardUIForm : public BaseUIForm {
public:
    using Action = std::function<void()>;

    /// `AD` is the advert placement offered for doubling, or "" for none.
    void Init(int id, Action action, const std::string& AD);
    void Init(const GiftData& giftData, Action action, const std::string& AD);
    /// Plays the gift box opening with the box's look `skin`, then shows the gift without an advert offer.
    void Lihe(int id, const std::string& skin, Action action);
    /// The same with the second box.
    void Giftbox(int id, Action action);
    /// Fills the slots, every amount doubled with `_double`.
    void ShowReward(const GiftData& giftData, bool _double);

    void Display() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_RewardList", _RewardList);
        field("_SkeletonGraphic", _SkeletonGraphic);
        field("_SkeletonGraphicGiftbox", _SkeletonGraphicGiftbox);
        field("_Fireworks", _Fireworks);
        field("_BackgroundEffects", _BackgroundEffects);
        field("_ADBtn", _ADBtn);
        field("_NoThanks", _NoThanks);
        field("_TapToContinue", _TapToContinue);
    }

    static constexpr float kNoThanksDelay = 0.5f;

    /// What the flights will carry: the items shown, with their amounts as shown.
    const std::vector<GiftItemType>& GiftItemTypeList() const { return _GiftItemTypeList; }

private:
    void Continue();
    void WatchAdvert();
    void OnAdvertReward();
    /// Shows the box view `box` and runs `opened` when its opening ends; taps wait until then. With `appearFirst` the
    /// box drops in and wobbles before it opens, and the glow behind it comes up as the wobble ends.
    void PlayBox(engine::Ref<engine::Node> box, engine::Ref<engine::Node> other, bool appearFirst,
                 std::function<void()> opened);
    /// Moves an opened box down under the items, smaller, and fades its lid away; it stays in sight.
    void StepAsideOpened(const engine::Ref<engine::Node>& box);

    engine::Ref<engine::Node> _BG;
    engine::List<engine::Ref<engine::Node>> _RewardList;
    engine::Ref<engine::Node> _SkeletonGraphic, _SkeletonGraphicGiftbox;
    engine::Ref<engine::Node> _Fireworks, _BackgroundEffects;
    engine::Ref<engine::Node> _ADBtn, _NoThanks, _TapToContinue;

    std::vector<GiftItemType> _GiftItemTypeList;
    std::vector<std::function<void()>> mUnRegisterEventActions;
    std::weak_ptr<SequenceAnimation> _SequenceAnimation;
    /// Where each box stands in the template, so that every opening starts there.
    std::map<const engine::Node*, engine::Vec3> boxHomes;

    GiftData gift;
    Action action;
    std::string advert;
};

/// The same popup under the home decoration scenes' own name and template.
class SceneRewardUIForm : public RewardUIForm {
public:
    void Fields(auto& field) { RewardUIForm::Fields(field); }
};

}  // namespace app
