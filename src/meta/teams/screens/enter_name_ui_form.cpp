/*
 * Runs the popup in which a player enters a nickname. OpenEnterName shows the form and passes on
 * the forced flag and a follow-up action. Input is cleaned as it changes, and the button checks
 * the length and then the banned words before the name is sent to the server. A successful save
 * updates the account and the team service first, and runs the action after that.
 */
#include "meta/teams/screens/enter_name_ui_form.h"

#include "app/core/data_mgr.h"
#include "app/core/service_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "meta/online/account.h"
#include "meta/online/server_service.h"
#include "meta/teams/screens/team_look.h"
#include "meta/teams/team_services.h"

namespace meta::teams {

ENGINE_COMPONENT(EnterNameUIForm);

using namespace team_look;

void OpenEnterName(bool isForce, std::function<void()> action) {
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<EnterNameUIForm>())
        form->Init(isForce, std::move(action));
}

void EnterNameUIForm::Init(bool isForce, std::function<void()> action) {
    _IsForce = isForce;
    _Modified = app::DataMgr::GetObjectData<bool>(kModifiedKey, false);
    _Action = std::move(action);
    if (_Close) _Close->SetActive(!isForce);
    // A forced popup has nothing to ask once the modified flag is stored, so the action runs at
    // once and the form closes.
    if (isForce && _Modified) {
        // The member is emptied before the call, so an action that is stored while this one runs
        // is not wiped afterwards.
        const auto then = std::move(_Action);
        _Action = {};
        if (then) then();
        CloseUIForm(nullptr);
    }
}

void EnterNameUIForm::OnClose() {
    if (!_IsForce) CloseUIForm(nullptr);
}

void EnterNameUIForm::OnFirstFrame() {
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "Close", [this](auto) { CloseUIForm(nullptr); }));
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &EnterNameUIForm::Confirm));
    if (_InputField)
        _InputField->changed.Add(Bind([this](const std::string& value) { SearchTeamOnValueChanged(value); }));
}

void EnterNameUIForm::SearchTeamOnValueChanged(const std::string& value) {
    const Typed typed = NameTyped(value);
    if (typed.refused) Toast(kBadCharacterText);
    // Setting it runs this handler again, until nothing more is to be cleaned.
    if (typed.text != value) _InputField->SetText(typed.text);
}

void EnterNameUIForm::Confirm() {
    app::ui_links::PlayUISound("UI_Btn");
    const std::string text = _InputField ? _InputField->GetText() : "";
    if (!TeamServices::IsEnterLength(text, TeamServices::kShortestName, TeamServices::kLongestName)) {
        Toast(kTooShortText);
        if (_InputField) _InputField->SetText("");
        return;
    }
    if (HasBannedWord(text)) {
        Toast(kBannedNameText);
        if (_InputField) _InputField->SetText("");
        return;
    }
    online::ServerService::DataDict entry;
    // Only the request carries the Base64 form; the account and the team service get the plain
    // text.
    entry[std::string(kNickNameKey)] = online::Base64Helper::Base64Encode(text);
    const engine::Ref<EnterNameUIForm> self = this;
    auto* server = app::GetService<online::ServerService>();
    const auto done = [self, text](bool success) {
        if (!self) return;
        if (!success) {
            Toast(kRequestFailedText);
            // A failed save drops the action, so what should follow a new name does not run.
            self->_Action = {};
            self->CloseUIForm(nullptr);
            return;
        }
        online::Account::SetUserNickName(text);
        if (auto* team = app::GetService<TeamServices>()) team->SetName(text);
        const auto then = std::move(self->_Action);
        self->_Action = {};
        if (then) then();
        self->CloseUIForm(nullptr);
    };
    // Without a server service the failure path runs directly, within this call.
    if (!server) return done(false);
    server->UserSaveData(entry, true, true, done);
}

}  // namespace meta::teams
