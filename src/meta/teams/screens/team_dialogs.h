#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/language/lauguage.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "sdk/replies.h"

namespace meta::teams {

/// The leader's bubble beside a member's name, with the one button that removes the member after a confirmation.
class KickOutUIForm : public app::BaseUIForm {
public:
    /// Where the bubble sits from the name: below it, or above it when below would leave the screen.
    static constexpr engine::Vec2 kBelow{-100, -50};
    static constexpr engine::Vec2 kAbove{-100, 200};

    void Init(int level, const std::string& str, const std::string& name, engine::Ref<engine::Node> transform);
    void OnClose() override;
    bool ShowsAbove() const { return _Dialogue && _Dialogue->ActiveSelf(); }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Btn", _Btn);
        field("_BG", _BG);
        field("_Dialoguebg", _Dialoguebg);
        field("_Dialogue", _Dialogue);
        field("_Dialogue2", _Dialogue2);
    }

    engine::Ref<engine::Node> _Btn, _BG, _Dialoguebg, _Dialogue, _Dialogue2;

private:
    void Kick();

    int _level = 0;
    std::string md5UserId;
    std::string nickname;
};

/// Moving from the player's team to another: both teams side by side, and Yes joins the other.
class ChangingClubsUIForm : public app::BaseUIForm {
public:
    static constexpr int kClosedCode = 1008;
    static constexpr int kFullCode = 1006;

    void Init(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo, std::function<void()> action);
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Yes", _Yes);
        field("_No", _No);
        field("_TeamName1", _TeamName1);
        field("_TeamName2", _TeamName2);
        field("_TeamImage1", _TeamImage1);
        field("_TeamImage2", _TeamImage2);
    }

    engine::Ref<engine::Node> _Close, _Yes, _No;
    engine::Ref<engine::Text> _TeamName1, _TeamName2;
    engine::Ref<engine::Image> _TeamImage1, _TeamImage2;
};

/// A confirmation with a title, a text, a warning line and up to three buttons; closing it lets the home screen's
/// popup queue go on.
class TeamConfirmUIForm : public app::BaseUIForm {
public:
    using Callback = std::function<void()>;

    void SetInfo(int title, int info, int prompt, Callback onClose, const std::string& infoStr);
    void SetRedButton(int languageID, Callback callBack) { SetButton(languageID, std::move(callBack), _RedButton, _RedButtonText); }
    void SetBlueButton(int languageID, Callback callBack) { SetButton(languageID, std::move(callBack), _BlueButton, _BlueButtonText); }
    void SetButton(int languageID, Callback callBack, engine::Ref<engine::Node> button,
                   engine::Ref<app::Lauguage> lauguage);

    void Display() override;
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_GreenButton", _GreenButton);
        field("_RedButton", _RedButton);
        field("_GreenButtonText", _GreenButtonText);
        field("_RedButtonText", _RedButtonText);
        field("_BlueButton", _BlueButton);
        field("_BlueButtonText", _BlueButtonText);
        field("_Title", _Title);
        field("_Info", _Info);
        field("_Prompt", _Prompt);
    }

    engine::Ref<engine::Node> _GreenButton, _RedButton, _BlueButton;
    engine::Ref<app::Lauguage> _GreenButtonText, _RedButtonText, _BlueButtonText;
    engine::Ref<app::Lauguage> _Title, _Info, _Prompt;

private:
    Callback onGrennButtonCallback, onRedButtonCallback, onBlueButtonCallback;
    std::vector<Callback> onCloseCallback;
};

}  // namespace meta::teams
