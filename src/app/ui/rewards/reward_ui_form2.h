#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/rewards/reward_animation_ui_form2.h"
#include "engine/animation/tween_player.h"
#include "engine/ui/image.h"

namespace app {

/// The newer reward popup: the screen dims, the title swings in, the items appear one after another in the order of
/// their slots, and a continue prompt pops in once the last has appeared. Continuing hands the items to the flights.
class RewardUIForm2 : public BaseUIForm {
public:
    using Action = std::function<void()>;

    void Init(int id, Action action, const std::string& AD);
    void Init(const GiftData& giftData, Action action, const std::string& AD);
    void Init(const GiftContent& giftItemTypes, Action action, const std::string& AD);
    void ShowReward(const GiftData& giftData, const std::string& AD);
    void ShowReward(const GiftContent& giftItemTypes, const std::string& AD);
    void DisplayCompleted(const std::string& AD);
    void ShowBtn();
    void ShowTapToContinue();

    void Display() override { BaseUIForm::Display(); }

    /// A copy that shares nothing with `obj`: the items are plain records, so a copy of the value is a deep one.
    template <class T>
    static T DeepCopyByReflect(const T& obj) {
        return obj;
    }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Reward", _Reward);
        field("_TapToContinue", _TapToContinue);
        field("_TapToContinueBtn", _TapToContinueBtn);
        field("_Mask", _Mask);
        field("_Title", _Title);
        field("_ADBtn", _ADBtn);
        field("_NoThanks", _NoThanks);
        field("_WaitingTimesAppearInSequence", _WaitingTimesAppearInSequence);
        field("_SequentialOccurrenceTime", _SequentialOccurrenceTime);
        field("_Magnification", _Magnification);
        field("_MaskFadeIn", _MaskFadeIn);
        field("_ADCollectionPrompt", _ADCollectionPrompt);
    }

    static constexpr const char* ITEM_SHOW = "RewardItemShow";
    static constexpr const char* kItemShowPath = "UIPrefabs/UIReward/RewardItemShow";
    static constexpr float kMaskAlpha = 0.8f;
    static constexpr float kPromptFrom = 0.5f;
    static constexpr float kPromptSeconds = 0.2f;

    int ShowNum() const { return _ShowNum; }

protected:
    void OnCreate() override;

private:
    void Continue();
    void WatchAdvert();
    void OnAdvertReward();
    void ReturnViews();

    engine::Ref<engine::Node> _Reward, _TapToContinue, _TapToContinueBtn;
    engine::Ref<engine::Image> _Mask;
    engine::Ref<engine::TweenPlayer> _Title;
    engine::Ref<engine::Node> _ADBtn, _NoThanks;
    float _WaitingTimesAppearInSequence = 0.15f;
    float _SequentialOccurrenceTime = 0.3f;
    float _Magnification = 1.2f;
    float _MaskFadeIn = 0.3f;
    float _ADCollectionPrompt = 0.5f;

    std::vector<RewardAnimationData> _RewardAnimationDataLise;
    int _ShowNum = 0;
    GiftContent items;
    Action action;
    std::string advert;
};

}  // namespace app
