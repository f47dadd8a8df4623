#pragma once

#include "app/ui/base_ui_form.h"
#include "engine/host/input.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer.h"

/// A screen of the home tests, holding whatever a test's template puts in it: the settings page, the controls that a
/// guide points at, a map page.
class HomeHostForm : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

namespace home_session {

inline void Step(int frames = 1) {
    for (int frame = 0; frame < frames; ++frame) engine::World::Step();
}

/// A finger's tap in the middle of a control.
inline void Tap(const engine::Node& node) {
    const engine::Vec2 at = engine::Pointer::ScreenRect(node).Center();
    engine::Input::Press(at);
    Step();
    engine::Input::Release(at);
    Step(2);
}

}  // namespace home_session
