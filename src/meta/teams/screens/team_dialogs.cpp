/*
 * Implements three team popups: the bubble that removes a member, the dialog for switching teams,
 * and a configurable confirmation. The first two send their request through TeamServices behind
 * the global loading form, which their reply handlers close before they look at the result;
 * success is announced by a message, so other screens need no direct link to these forms. The
 * confirmation sends no request: it collects callbacks, runs them when it closes and then lets the
 * next popup come up.
 */
#include "meta/teams/screens/team_dialogs.h"

#include "app/core/service_mgr.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "meta/teams/screens/team_look.h"
#include "meta/teams/team_services.h"

namespace meta::teams {

ENGINE_COMPONENT(KickOutUIForm);
ENGINE_COMPONENT(ChangingClubsUIForm);
ENGINE_COMPONENT(TeamConfirmUIForm);

using namespace team_look;

namespace {

constexpr int kKickTitle = 865;
constexpr int kKickText = 866;
constexpr int kKickButton = 867;
constexpr int kKickCancel = 868;
constexpr std::string_view kDialogInfoInitMessage = "Message_Update_Team_Info_Init";
constexpr std::string_view kSwitchEntry = "Leaderboard";

void DialogTeam(const engine::Ref<engine::Image>& image, const engine::Ref<engine::Text>& name,
                const sdk::Team& team) {
    ShowLogo(image, team.logo.value_or(""));
    ShowLiteral(name, team.name.value_or(""));
}

}  // namespace

// ---- the kick bubble ----

void KickOutUIForm::Init(int level, const std::string& str, const std::string& name,
                         engine::Ref<engine::Node> transform) {
    _level = level;
    md5UserId = str;
    nickname = name;
    if (_Dialoguebg && transform) {
        const engine::Vec2 p = app::CoordinateTransformation::CalPositionAt(*transform, *GetNode());
        // Below the name is tried first: an anchor at (300, 400) puts the bubble at (200, 350).
        _Dialoguebg->SetLocalPosition({p.x + kBelow.x, p.y + kBelow.y, 0});
        app::SetShown(_Dialogue2, true);
        app::SetShown(_Dialogue, false);
        // The check measures the bubble where it now stands, so it has to follow the placement. A
        // deviation in either direction moves the bubble above the name, in the example to (200,
        // 600), and swaps the two backgrounds; ShowsAbove reads its answer from that swap.
        if (app::CoordinateTransformation::DeviationOutViewVertical(*_Dialoguebg, *GetNode(), {0, 0}) != 0) {
            _Dialoguebg->SetLocalPosition({p.x + kAbove.x, p.y + kAbove.y, 0});
            app::SetShown(_Dialogue2, false);
            app::SetShown(_Dialogue, true);
        }
    }
    RigisterButtonObjectEvent(GetNode(), app::HandleAs(this, "Beside", [this](auto) { OnClose(); }));
    RigisterButtonObjectEvent(_Btn, app::HandleAs(this, "Kick", [this](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  // The bubble closes before the confirmation opens, so the two
                                  // are not left on top of each other.
                                  OnClose();
                                  const auto confirm = app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>();
                                  if (!confirm) return;
                                  // The confirmation can outlast the bubble, so its button checks
                                  // this reference before it calls Kick.
                                  const engine::Ref<KickOutUIForm> self = this;
                                  confirm->SetInfo(kKickTitle, kKickText, true, {}, nickname);
                                  confirm->SetBlueButton(kKickButton, [self] {
                                      if (self) self->Kick();
                                  });
                                  confirm->SetRedButton(kKickCancel, {});
                              }));
}

void KickOutUIForm::OnClose() { CloseUIForm(nullptr); }

void KickOutUIForm::Kick() {
    app::GlobalLoadingUIForm::Show();
    // The reply handler works with this copy of the id and does not touch the form, which was
    // closed before the confirmation appeared.
    const std::string member = md5UserId;
    app::GetService<TeamServices>()->TeamKickMember(_level, member, [member](bool success) {
        app::GlobalLoadingUIForm::Close();
        if (!success) return Toast(kRequestFailedText);
        // The member leaves the local team data before the message goes out, so listeners that
        // read the service find the removal already made.
        app::GetService<TeamServices>()->Remove(member);
        app::MessageCenter::SendMessage(kDialogInfoInitMessage);
    });
}

// ---- the switch dialog ----

void ChangingClubsUIForm::Init(const sdk::Res_TeamQueryInfo& res_TeamQueryInfo, std::function<void()> action) {
    auto* service = app::GetService<TeamServices>();
    if (const auto& mine = service->GetMyTeam()) DialogTeam(_TeamImage1, _TeamName1, *mine);
    DialogTeam(_TeamImage2, _TeamName2, res_TeamQueryInfo.team);
    const auto close = [this](auto) {
        app::ui_links::PlayUISound("UI_Btn");
        OnClose();
    };
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "Close", close));
    RigisterButtonObjectEvent(_No, app::HandleAs(this, "No", close));
    // Copied out because the handler runs long after Init returns, when the caller's reply may no
    // longer exist.
    const std::string teamId = res_TeamQueryInfo.team.id.value_or("");
    RigisterButtonObjectEvent(_Yes, app::HandleAs(this, "Yes", [this, teamId, action](auto) {
                                  app::ui_links::PlayUISound("UI_Btn");
                                  app::GlobalLoadingUIForm::Show();
                                  const engine::Ref<ChangingClubsUIForm> self = this;
                                  app::GetService<TeamServices>()->TeamJoin(
                                      std::string(kSwitchEntry), teamId,
                                      [self, action](const std::optional<sdk::Res_TeamJoin>& reply) {
                                          app::GlobalLoadingUIForm::Close();
                                          if (!reply) return;
                                          if (reply->code == sdk::Constants::code_200) {
                                              // The action runs before the join message. Neither
                                              // depends on the dialog still being there; only the
                                              // closing below does.
                                              if (action) action();
                                              app::MessageCenter::SendMessage(TeamServices::kJoinMessage);
                                          } else if (reply->code == kClosedCode) {
                                              Toast(kTeamClosedText);
                                          } else if (reply->code == kFullCode) {
                                              Toast(kTeamFullText);
                                          } else {
                                              Toast(kRequestFailedText);
                                          }
                                          // Reached for each reply code, refusals included, so
                                          // another try means opening the dialog again.
                                          if (self) self->OnClose();
                                      });
                              }));
}

