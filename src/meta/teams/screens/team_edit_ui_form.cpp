/*
 * Fills the edit popup from a team reply, lets the player change the values and sends them
 * together as one TeamEdit request. Logo, description and level live in their controls and are
 * read back from there on saving, while the type is kept in a member beside its label. The badge
 * picker answers by message, not by a direct call. A successful edit announces itself by another
 * message and closes the popup.
 */
#include "meta/teams/screens/team_edit_ui_form.h"

#include "app/core/service_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "meta/teams/screens/select_badge_ui_form.h"
#include "meta/teams/team_services.h"

namespace meta::teams {

ENGINE_COMPONENT(TeamEditUIForm);

using namespace team_look;

namespace {
constexpr std::string_view kEditBadgeMessage = "Message_Update_Team_Select_Badge";
constexpr std::string_view kEditInfoInitMessage = "Message_Update_Team_Info_Init";
}  // namespace

void TeamEditUIForm::Init(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo) {
    const sdk::Team& team = res_TeamQueryInfo.team;
    ShowLogo(_CreateTeamLogoImage, team.logo.value_or(""));
    ShowLiteral(_CreateTeamName, team.name.value_or(""));
    if (_CreateDescription) {
        // Tags in a description then show as the characters they are and do not format the text.
        if (const auto label = _CreateDescription->GetNode()->GetComponentInChildren<engine::Text>())
            label->richText = false;
        // Set without notice, so the stored description does not go through the typing handler.
        _CreateDescription->SetTextWithoutNotify(team.description.value_or(""));
    }
    if (_CreateLevel) _CreateLevel->text = std::to_string(team.minJoinLevel);
    _teamTypeEnum = TypeOfStatus(team.status);
    ShowType(_CreateTeamType, _teamTypeEnum);
    // Init can run again on the same form; the flag keeps it from registering the badge listener a
    // second time.
    if (!listening) {
        listening = true;
        ReceiveMessage(kEditBadgeMessage, app::Listen(this, &TeamEditUIForm::SelectBadge));
    }
}

void TeamEditUIForm::OnClose() { CloseUIForm(nullptr); }

void TeamEditUIForm::OnFirstFrame() {
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "Close", [this](auto) { OnClose(); }));
    RigisterButtonObjectEvent(_CreateTeamLogoBtn, app::HandleAs(this, "Logo", [](auto) {
                                  if (const auto picker = app::UIMgr::GetInstance()->ShowUIForms<SelectBadgeUIForm>())
                                      picker->Init();
                              }));
    // Both arrows share one handler, since the type is flipped and the direction makes no
    // difference.
    RigisterButtonObjectEvent(_CreateTeamTypeLeftBtn, app::Handle(this, &TeamEditUIForm::TypeClick));
    RigisterButtonObjectEvent(_CreateTeamTypeRightBtn, app::Handle(this, &TeamEditUIForm::TypeClick));
    RigisterButtonObjectEvent(_CreateLevelLeftBtn, app::Handle(this, &TeamEditUIForm::LevelDown));
    RigisterButtonObjectEvent(_CreateLevelRightBtn, app::Handle(this, &TeamEditUIForm::LevelUp));
    RigisterButtonObjectEvent(_CreateTeamBtn, app::Handle(this, &TeamEditUIForm::CreateTeam));
    if (_CreateDescription)
        _CreateDescription->changed.Add(Bind([this](const std::string& value) { DescriptionOnValueChanged(value); }));
}

void TeamEditUIForm::SelectBadge(const app::Payload& payload) {
    // The pointer form of any_cast gives null for a payload of another type, so such a message is
    // ignored and does not throw.
    if (const auto* logo = std::any_cast<std::string>(&payload)) ShowLogo(_CreateTeamLogoImage, *logo);
}

void TeamEditUIForm::DescriptionOnValueChanged(const std::string& value) {
    const std::string typed = DescriptionTyped(value);
    // Writes back only a changed text; otherwise the field would keep triggering its own handler.
    if (typed != value) _CreateDescription->SetText(typed);
}

void TeamEditUIForm::LevelDown() { LowerLevel(_CreateLevel); }

void TeamEditUIForm::LevelUp() { RaiseLevel(_CreateLevel); }

void TeamEditUIForm::TypeClick() {
    _teamTypeEnum = Flipped(_teamTypeEnum);
    ShowType(_CreateTeamType, _teamTypeEnum);
}

// Despite its name, this edits the existing team.
void TeamEditUIForm::CreateTeam() {
    app::ui_links::PlayUISound("UI_Btn");
    const std::string description = _CreateDescription ? _CreateDescription->GetText() : "";
    // Checked before the loading form opens, so this early return has nothing to close.
    if (HasBannedWord(description)) return Toast(kBannedTextText);
    app::GlobalLoadingUIForm::Show();
    const engine::Ref<TeamEditUIForm> self = this;
    app::GetService<TeamServices>()->TeamEdit(
        ShownLogo(_CreateTeamLogoImage), description, LevelOf(_CreateLevel), StatusOfType(_teamTypeEnum),
        [self](const std::optional<sdk::Res_TeamEdit>& reply) {
            app::GlobalLoadingUIForm::Close();
            // A missing reply is a failed edit too: the popup stays with its values.
            if (!reply || reply->code != sdk::Constants::code_200) return Toast(kRequestFailedText);
            // Sent even if the popup has gone in the meantime; the reference is needed only for
            // closing it.
            app::MessageCenter::SendMessage(kEditInfoInitMessage);
            if (self) self->OnClose();
        });
}

}  // namespace meta::teams
