/*
 * Declares the popup that holds a team's settings while they are being edited. Init loads them,
 * the button handlers change them in place, and CreateTeam gathers them for the request, so
 * nothing reaches the server before that last step.
 */
#pragma once

#include <string>

#include "app/core/message_center.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/teams/screens/team_look.h"
#include "sdk/replies.h"

namespace meta::teams {

/// The leader's edit of the team: logo, description, type and minimum joining level. The name stays.
class TeamEditUIForm : public app::BaseUIForm {
public:
    // May be called again on an open form: it overwrites the edited values with those of the given
    // team.
    void Init(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo);
    void OnClose() override;
    TeamTypeEnum ChosenType() const { return _teamTypeEnum; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_CreateTeamLogoImage", _CreateTeamLogoImage);
        field("_CreateTeamLogoBtn", _CreateTeamLogoBtn);
        field("_CreateTeamName", _CreateTeamName);
        field("_CreateDescription", _CreateDescription);
        field("_CreateLevelLeftBtn", _CreateLevelLeftBtn);
        field("_CreateLevelRightBtn", _CreateLevelRightBtn);
        field("_CreateLevel", _CreateLevel);
        field("_CreateTeamBtn", _CreateTeamBtn);
        field("_Close", _Close);
        field("_CreateTeamTypeLeftBtn", _CreateTeamTypeLeftBtn);
        field("_CreateTeamTypeRightBtn", _CreateTeamTypeRightBtn);
        field("_CreateTeamType", _CreateTeamType);
    }

    // Also stores the choice: SelectBadge draws the logo here and saving reads it back from the
    // image.
    engine::Ref<engine::Image> _CreateTeamLogoImage;
    engine::Ref<engine::Node> _CreateTeamLogoBtn;
    engine::Ref<engine::Text> _CreateTeamName;
    engine::Ref<engine::InputField> _CreateDescription;
    engine::Ref<engine::Node> _CreateLevelLeftBtn, _CreateLevelRightBtn;
    // The level has no number member, so the arrows and the saving both work on this label.
    engine::Ref<engine::Text> _CreateLevel;
    engine::Ref<engine::Node> _CreateTeamBtn, _Close;
    engine::Ref<engine::Node> _CreateTeamTypeLeftBtn, _CreateTeamTypeRightBtn;
    engine::Ref<engine::Text> _CreateTeamType;

protected:
    void OnFirstFrame() override;

private:
    void SelectBadge(const app::Payload& payload);
    void DescriptionOnValueChanged(const std::string& value);
    void LevelDown();
    void LevelUp();
    void TypeClick();
    void CreateTeam();

    // OPEN stands only until Init puts in the team's own type.
    TeamTypeEnum _teamTypeEnum = TeamTypeEnum::OPEN;
    // Set by the first Init and never reset.
    bool listening = false;
};

}  // namespace meta::teams
