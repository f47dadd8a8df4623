#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/language/lauguage.h"
#include "app/ui/base_ui_form.h"

namespace app {

/// The general confirmation popup: a title, a message and up to three coloured buttons, each with its own callback.
///
///     const auto confirm = UIMgr::GetInstance()->ShowUIForms<ConfirmUIForm>();
///     confirm->SetInfo(228, 229, true, nullptr, "");
///     confirm->SetGreenButton(230, [] { SignOut(); });
///     confirm->SetRedButton(231, nullptr);
class ConfirmUIForm : public BaseUIForm {
public:
    using Callback = std::function<void()>;

    /// Text ids of the title and the message, whether the mask and the back key close the dialog, a callback for
    /// its closing, and what the message's "{0}" receives, which the message shows without reading mark-up in it.
    /// Called first, after the opening.
    void SetInfo(int title, int info, bool onClickMaskClose, Callback onClose, const std::string& infoStr);
    void SetGreenButton(int languageID, Callback callBack) { SetButton(_GreenButton, _GreenButtonText, languageID, std::move(callBack)); }
    void SetRedButton(int languageID, Callback callBack) { SetButton(_RedButton, _RedButtonText, languageID, std::move(callBack)); }
    void SetBlueButton(int languageID, Callback callBack) { SetButton(_BlueButton, _BlueButtonText, languageID, std::move(callBack)); }
    /// Runs the close callbacks, closes the dialog and moves the home screen's popup queue on, whoever opened it.
    void Close();

    void Display() override;
    /// The mask and the back key: closes only when the opener allowed it.
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_GreenButton", _GreenButton);
        field("_RedButton", _RedButton);
        field("_BlueButton", _BlueButton);
        field("_GreenButtonText", _GreenButtonText);
        field("_RedButtonText", _RedButtonText);
        field("_BlueButtonText", _BlueButtonText);
        field("_Title", _Title);
        field("_Info", _Info);
    }

    /// A lone button is large; two or three share the row at a smaller size.
    static constexpr engine::Vec2 kSingleButtonSize{350, 165};
    static constexpr engine::Vec2 kSharedButtonSize{250, 114};

private:
    void SetButton(engine::Ref<engine::Node> button, engine::Ref<Lauguage> label, int languageID, Callback callBack);
    /// Sizes the buttons of this opening and lines them up under the message.
    void LayOutButtons();

    engine::Ref<engine::Node> _GreenButton, _RedButton, _BlueButton;
    engine::Ref<Lauguage> _GreenButtonText, _RedButtonText, _BlueButtonText;
    engine::Ref<Lauguage> _Title, _Info;
    std::vector<Callback> onCloseCallback;
    std::vector<engine::Ref<engine::Node>> _ButtonList;
    bool _OnClickMaskClose = true;
};

}  // namespace app
