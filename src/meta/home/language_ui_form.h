#pragma once

#include "app/core/language/language_mgr.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/base/containers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace meta::home {

/// One language of the language form: its name in its own words, blue while it is the language chosen.
class LanguageBtn : public app::BaseItem {
public:
    /// The rim of the label on the chosen language's blue, and on the others' red.
    static constexpr engine::Color kChosenOutline{46 / 255.0f, 105 / 255.0f, 194 / 255.0f, 1};
    static constexpr engine::Color kOtherOutline{175 / 255.0f, 63 / 255.0f, 90 / 255.0f, 1};

    /// Shows the button as chosen when `lauguageType` is its own.
    void ShowBtn(app::LanguageType lauguageType);
    app::LanguageType Type() const { return _lauguageType; }

    void Fields(auto& field) {
        field("_lauguageType", _lauguageType);
        field("_Outline", _Outline);
        field("_red", _red);
        field("_blue", _blue);
    }

protected:
    void OnEnable() override;

private:
    void Choose();

    app::LanguageType _lauguageType = app::LanguageType::EN;
    /// The label whose rim takes the colour.
    engine::Ref<engine::Text> _Outline;
    engine::Sprite _red, _blue;
    bool bound = false;
};

/// The language form: a button for each of the eleven languages; a press switches every text at once and leaves the
/// form open.
class LanguageUIForm : public app::BaseUIForm {
public:
    void Display() override;
    void OnClose() override;

    const engine::List<engine::Ref<LanguageBtn>>& Buttons() const { return _BtnList; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BtnList", _BtnList);
        field("_close", _close);
    }

protected:
    void OnCreate() override;

private:
    engine::List<engine::Ref<LanguageBtn>> _BtnList;
    engine::Ref<engine::Node> _close;
};

}  // namespace meta::home
