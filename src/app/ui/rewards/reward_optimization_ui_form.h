#pragma once

#include <functional>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/base_ui_form.h"

namespace app {

/// A reward popup in which the items burst out of an opened gift box into their slots before the player continues.
class RewardOptimizationUIForm : public BaseUIForm {
public:
    using Action = std::function<void()>;

    void Giftbox(int id, Action action);
    /// `AD` is not used: this popup offers no advert.
    void Init(int id, Action action, bool AD);
    void Init(const GiftData& giftData, Action action, bool AD);
    void ShowReward(const GiftData& giftData, Action action);

    void Display() override;
    void Hiding() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_RewardList", _RewardList);
        field("_SkeletonGraphicGiftbox", _SkeletonGraphicGiftbox);
        field("_Fireworks", _Fireworks);
        field("_BackgroundEffects", _BackgroundEffects);
        field("_TapToContinue", _TapToContinue);
        field("_Item", _Item);
    }

    static constexpr float kStagger = 0.1f;
    static constexpr float kFlight = 0.3f;
    static constexpr float kStartScale = 0.3f;
    static constexpr float kAboveBox = 100;

private:
    engine::Ref<engine::Node> _BG;
    engine::List<engine::Ref<engine::Node>> _RewardList;
    engine::Ref<engine::Node> _SkeletonGraphicGiftbox, _Fireworks, _BackgroundEffects, _TapToContinue, _Item;
    std::vector<GiftItemType> _GiftItemTypeList;
    std::vector<std::function<void()>> mUnRegisterEventActions;
};

}  // namespace app
