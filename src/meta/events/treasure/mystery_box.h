#pragma once

#include <memory>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/animation/animator.h"

namespace meta::events {

/// The day's count of opened boxes.
struct MysteryBoxServicesData {
    app::DateTime dateTime;
    int num = 0;
    void Fields(auto& field) {
        field("dateTime", dateTime);
        field("num", num);
    }
};

/// The mystery box: a reward for a rewarded advert, a few times a day. A box drifts across the home page, and once a
/// run, after a new hard level, the offer comes as a popup.
class MysteryBoxServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Mystery_Box_Services_Data";
    static constexpr std::string_view kPlacement = "mysteryrewards";
    static constexpr std::string_view kStartRow = "MysteryBoxStart";
    static constexpr std::string_view kNumRow = "MysteryBoxNum";
    static constexpr std::string_view kTimeRow = "MysteryBoxTime";
    static constexpr std::string_view kRewardRow = "MysteryBoxReward{}";
    static constexpr std::string_view kGiftReason = "MysteryBoxServices";
    static constexpr std::string_view kPlayMessage = "Message_Mystery_Box";
    static constexpr std::string_view kMainDisplayMessage = "MainUIForm_Display";
    static constexpr int kRewards = 3;

    void Init() override;
    void InitData();
    bool IsStart();
    bool IsOpen();
    void AddNum();
    void ReceiveReward();
    int Random() const;
    void SetPopup(bool pd);
    void OpneLevel(int level) { _OpenLevel = level; }
    /// The advert was watched: the box is counted and opened in one save.
    void OpenWatchedBox();

    const MysteryBoxServicesData& Record() const { return _MysteryBoxServicesData; }
    bool Popup() const { return _Popup; }
    bool OneLogin() const { return _OneLogin; }
    int OpenLevel() const { return _OpenLevel; }
    void MarkShown() {
        _Popup = false;
        _OneLogin = true;
    }

private:
    void Victory(const app::Payload& payload);
    void WireHooks();

    bool _Popup = false;
    int _OpenLevel = 0;
    bool _OneLogin = false;
    MysteryBoxServicesData _MysteryBoxServicesData;
    app::Subscriptions subscriptions;
    int midnightTimer = 0;
};

/// The box that drifts across the home page from right to left, and again after a pause.
class MysteryBoxEntrance : public app::BaseItem {
public:
    static constexpr float kDriftSeconds = 20;
    static constexpr const char* kLoopState = "animation";

    void Play();
    void MoveBtn();
    void ClearTimeout();

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_SkeletonGraphic", _SkeletonGraphic);
    }
    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Animator> _SkeletonGraphic;
    int _TimeoutID = 0;

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void Tapped();
    void StopDrift();
    std::shared_ptr<app::SequenceAnimation> drift;
};

/// The offer: open the box for an advert, or close.
class MysteryBoxUIForm : public app::BaseUIForm {
public:
    static engine::Ref<MysteryBoxUIForm> Open();

    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Open", _Open);
    }
    engine::Ref<engine::Node> _Close, _Open;

private:
    void OpenBox();
};

}  // namespace meta::events