void ChangingClubsUIForm::OnClose() { CloseUIForm(nullptr); }

// ---- the team confirm dialog ----

void TeamConfirmUIForm::Display() {
    // Each showing starts without buttons, and SetButton brings back the ones in use. A button
    // that is set before Display would be hidden again here.
    for (const auto& button : {_GreenButton, _RedButton, _BlueButton}) app::SetShown(button, false);
    BaseUIForm::Display();
}

void TeamConfirmUIForm::SetInfo(int title, int info, int prompt, Callback onClose, const std::string& infoStr) {
    // Close callbacks add up: a second SetInfo before closing keeps the first callback, and
    // OnClose runs both in the order they were added.
    if (onClose) onCloseCallback.push_back(std::move(onClose));
    if (_Title) _Title->SetLauguageID(title);
    if (_Prompt) _Prompt->SetLauguageID(prompt);
    if (_Info) {
        _Info->SetLauguageID(info);
        // The text that the language id has just put in place serves as the pattern for infoStr,
        // so this step must come after SetLauguageID.
        if (const auto text = _Info->GetNode()->GetComponent<engine::Text>())
            text->text = app::FormatText(text->text, infoStr);
    }
}

void TeamConfirmUIForm::SetButton(int languageID, Callback callBack, engine::Ref<engine::Node> button,
                                  engine::Ref<app::Lauguage> lauguage) {
    if (!button) return;
    button->SetActive(true);
    if (lauguage) lauguage->SetLauguageID(languageID);
    if (button == _RedButton) onRedButtonCallback = callBack;
    if (button == _BlueButton) onBlueButtonCallback = callBack;
    // The handler holds its own copy of the callback, so the clearing in OnClose cannot take it
    // away. A tap runs the button's callback first, then the close callbacks, and then moves on to
    // the next popup.
    app::BaseItem::RigisterButtonObjectEvent2(button, app::HandleAs(this, "TeamConfirmButton", [this, callBack](auto) {
                                                  app::ui_links::PlayUISound("UI_Btn");
                                                  if (callBack) callBack();
                                                  OnClose();
                                              }));
}

void TeamConfirmUIForm::OnClose() {
    for (const auto& button : {_GreenButton, _RedButton, _BlueButton}) RemoveButtonObjectEvent(button);
    // Taken first, so that a callback that opens the dialog again starts clean.
    const std::vector<Callback> callbacks = std::move(onCloseCallback);
    onCloseCallback.clear();
    onGrennButtonCallback = {};
    onRedButtonCallback = {};
    onBlueButtonCallback = {};
    for (const Callback& callback : callbacks)
        if (callback) callback();
    CloseUIForm(nullptr);
    // Comes last, so the next popup appears only after the callbacks have run and this form has
    // been told to close.
    app::ui_links::NextPopUp();
}

}  // namespace meta::teams
