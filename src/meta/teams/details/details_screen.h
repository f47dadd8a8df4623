#pragma once

#include <string>
#include <string_view>

#include "app/core/service_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "meta/teams/team_services.h"

// What the team details screens and chat rows share: the toasts, the busy overlay and the sounds.
namespace meta::teams::details {

inline constexpr std::string_view kButtonSound = "UI_Btn";
/// The toast of any failed team request.
inline constexpr int kRequestFailedText = 823;

inline void Toast(int id, const std::string& argument = "") {
    if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>()) toast->Init(id, argument);
}

inline void ButtonSound() {
    app::ui_links::PlayUISound(kButtonSound);
}

/// Covers a request with the counted busy overlay until `Release`.
inline void Hold() {
    app::GlobalLoadingUIForm::Show();
}
inline void Release() {
    app::GlobalLoadingUIForm::Close();
}

inline TeamServices* Team() {
    return app::GetService<TeamServices>();
}

}  // namespace meta::teams::details
