#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/json_record.h"
#include "app/core/language/lauguage.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/text.h"
#include "meta/online/mail/email_services.h"

namespace meta::online {

/// The mail button on the home screen: shown, with its red dot, while a mail waits to be opened.
class EmailEntrance : public app::BaseItem {
public:
    void Init() override;
    void RedDotg();
    void OnEntrance();

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_RedDotg", _RedDotg);
    }

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Node> _RedDotg;

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
};

/// The mail screen: the oldest mail with its gift, which it marks read; claiming or closing completes the mail and
/// does what its kind asks: an order recovery pays its items, a save archive rewrites the progress and the goods and
/// restarts the game.
class EmailUIForm : public app::BaseUIForm {
public:
    static constexpr const char* kItemPool = "PreviewRewardItem";
    static constexpr float kItemScale = 0.7f;
    /// Up to this many items show as icons; more show as a gift box.
    static constexpr int kMostIcons = 3;
    static constexpr int kClaimText = 165;
    static constexpr int kAcceptText = 3601;
    static constexpr std::string_view kChangeReason = "EmailUIForm";
    static constexpr std::string_view kArchiveReason = "ModifyArchive";

    /// What follows a save archive: the boot's soft restart and the loading screen, unless a test stands in.
    using Restart = std::function<void()>;
    static void SetRestart(Restart restart);

    void InitEmail(const EmailServices::Entry& emailDetails);
    /// Completes the mail; `fromClose` is the close button, which leaves the screen even when that fails.
    void HandleEmailAndCloseUIForm(bool fromClose);
    void OnGiftBoxClick();
    void FFF();
    void OrderRecover();
    void Archive();
    void SetPlayerLevel(int playerLevel);
    void ShowRewardItemLessThan3(const std::string& TakePrefabStr, float Scale, int unitEnum);

    /// The back key and the mask leave this screen alone; only its buttons close it.
    void OnClose() override {}

    const EmailServices::Entry& ShownEmail() const { return theEmailDetails; }
    const std::vector<engine::Ref<engine::Node>>& ItemViews() const { return itemViews; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("claimButton", claimButton);
        field("claimButtonText", claimButtonText);
        field("giftBoxButton", giftBoxButton);
        field("closeButton", closeButton);
        field("contentText", contentText);
        field("titleText", titleText);
        field("giftDisplayRoot1", giftDisplayRoot1);
        field("giftDisplayRoot2", giftDisplayRoot2);
        field("giftDisplayPopupPoint", giftDisplayPopupPoint);
    }

    engine::Ref<engine::Node> claimButton;
    engine::Ref<app::Lauguage> claimButtonText;
    engine::Ref<engine::Node> giftBoxButton;
    engine::Ref<engine::Node> closeButton;
    engine::Ref<engine::Text> contentText, titleText;
    engine::Ref<engine::Node> giftDisplayRoot1, giftDisplayRoot2, giftDisplayPopupPoint;

protected:
    void OnCreate() override;

private:
    void ReturnItemViews();
    void ApplyItemInfo(const app::json::Json& value);

    app::GiftContent giftItemTypeDict;
    EmailServices::Entry theEmailDetails;
    std::vector<engine::Ref<engine::Node>> itemViews;
};

}  // namespace meta::online
