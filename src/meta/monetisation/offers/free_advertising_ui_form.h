#pragma once

#include <string_view>

#include "app/core/date_time.h"
#include "app/core/language/lauguage.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/base/containers.h"
#include "engine/ui/text.h"

namespace meta::monetisation {

/// The free-rewards ladder: five steps, one a video, the step gifts' coins in all, and the grand gift's box.
class FreeAdvertisingUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kChangeReason = "FreeAdvertisingUIForm";
    static constexpr int kStepsText = 1803;
    static constexpr std::string_view kGrandGiftSkin = "normal";
    static constexpr float kPreviewScale = 0.7f;
    static constexpr engine::Color kTakenOutline{56 / 255.0f, 129 / 255.0f, 28 / 255.0f, 1};
    static constexpr engine::Color kAheadOutline{139 / 255.0f, 29 / 255.0f, 56 / 255.0f, 1};

    void Init();
    void OnClose() override;
    /// After a video of the ladder was watched to its reward.
    void Reward();
    /// Draws the ladder with `num` steps taken.
    void Bar(int num);
    int RewardNum() const { return _RewardNum; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_ADBtn", _ADBtn);
        field("_Bar", _Bar);
        field("_Lauguage", _Lauguage);
        field("_TotalCoinText", _TotalCoinText);
        field("_scheduleNum", _scheduleNum);
        field("_scheduleBox", _scheduleBox);
    }

private:
    void WatchVideo();
    void PreviewGrandGift();
    void AnimationEnded();

    engine::Ref<engine::Node> _Close, _ADBtn;
    engine::List<engine::Ref<engine::Node>> _Bar;
    engine::Ref<app::Lauguage> _Lauguage;
    engine::Ref<engine::Text> _TotalCoinText;
    engine::List<engine::Ref<engine::Text>> _scheduleNum;
    engine::Ref<engine::Node> _scheduleBox;
    int _RewardNum = 0;
    app::DateTime dateTime;
};

/// The ladder's home-screen icon, with the time left until midnight while steps are left today.
class FreeAdvertisingEntrance : public app::BaseItem {
public:
    void Fields(auto& field) {
        field("_ClockTime", _ClockTime);
        field("_Entrance", _Entrance);
    }

protected:
    void OnFirstFrame() override;

private:
    void Show();

    engine::Ref<engine::Text> _ClockTime;
    engine::Ref<engine::Node> _Entrance;
    int _tagCount = 0;
};

}  // namespace meta::monetisation
