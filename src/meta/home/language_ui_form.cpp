/*
 * Turns a press on a language button into a saved choice and a language switch, and keeps the
 * buttons painted to match. A press saves the button's language and then passes it to the language
 * manager. The bound buttons listen for the update message and repaint from the saved choice,
 * while Display paints the whole list each time the form opens.
 */
#include "meta/home/language_ui_form.h"

#include "app/core/data_mgr.h"
#include "app/ui/peer_links.h"

namespace meta::home {

ENGINE_COMPONENT(LanguageBtn);
ENGINE_COMPONENT(LanguageUIForm);

namespace {

/// The saved choice; before any, the language that the game speaks, which follows the device.
app::LanguageType SavedLanguage() {
    return app::SavedLanguageChoice().value_or(app::LanguageMgr::GetInstance().GetCrrLanguage());
}

}  // namespace

void LanguageBtn::OnEnable() {
    // A button can be enabled many times, so the flag keeps the click and the listener from being
    // bound again.
    if (bound) return;
    bound = true;
    RigisterButtonObjectEvent(GetNode(), app::Handle(this, &LanguageBtn::Choose));
    ReceiveMessage(app::kUpdateLanguageMessage,
                   app::ListenAs(this, "Update_Lauguage", [this](const app::Payload&) { ShowBtn(SavedLanguage()); }));
}

void LanguageBtn::Choose() {
    app::ui_links::PlayUISound("UI_Btn");
    // Saved before the language manager is told, because the listener in OnEnable ignores its
    // payload and reads the saved choice.
    app::DataMgr::SaveObjectData<int>(app::kLanguageTypeKey, static_cast<int>(_lauguageType));
    app::LanguageMgr::GetInstance().UpdateLauguageCache(_lauguageType);
}

void LanguageBtn::ShowBtn(app::LanguageType lauguageType) {
    const bool chosen = lauguageType == _lauguageType;
    if (const auto background = GetNode()->GetComponent<engine::Image>()) background->sprite = chosen ? _blue : _red;
    if (_Outline) _Outline->outlineColor = chosen ? kChosenOutline : kOtherOutline;
}

void LanguageUIForm::OnCreate() {
    RigisterButtonObjectEvent(_close, app::Handle(this, &LanguageUIForm::OnClose));
}

void LanguageUIForm::Display() {
    BaseUIForm::Display();
    const app::LanguageType saved = SavedLanguage();
    for (const auto& button : _BtnList)
        if (button) button->ShowBtn(saved);
}

void LanguageUIForm::OnClose() {
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

}  // namespace meta::home
