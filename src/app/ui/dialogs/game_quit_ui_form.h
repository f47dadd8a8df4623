#pragma once

#include "app/ui/base_ui_form.h"

namespace app {

/// Asks whether to leave the game; the home screen opens it on the back key.
class GameQuitUIForm : public BaseUIForm {
public:
    void Display() override;
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Play", _Play);
        field("_Close", _Close);
        field("_Panel", _Panel);
        field("_Common", _Common);
        field("_Title", _Title);
    }

private:
    void Quit();

    /// The quit button, and the one that stays.
    engine::Ref<engine::Node> _Play, _Close;
    /// The template's own parts, which the code leaves alone.
    engine::Ref<engine::Node> _Panel, _Common, _Title;
};

}  // namespace app
