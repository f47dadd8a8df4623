/*
 * Fills the popup from fixed text ids and a picture, and keeps one action that runs as the popup
 * closes. Both buttons go through the same press, which ends in `OnClose`.
 */
#include "app/ui/dialogs/fail_ui_form.h"

#include "app/ui/peer_links.h"
#include "engine/ui/image.h"

namespace app {

ENGINE_COMPONENT(FailUIForm);

void FailUIForm::OnCreate() {
    RigisterButtonObjectEvent(_Close, Handle(this, &FailUIForm::Press));
    RigisterButtonObjectEvent(_TryAgain, Handle(this, &FailUIForm::Press));
}

void FailUIForm::Press() {
    ui_links::PlayUISound("UI_Btn");
    OnClose();
}

void FailUIForm::ADFail(std::function<void()> action) {
    _Action = std::move(action);
    if (_TileText) _TileText->SetLauguageID(kTitleText);
    if (_Text) _Text->SetLauguageID(kMessageText);
    if (_BtnText) _BtnText->SetLauguageID(kButtonText);
    if (_Image) _Image->sprite = ui_links::LoadSprite(kPicture);
}

void FailUIForm::OnClose() {
    // Taken first: the action may open this popup again and give it a new one.
    const std::function<void()> action = std::move(_Action);
    // A moved-from std::function holds an unspecified value, so it is emptied here; a second close
    // then finds no action to run.
    _Action = nullptr;
    if (action) action();
    CloseUIForm(nullptr);
}

}  // namespace app
