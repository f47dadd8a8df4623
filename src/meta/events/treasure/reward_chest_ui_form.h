#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/animation.h"
#include "app/ui/base_ui_form.h"
#include "engine/animation/animator.h"

namespace meta::events {

/// The opening of a level or star chest: the chest drops and opens, its rewards fly into their slots, an advert
/// doubles them, and a tap on the background flies the boosters home. The chest's service granted the reward already.
class RewardChestUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;
    static constexpr const char* kDownState = "effect_ui_starreward_down";
    static constexpr const char* kOpenState = "effect_ui_starreward_open";
    static constexpr const char* kRewardPool = "RewardItem";
    static constexpr const char* kRewardPoolPath = "UIPrefabs/UIReward/RewardItem";
    static constexpr float kStartScale = 0.3f;
    static constexpr float kFlightSeconds = 0.3f;
    static constexpr float kEntryGap = 0.1f;
    static constexpr float kStartRise = 100;
    static constexpr float kTapHintDelay = 0.5f;

    void Display() override;
    void Hiding() override;
    void Giftbox(int id, const std::string& ad, Action action);
    void Starbox(int id, const std::string& ad, Action action);
    void ShowReward(const app::GiftData& giftData, const std::string& ad, Action action);
    /// An independent copy, which doubling may change without touching the gift table.
    template <class T>
    static T DeepCopyByReflect(const T& obj) {
        return T(obj);
    }

    const std::vector<app::GiftItemType>& GiftItemTypeList() const { return _GiftItemTypeList; }
    bool Continues() const { return tapArmed; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_RewardList", _RewardList);
        field("_SkeletonGraphicGiftbox", _SkeletonGraphicGiftbox);
        field("_SkeletonGraphicStarbox", _SkeletonGraphicStarbox);
        field("_bg", _bg);
        field("_CloseText", _CloseText);
        field("_Item", _Item);
        field("_ADBtn", _ADBtn);
    }

    engine::Ref<engine::Node> _BG;
    engine::List<engine::Ref<engine::Node>> _RewardList;
    engine::Ref<engine::Animator> _SkeletonGraphicGiftbox, _SkeletonGraphicStarbox;
    engine::Ref<engine::Node> _bg, _CloseText, _Item, _ADBtn;

private:
    void Open(engine::Ref<engine::Animator> chest, engine::Ref<engine::Animator> other, int id, const std::string& ad,
              Action action);
    /// Arms only the tap on the background, with its invitation shown: for a chest that has nothing to lay out.
    void ArmLeave(Action action);
    void Double(const app::GiftData& giftData);
    void Continue(Action action);
    void ReturnViews();

    std::vector<app::GiftItemType> _GiftItemTypeList;
    /// Each entry's item id in the gift, which the doubled amount is written for.
    std::vector<int> itemIds;
    std::vector<engine::Ref<engine::Node>> _ItemDataList;
    std::vector<std::function<void()>> unsubscribes;
    bool tapArmed = false;
};

}  // namespace meta::events
