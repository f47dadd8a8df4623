#include "app/ui/dialogs/confirm_ui_form.h"

#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(ConfirmUIForm);

namespace {

/// The label inside a button keeps this margin from the button's edges, as `_form_button` lays it.
constexpr engine::Vec2 kLabelMargin{56, 34};
constexpr float kButtonGap = 24;

void Resize(engine::Node& button, engine::Vec2 size) {
    if (const auto rect = button.GetComponent<engine::RectTransform>()) rect->SetSizeDelta(size);
    if (const auto label = button.Find("label"))
        if (const auto rect = label->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(size - kLabelMargin);
}

}  // namespace

void ConfirmUIForm::Display() {
    BaseUIForm::Display();
    // A dialog closed unanswered, with every other form, leaves its close callbacks behind: they are not this
    // opening's.
    onCloseCallback.clear();
    for (const auto& button : {_GreenButton, _RedButton, _BlueButton})
        if (button) button->SetActive(false);
}

void ConfirmUIForm::SetInfo(int title, int info, bool onClickMaskClose, Callback onClose, const std::string& infoStr) {
    _ButtonList.clear();
    _OnClickMaskClose = onClickMaskClose;
    if (onClose) onCloseCallback.push_back(std::move(onClose));
    if (_Title) _Title->SetLauguageID(title);
    if (_Info) {
        _Info->SetLauguageID(info);
        if (const auto text = _Info->GetNode()->GetComponent<engine::Text>()) {
            // What "{0}" receives may be another player's name, shown as it was typed; the dialog's own texts hold
            // no mark-up.
            text->richText = infoStr.empty();
            text->text = FormatText(text->text, infoStr);
        }
    }
}

void ConfirmUIForm::SetButton(engine::Ref<engine::Node> button, engine::Ref<Lauguage> label, int languageID,
                              Callback callBack) {
    if (!button) return;
    button->SetActive(true);
    if (label) label->SetLauguageID(languageID);
    // Bound anew at every opening, so that a click runs only the callback of the opening that shows it.
    RigisterButtonObjectEvent(button, HandleAs(this, "ConfirmButton", [this, callBack](engine::Ref<engine::Node>) {
                                  ui_links::PlayUISound("UI_Btn");
                                  if (callBack) callBack();
                                  Close();
                              }));
    if (std::ranges::find(_ButtonList, button) == _ButtonList.end()) _ButtonList.push_back(button);
    LayOutButtons();
}

void ConfirmUIForm::LayOutButtons() {
    const engine::Vec2 size = _ButtonList.size() > 1 ? kSharedButtonSize : kSingleButtonSize;
    // Two share a row; a third goes under them, so that three fit the panel on the narrowest phone.
    constexpr std::size_t kPerRow = 2;
    const std::size_t count = _ButtonList.size();
    for (std::size_t index = 0; index < count; ++index) {
        engine::Node& button = *_ButtonList[index];
        Resize(button, size);
        const std::size_t row = index / kPerRow;
        const std::size_t inRow = std::min(kPerRow, count - row * kPerRow);
        const float column = static_cast<float>(index % kPerRow) - (static_cast<float>(inRow) - 1) / 2;
        const float x = column * (size.x + kButtonGap);
        const float y = -static_cast<float>(row) * (size.y + kButtonGap);
        button.SetLocalPosition({x, y, 0});
    }
}

void ConfirmUIForm::Close() {
    _ButtonList.clear();
    // Taken first, so that a callback that opens the dialog again starts with a clean list.
    const std::vector<Callback> callbacks = std::move(onCloseCallback);
    onCloseCallback.clear();
    for (const Callback& callback : callbacks)
        if (callback) callback();
    CloseUIForm(nullptr);
    ui_links::NextPopUp();
}

void ConfirmUIForm::OnClose() {
    if (_OnClickMaskClose) Close();
}

}  // namespace app
