/*
 * Sets out the contract and tuning of the newer reward flights. A caller fills one
 * RewardAnimationData per item and passes them to Init; timers carry the rest until the last
 * landing runs the callback. The numbers given here are starting values, which Fields hands by
 * name to its visitor. The counters, their resting scales, the count and the sparkles are run
 * state: Init and the landings fill them, and Fields leaves them out.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/base_ui_form.h"
#include "engine/animation/tween.h"

namespace app {

/// One item for the newer flights: what it is, the view it starts from (may be absent), and its turn to leave.
struct RewardAnimationData {
    GiftItemType giftItemType;
    engine::Ref<engine::Node> itemShow;
    // Multiplied by _SequentialExitWaitingTime to give the delay, so 0 adds no wait.
    int sequence = 0;
};

/// The newer flights: every item leaves in its turn; coins burst into ten spinning coins with shadows, lives swell and
/// fly, boosters recoil and fly; each landing pulses its counter and sparkles on it. The form closes and the callback
/// runs on the last landing.
class RewardAnimationUIForm2 : public BaseUIForm {
public:
    void Init(const std::vector<RewardAnimationData>& giftItemTypeLise, std::function<void()> action);
    // Relies on the counters and the count that Init has set; a call of its own would use up a
    // landing that belongs to another item.
    void StartAnimation(engine::Ref<engine::Node> obj, const GiftItemType& giftItem, std::function<void()> action);
    static void FadeIn(engine::Node& obj, float startTime, float time);
    // To be called once for each expected landing; the call that brings the count to zero ends the
    // form.
    void DisplayCompleted(const std::function<void()>& action);
    /// The targets are found as the classic flights find them.
    static engine::Ref<engine::Node> FindGameObjectsWithTag(std::string_view str);
    static bool IsInScreen(const engine::Node& transform);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_LifeScale", _LifeScale);
        field("_LifeScaleTime", _LifeScaleTime);
        field("_LifeScaleCurve", _LifeScaleCurve);
        field("_LifeFlyTime", _LifeFlyTime);
        field("_LifeFlyTimeCurve", _LifeFlyTimeCurve);
        field("_CoinScale", _CoinScale);
        field("_CoinScaleTime", _CoinScaleTime);
        field("_CoinRandom", _CoinRandom);
        field("_CoinAppearScale", _CoinAppearScale);
        field("_CoinAppearScaleRandomTime", _CoinAppearScaleRandomTime);
        field("_CoinAppearScaleTime", _CoinAppearScaleTime);
        field("_CoinDropDistance", _CoinDropDistance);
        field("_CoinFlyTime1", _CoinFlyTime1);
        field("_CoinFlyTimeCurve1", _CoinFlyTimeCurve1);
        field("_CoinFlyTime2", _CoinFlyTime2);
        field("_CoinFlyTimeCurve2", _CoinFlyTimeCurve2);
        field("_CoinDropDistanceShadow", _CoinDropDistanceShadow);
        field("_PropFlyTime1", _PropFlyTime1);
        field("_PropFlyCurve1", _PropFlyCurve1);
        field("_FallbackDistance", _FallbackDistance);
        field("_PropFlyTime2", _PropFlyTime2);
        field("_PropFlyCurve2", _PropFlyCurve2);
        field("_SequentialExitWaitingTime", _SequentialExitWaitingTime);
        field("_EffectName", _EffectName);
        field("_TargetScale", _TargetScale);
        field("_TargetZoomInOut", _TargetZoomInOut);
        field("_TargetReduction", _TargetReduction);
    }

    // Fixed for each coin item, whatever amount the item carries.
    static constexpr int kCoinsPerItem = 10;
    // Serves both as the pool's name and as the animation that coins and shadows alike play.
    static constexpr const char* COIN_ROTATE_IMAGE = "CoinRotateImage";
    static constexpr const char* COIN_ROTATE_IMAGE_SHADOW = "CoinRotateImageShadow";

    // Landings still to come rather than items: it rises by nine when a coin item bursts.
    int ShowNum() const { return _ShowNum; }

protected:
    void OnCreate() override;

private:
    struct Targets;
    engine::Vec3 PositionOf(const engine::Node& target) const;
    void FlyCoins(engine::Ref<engine::Node> obj, const GiftItemType& item, std::function<void()> action);
    void FlyLife(engine::Ref<engine::Node> obj, const GiftItemType& item, std::function<void()> action);
    void FlyBooster(engine::Ref<engine::Node> obj, const GiftItemType& item, std::function<void()> action);
    void Vanish(engine::Ref<engine::Node> obj, const GiftItemType& item, std::function<void()> action);
    void Land(engine::Ref<engine::Node> target, engine::Vec3 rest, int kind, const std::function<void()>& action);

    engine::Ref<engine::Node> _BG;
    float _LifeScale = 1.3f, _LifeScaleTime = 0.25f;
    engine::Easing _LifeScaleCurve, _LifeFlyTimeCurve;
    float _LifeFlyTime = 0.5f;
    float _CoinScale = 1.3f, _CoinScaleTime = 0.2f;
    // Half the width and height of the area around the item in which coins appear: up to 90 to
    // either side and 70 up or down.
    engine::Vec2 _CoinRandom{90, 70};
    float _CoinAppearScale = 0.4f, _CoinAppearScaleRandomTime = 0.15f, _CoinAppearScaleTime = 0.15f;
    float _CoinDropDistance = -40, _CoinFlyTime1 = 0.2f;
    engine::Easing _CoinFlyTimeCurve1, _CoinFlyTimeCurve2, _PropFlyCurve1, _PropFlyCurve2;
    float _CoinFlyTime2 = 0.5f;
    float _CoinDropDistanceShadow = -12;
    float _PropFlyTime1 = 0.2f, _FallbackDistance = 60, _PropFlyTime2 = 0.45f;
    float _SequentialExitWaitingTime = 0.15f;
    std::string _EffectName;
    // _TargetScale is added to the resting scale, not multiplied: a counter resting at 1 swells to
    // 1.1, and one resting at 0.5 to 0.6.
    float _TargetScale = 0.1f, _TargetZoomInOut = 0.1f, _TargetReduction = 0.1f;

    engine::Ref<engine::Node> _CoinObj, _LifeObj, _PropObj;
    // The scale of 1 stands until Init has found the counter.
    engine::Vec3 _TargetCoinScale{1}, _TargetLifeScale{1}, _TargetPropScale{1};
    int _ShowNum = 0;
    std::vector<engine::Ref<engine::Node>> ListEffectName;
};

}  // namespace app
