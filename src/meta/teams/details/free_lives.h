#pragma once

#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/slide_list.h"
#include "engine/ui/text.h"

namespace meta::teams {

/// The lives that team mates sent in answer to the player's requests, one mail a row, each collected on its own.
/// The lives popup opens it and calls `Init`.
class FreeLivesUIForm : public app::BaseUIForm {
public:
    void Display() override;
    /// Lists the life mails, or closes when there are none.
    void Init();
    void MessageUpdateTeamFreeLives(const app::Payload& obj);
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Content", _Content);
    }

private:
    void CloseButton();

    engine::Ref<engine::Node> _Close;
    engine::Ref<app::SlideItemBase> _Content;
    bool listening = false;
};

/// One life mail: who sent it, and the button that collects it.
class FreeLivesItem : public app::BaseSliderItem {
public:
    static constexpr int kLivesFullText = 412;
    static constexpr int kFailedText = 823;
    static constexpr std::string_view kRewardRow = "ADLife";
    static constexpr std::string_view kChangeReason = "FreeLivesItem";

    /// The content of a life mail.
    struct EmailteamGiveLifeDate {
        /// The giver's nickname, Base64.
        std::string nickname;
        void Fields(auto& field) { field("nickname", nickname); }
    };

    using app::BaseSliderItem::Init;
    void Init(int id, int mMaxIndex, int mMaxShowCount) override;

    void Fields(auto& field) {
        field("_Btn", _Btn);
        field("_Name", _Name);
        field("_Helps", _Helps);
    }

private:
    void Collect();

    engine::Ref<engine::Node> _Btn, _Name, _Helps;
    std::string mailId;
};

/// Opens the life mails for the lives popup: `FreeLivesUIForm` with its `Init`.
engine::Ref<app::BaseUIForm> OpenFreeLives();

}  // namespace meta::teams
