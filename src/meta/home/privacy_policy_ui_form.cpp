/*
 * Wires the consent popup's two links and its accept button to their handlers when the form is
 * created. Accepting records the consent, closes the form and then moves the home screen's popup
 * queue on.
 */
#include "meta/home/privacy_policy_ui_form.h"

#include "app/core/sdk_utils.h"
#include "app/ui/peer_links.h"
#include "meta/home/settings_ui_form.h"

namespace meta::home {

ENGINE_COMPONENT(PrivacyPolicyUIForm);

void PrivacyPolicyUIForm::OnCreate() {
    SettingsUIForm::CreateLink(_TermsOfService, app::Handle(this, &PrivacyPolicyUIForm::TermsOfServiceClicked));
    SettingsUIForm::CreateLink(_PrivacyPolicy, app::Handle(this, &PrivacyPolicyUIForm::PrivacyPolicyClicked));
    RigisterButtonObjectEvent(_Accept, app::Handle(this, &PrivacyPolicyUIForm::Accept));
}

void PrivacyPolicyUIForm::TermsOfServiceClicked() { OpenLink(app::PrivacyPolicy::TermsOfServiceUrl); }

void PrivacyPolicyUIForm::PrivacyPolicyClicked() { OpenLink(app::PrivacyPolicy::PrivacyPolicyUrl); }

void PrivacyPolicyUIForm::Accept() {
    app::ui_links::PlayUISound("UI_Btn");
    app::PrivacyPolicy::Agree();
    CloseUIForm(nullptr);
    // The queue takes one popup at a time, so the popups behind this one wait for this call.
    app::ui_links::NextPopUp();
}

}  // namespace meta::home
