#pragma once

#include <functional>

#include "app/core/language/lauguage.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/image.h"

namespace app {

/// Tells the player that no advert video is ready. The advert service opens it and calls `ADFail` at once.
class FailUIForm : public BaseUIForm {
public:
    /// Sets the popup up; `action` (may be null) runs when it closes, however it is closed.
    void ADFail(std::function<void()> action);
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_TryAgain", _TryAgain);
        field("_Image", _Image);
        field("_TileText", _TileText);
        field("_Text", _Text);
        field("_BtnText", _BtnText);
    }

    static constexpr int kTitleText = 1811;
    static constexpr int kMessageText = 1812;
    /// Five digits: the button's text has its own row, apart from 1813.
    static constexpr int kButtonText = 18113;
    static constexpr const char* kPicture = "Texture/FreeAdvertising/CT_ad";

protected:
    void OnCreate() override;

private:
    void Press();

    engine::Ref<engine::Node> _Close, _TryAgain;
    engine::Ref<engine::Image> _Image;
    engine::Ref<Lauguage> _TileText, _Text, _BtnText;
    std::function<void()> _Action;
};

}  // namespace app
