/*
 * Provides the forms and the fixture with which tests play through a session of opening, closing
 * and tapping. The fixture's constructor defines the YAML templates and registers their names with
 * the form manager. Opening a form by its type then makes the manager call the form's hooks, which
 * count the calls for the tests to read. Taps go in through the engine's input instead of calling
 * a form directly, so they also exercise the mask and the buttons. The manager and the mask are
 * singletons, which is why the helpers are static.
 */
#pragma once

#include <string>
#include <vector>

#include "app/ui/base_ui_form.h"
#include "app/ui/ui_mask_mgr.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "support/world_test.h"

/// A form of the tests: it counts what the manager asks of it, closes itself when asked to unless it is stubborn, and
/// comes back through `OnBack` by opening itself again.
class SessionForm : public app::BaseUIForm {
public:
    // The base class does its work first in this and the next two hooks, so a count goes up only
    // once the form has really changed state.
    void Display() override {
        BaseUIForm::Display();
        ++displays;
    }
    void Hiding() override {
        BaseUIForm::Hiding();
        ++hidings;
    }
    void Redisplay() override {
        BaseUIForm::Redisplay();
        ++redisplays;
    }
    // The request is counted even when the form refuses it, so a test can tell a stubborn form
    // that was asked from one that was not asked at all.
    void OnClose() override {
        ++closes;
        if (!stubborn) CloseUIForm(nullptr);
    }
    engine::Ref<app::BaseUIForm> OnBack() override { return app::UIMgr::GetInstance()->ShowForm(FormName()); }

    /// Closes this form and hands over to the form of that name.
    void HandOver(std::string_view next) { CloseUIForm(app::UIMgr::GetInstance()->ShowForm(next)); }

    // The names given here are the keys a template may set, such as `button: play` in the screens
    // and `stubborn: true` in BadgeForm. The base fields go first, so uiType keeps working in the
    // same block.
    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("stubborn", stubborn);
        field("button", button);
    }

    // Nothing here sets these back to zero. When a form object is shown again, a test has to
    // compare with the earlier count.
    int displays = 0, hidings = 0, redisplays = 0, closes = 0, presses = 0;
    bool stubborn = false;
    engine::Ref<engine::Node> button;

protected:
    // Only the screen templates name a button. The popups leave it null, so they register nothing
    // and their presses stay at 0.
    void OnCreate() override {
        if (button) RigisterButtonObjectEvent(button, app::Handle(this, &SessionForm::Press));
    }

private:
    void Press() { ++presses; }
};

/// The forms that the sessions open, each a class of its own as every form is.
#define SESSION_FORM(Name)                                       \
    class Name : public SessionForm {                            \
    public:                                                      \
        void Fields(auto& field) { SessionForm::Fields(field); } \
    }

// Each form needs its own type because Open selects by type. A new form has to be added in three
// places under the same name: here, in the templates below and in the fixture's list. Fields is a
// member template and cannot be virtual, so the macro declares it anew in each class.
SESSION_FORM(HomeForm);
SESSION_FORM(ShopForm);
SESSION_FORM(MapForm);
SESSION_FORM(GiftForm);
SESSION_FORM(NoticeForm);
SESSION_FORM(HintForm);
SESSION_FORM(SettingsForm);
SESSION_FORM(BadgeForm);
SESSION_FORM(ProfileForm);

/// The templates of those forms, in the look of the shipped pieces.
inline constexpr std::string_view kSessionForms = R"(
_session_screen:
  params: {form: ~, label: Play}
  extends: _ui_form
  $(form): {uiType: {UIForms_Type: Normal}, button: play}
  children:
    backdrop:
      extends: _form_picture
      with: {sprite: ui/form/backdrop, size: [0, 0]}
      RectTransform: {anchor: [0, 0, 1, 1]}
    coins:
      extends: _form_counter
      with: {icon: ui/form/coin, text: "1250"}
      RectTransform: {anchor: [0.5, 1]}
      position: [-170, -70]
    play: {extends: _form_button, with: {width: 320, height: 110, text: $(label), fontSize: 52}, position: [0, -380]}

