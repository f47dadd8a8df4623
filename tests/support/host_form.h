#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"

/// Defines a normal form named `name`, whose component `host` holds `children` (YAML, each child indented by four
/// spaces), and lets the form manager find it by its name: a part of a screen shown on its own in a test.
inline void DefineHostForm(const std::string& name, std::string_view host, std::string_view children) {
    engine::Templates::Define(fmt::format("{}:\n  extends: _ui_form\n  {}: {{uiType: {{UIForms_Type: Normal}}}}\n"
                                          "  children:\n{}\n",
                                          name, host, children),
                              fmt::format("{}.yaml", name));
    app::UIMgr::GetInstance()->AddFormPath(name, name);
}

/// The same, shown at once.
inline engine::Ref<app::BaseUIForm> ShowHostForm(const std::string& name, std::string_view host,
                                                 std::string_view children) {
    DefineHostForm(name, host, children);
    return app::UIMgr::GetInstance()->ShowForm(name);
}
