#pragma once

#include "app/ui/base_ui_form.h"

namespace meta::home {

/// The consent popup: links to the terms of use and the privacy policy, and an accept button that records the
/// player's consent and reports it to the utility plug-in.
class PrivacyPolicyUIForm : public app::BaseUIForm {
public:
    void TermsOfServiceClicked();
    void PrivacyPolicyClicked();
    void Accept();

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_TermsOfService", _TermsOfService);
        field("_PrivacyPolicy", _PrivacyPolicy);
        field("_Accept", _Accept);
    }

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::Node> _TermsOfService, _PrivacyPolicy, _Accept;
};

}  // namespace meta::home