_session_popup:
  params: {form: ~, title: Daily Gift, look: Translucence, opening: None, mode: Normal}
  extends: _form_popup
  with: {title: $(title)}
  $(form): {uiType: {UIForms_Type: PopUp, UIForm_LucencyType: $(look), UIForm_NormalAnimation: $(opening),
                     UIForms_ShowMode: $(mode)}}
  children:
    window:
      children:
        content:
          children:
            glow: {extends: _form_picture, with: {sprite: ui/glow;fill=#ffd95a, size: [360, 360]}, position: [0, 70]}
            coin: {extends: _form_picture, with: {sprite: ui/form/coin, size: [180, 180]}, position: [0, 70]}
            amount:
              extends: _form_label
              with: {size: [300, 80], fontSize: 64, rim: 4, rimColor: "#8a4a05", text: "+500"}
              position: [0, -70]
              VerticalGradient: {top: "#fff7b0", bottom: "#ffb81f"}
            claim: {extends: _form_button, with: {width: 300, height: 104, text: Claim, fontSize: 48}, position: [0, -190]}

HomeForm: {extends: _session_screen, with: {form: HomeForm}}
ShopForm: {extends: _session_screen, with: {form: ShopForm, label: Buy}}
MapForm: {extends: _session_screen, with: {form: MapForm, label: Go}}
GiftForm: {extends: _session_popup, with: {form: GiftForm}}
NoticeForm: {extends: _session_popup, with: {form: NoticeForm, title: Notice, look: Lucency, opening: Enlarge}}
HintForm: {extends: _session_popup, with: {form: HintForm, title: Hint, look: Pentrate}}
SettingsForm: {extends: _session_popup, with: {form: SettingsForm, title: Settings, mode: HideOther}}
BadgeForm:
  extends: _session_popup
  with: {form: BadgeForm, title: Badge, look: Lucency}
  BadgeForm: {stubborn: true}
ProfileForm:
  extends: _session_screen
  with: {form: ProfileForm}
  Canvas: {sortingOrder: 100}
  ProfileForm: {uiType: {FixedHierarchy: true}}
)";

/// A player's session with the forms: the root canvas, the forms' templates and their paths.
class FormSession : public WorldTest {
protected:
    // The template name serves as both the form's name and its path, so a misspelt entry here
    // would point to a template that does not exist.
    FormSession() {
        engine::Templates::Define(kSessionForms, "session_forms.yaml");
        for (const char* name : {"HomeForm", "ShopForm", "MapForm", "GiftForm", "NoticeForm", "HintForm",
                                 "SettingsForm", "BadgeForm", "ProfileForm"})
            Manager()->AddFormPath(name, name);
    }

    static engine::Ref<app::UIMgr> Manager() { return app::UIMgr::GetInstance(); }

    // Shows the form and advances the world once, so a test sees it after its first update and not
    // halfway through opening.
    template <class T>
    static engine::Ref<T> Open() {
        const engine::Ref<T> form = Manager()->ShowUIForms<T>();
        Step();
        return form;
    }

    // MaskOrder and MaskAlpha read straight through this node, so it must exist and carry both a
    // Canvas and an Image when they are called.
    static engine::Ref<engine::Node> Mask() { return app::UIMaskMgr::GetInstance()->MaskPanel(); }
    static int MaskOrder() { return Mask()->GetComponent<engine::Canvas>()->sortingOrder; }
    static float MaskAlpha() { return Mask()->GetComponent<engine::Image>()->color->a; }

    // Press and release fall into different steps, so the pointer is seen held before it is let
    // go, and the two steps after it leave time for the answer. Screen points have y growing
    // upwards: on a screen 1280 high, TapBeside aims at (20, 1260).
    static void TapAt(engine::Vec2 screen) {
        engine::Input::Press(screen);
        Step();
        engine::Input::Release(screen);
        Step(2);
    }
    // Aims at the middle of the node's rectangle on screen. Whatever lies on top there receives
    // the tap, so a covered button is not pressed by force.
    static void Tap(const engine::Node& node) { TapAt(engine::Pointer::ScreenRect(node).Center()); }
    /// Beside any popup: the top left corner of the screen.
    static void TapBeside() { TapAt({20, engine::Screen::Size().y - 20}); }

    // Gives the manager's own list of names, which lets a test compare the whole set of shown
    // forms at once.
    static std::vector<std::string> Shown() { return Manager()->CurrentShowUIFormNames(); }
};
