#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/ui/base_ui_form.h"
#include "engine/ui/controls.h"

namespace meta::teams {

/// Asks for the nickname that teams show: forced before the first team, optional from the settings.
class EnterNameUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kModifiedKey = "Data_Has_The_Name_Been_Modified";
    static constexpr std::string_view kNickNameKey = "UserNickName";

    void Init(bool isForce, std::function<void()> action);
    /// The back key and a click beside the popup: closes it unless it is forced.
    void OnClose() override;
    bool IsForce() const { return _IsForce; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Btn", _Btn);
        field("_Close", _Close);
        field("_InputField", _InputField);
    }

    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Node> _Close;
    engine::Ref<engine::InputField> _InputField;

protected:
    void OnFirstFrame() override;

private:
    void SearchTeamOnValueChanged(const std::string& value);
    void Confirm();

    std::function<void()> _Action;
    bool _Modified = false;
    bool _IsForce = false;
};

/// Opens the nickname popup; the team service and the settings ask through this.
void OpenEnterName(bool isForce, std::function<void()> action);

}  // namespace meta::teams
