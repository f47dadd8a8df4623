/*
 * Opens every daily screen in a chosen state and checks that it and its texts fit the phone. A
 * table pairs each picture with a callback that prepares the services or the save and then shows
 * the form. The parameterised test walks the whole table for each pair of screen size and
 * language, starting the game anew for every picture.
 */
#include <functional>

#include <gtest/gtest.h>

#include "daily_session.h"
#include "support/form_look.h"

namespace {

// The name labels failures, while form is the name the test looks up once open has run. The
// callbacks sit in a table built before any test starts, so they may touch services only when
// called.
struct DailyPicture {
    const char* name;
    const char* form;
    std::function<void(DailySession&)> open;
};

void ShowDailyHost(const char* slot) {
    // The text passes through fmt, so every literal brace is doubled and the one plain pair takes
    // the slot. With "_turntable_entrance" the last line becomes children: {icon: {extends:
    // _turntable_entrance}}.
    engine::Templates::Define(fmt::format(R"(
DailyHost:
  extends: _ui_form
  HomeHostForm: {{uiType: {{UIForms_Type: Normal}}}}
  children:
    backdrop: {{extends: _form_picture, with: {{sprite: ui/form/backdrop, size: [0, 0]}}, RectTransform: {{anchor: [0, 0, 1, 1]}}}}
    plate:
      extends: _form_picture
      with: {{sprite: ui/prelevel/plate, size: [560, 250], type: Sliced}}
      position: [0, 200]
      children: {{slot: {{RectTransform: {{size: [520, 230]}}}}}}
    icons:
      RectTransform: {{size: [130, 140]}}
      position: [280, -200]
      children: {{icon: {{extends: {}}}}}
)",
                                          slot),
                              "daily_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("DailyHost", "DailyHost");
    app::UIMgr::GetInstance()->ShowForm("DailyHost");
}

const DailyPicture kDailyPictures[] = {
    {"daily_calendar", "DailyBonusUIForm",
     [](DailySession&) {
         // The week is saved before the calendar opens, so the form comes up with the first box
         // taken and the other six closed.
         app::DailyBonusData week;
         week.Wheel = 1;
         week.SignInTime = app::DateTime::FromParts(2026, 12, 28, 9);
         week.receive = {true, false, false, false, false, false, false};
         meta::events::DailyBonusServices::Save(week);
         meta::levelflow::Neighbours().homeQueue.showDailyBonus();
     }},
    {"daily_wheel", "TurntableActivityUIForm", [](DailySession&) { meta::levelflow::Neighbours().homeQueue.showTurntable(); }},
    {"daily_wheel_at_rest", "TurntableActivityUIForm",
     [](DailySession&) {
         // The form has to be open before its wheel can be turned. 202.5 - 4 * 360 is -1237.5
         // degrees, which looks the same as 202.5 with four whole turns behind it.
         meta::levelflow::Neighbours().homeQueue.showTurntable();
         // Where the first spin of a day leaves it: sector 5 under the pointer.
         if (const auto wheel = app::UIMgr::GetInstance()->GetCurrentShowUIForm("TurntableActivityUIForm"))
             wheel->GetNode()->Find("window/content/wheel/roll")->SetLocalAngle(202.5f - 4 * 360);
     }},
    {"daily_wheel_spent", "TurntableActivityUIForm",
     [](DailySession&) {
         auto& wheel = *app::GetService<meta::events::TurntableActivityServices>();
         // Every spin of the day taken, each counted in the bar as the wheel counts it.
         wheel.AddFreeNum(), wheel.AddBoxNum();
         // The comma joins both calls into one statement, so both belong to the loop. With the
         // free spin above, the bar is counted 1 + 4 = 5 times.
         for (int spin = 0; spin < 4; ++spin) wheel.AddADNum(), wheel.AddBoxNum();
         meta::levelflow::Neighbours().homeQueue.showTurntable();
     }},
    {"daily_streak_info", "ThirdOrderActivityUIForm",
     [](DailySession&) {
         auto& streak = *app::GetService<meta::events::ThirdOrderActivityServices>();
         streak.SetOpenActivity();
         streak.Fail(), streak.Victory(true);
         if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::ThirdOrderActivityUIForm>())
             form->Init();
     }},
    {"daily_streak_panel", "DailyHost",
     [](DailySession&) {
         auto& streak = *app::GetService<meta::events::ThirdOrderActivityServices>();
         streak.SetOpenActivity();
         for (int win = 0; win < 2; ++win) streak.Fail(), streak.Victory(true);
         // The stage panel is drawn into a node it is given, so the host must be on show before
         // plate/slot can be found.
         ShowDailyHost("_turntable_entrance");
         const auto host = app::UIMgr::GetInstance()->GetCurrentShowUIForm("DailyHost");
         meta::levelflow::Neighbours().results.thirdOrderShowStage(host->GetNode()->Find("plate/slot"), 2, true);
     }},
};

/// Every daily screen on a phone of each size, in the languages with the longest lines and in Japanese. ZODOZ_SHOTS
/// names a folder for PNGs.
class DailyLook : public DailySession, public testing::WithParamInterface<LookCase> {};

TEST_P(DailyLook, EveryScreenFitsTheScreenAndItsTexts) {
    for (const DailyPicture& picture : kDailyPictures) {
        SCOPED_TRACE(picture.name);
        // Some rows leave state behind, such as the spent spins, so every picture goes through the
        // full start again.
        FreshPhone(GetParam().screen);
        StartGame();
        StartDaily(GetParam().language);
        advertReady = true;
        picture.open(*this);
        // Long enough for the form to appear, but short of the one second after which the calendar
        // claims its box and gives way to the reward screen.
        Play(0.8);
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(picture.form);
        // A form that did not open ends this whole case, so the pictures after it are not looked
        // at.
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture.name);
    }
}

// Each LookCase is one test that covers all the pictures. A further set for the same suite needs
// its own prefix, as below.
INSTANTIATE_TEST_SUITE_P(Phones, DailyLook, LookCases());
// French runs long on buttons and Korean sets its own glyphs: the events are looked at in both as well.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, DailyLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
