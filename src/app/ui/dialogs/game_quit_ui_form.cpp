#include "app/ui/dialogs/game_quit_ui_form.h"

#include "app/ui/peer_links.h"

namespace app {

ENGINE_COMPONENT(GameQuitUIForm);

void GameQuitUIForm::Display() {
    BaseUIForm::Display();
    // Heard on top of the popup's own sound as it becomes enabled: the question asks for attention.
    ui_links::PlayUISound("UI_PopUp");
    RigisterButtonObjectEvent(_Play, Handle(this, &GameQuitUIForm::Quit));
    RigisterButtonObjectEvent(_Close, Handle(this, &GameQuitUIForm::OnClose));
}

void GameQuitUIForm::Quit() {
    ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
    ui_links::QuitApplication();
}

void GameQuitUIForm::OnClose() {
    ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

}  // namespace app
