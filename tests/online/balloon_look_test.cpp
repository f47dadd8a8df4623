// The balloon race's screens on a phone of each size and in the languages of the longest lines. ZODOZ_SHOTS names a
// folder for the PNGs.

#include <functional>

#include <gtest/gtest.h>

#include "balloon_session.h"
#include "core/controller/eliminate.h"
#include "engine/assets/templates.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/screens/level_front_ui_form.h"
#include "support/form_look.h"
#include "support/log_capture.h"

namespace {

using meta::competitions::HotAirBalloonStartUIForm;
using meta::competitions::HotAirBalloonTutorialUIForm;
using meta::competitions::HotAirBalloonUIForm;

constexpr std::string_view kIconHome = R"(
BalloonLookHome:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    left:
      RectTransform: {anchor: [0, 1], pivot: [0, 1], size: [130, 760]}
      children:
        icons:
          RectTransform: {anchor: [0.5, 1], pivot: [0.5, 1], size: [120, 600]}
          position: [0, -120]
          VerticalLayoutGroup: {spacing: 18, childAlignment: UpperCenter, controlChildWidth: false, controlChildHeight: false,
                                childForceExpandWidth: false, childForceExpandHeight: false}
          children:
            balloon: {extends: _hot_air_balloon_entrance}
)";

// Runs each test below once per LookCase, which supplies the screen and the language. Phone()
// comes first in a test, then MidRace() where a running race is wanted, then a form is opened and
// Look() judges it.
class BalloonLook : public BalloonSession, public testing::WithParamInterface<LookCase> {
protected:
    /// A first start on a phone of the case, with the race offered.
    void Phone() {
        // The screen is set before the game starts, and the services are registered before the
        // core is initialised. Calling Phone() again within a test starts over, so a picture shows
        // nothing left from the one before.
        FreshPhone(GetParam().screen);
        StartGame();
        ConnectGameClient(*backend);
        StartBalloon(GetParam().language);
        app::ServiceMgr::Instance().Register(std::make_unique<meta::home::GuideMrg>());
        app::ServiceMgr::Instance().Register(std::make_unique<meta::levelflow::EliminateServices>());
        core::Eliminate::Instance().InitialEliminate({});
        NameRacers();
        Race().Open();
    }

    /// The player two levels up, one rival a level up and another two up since earlier, on the race screen.
    void MidRace(int wins) {
        // The rivals join ahead of the player, so the race starts with company.
        RivalsJoin();
        bool joined = false;
        Race().Joined([&] { joined = true; });
        Await([&] { return joined; });
        for (int win = 0; win < wins; ++win) Win();
        RivalAt(0, 1);
        RivalAt(1, 2, 20);
        bool heard = false;
        // Either callback ends the wait, so a failed query cannot hang the test.
        Race().Query([&] { heard = true; }, [&] { heard = true; });
        // Three wins have already decided the race, and then no answer is waited for.
        if (Record().hotAirBalloonEnum == State::Open) Await([&] { return heard; });
    }

    void Look(std::string_view formName, std::string_view picture) {
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(formName);
        // A failed ASSERT leaves Look() but not the test that called it, so the remaining pictures
        // are still taken.
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture);
    }

    LogCapture log;
};

TEST_P(BalloonLook, TheStartFormTheTutorialAndTheIcon) {
    Phone();
    HotAirBalloonStartUIForm::Open(nullptr);
    // A second of play lets the form settle before it is measured.
    Play(1);
    Look("HotAirBalloonStartUIForm", "balloon_start");

    Phone();
    HotAirBalloonTutorialUIForm::Open();
    Play(1);
    Look("HotAirBalloonTutorialUIForm", "balloon_tutorial");

    Phone();
    engine::Templates::Define(kIconHome, "balloon_look_home.yaml");
    // The form's name has to be tied to its template before ShowForm can find it by that name.
    app::UIMgr::GetInstance()->AddFormPath("BalloonLookHome", "BalloonLookHome");
    app::UIMgr::GetInstance()->ShowForm("BalloonLookHome");
    Play(1);
    Look("BalloonLookHome", "balloon_icon");
}

TEST_P(BalloonLook, TheRaceMidwayAndWon) {
    Phone();
    MidRace(2);
    HotAirBalloonUIForm::Open(nullptr)->Animation();
    Play(2);
    Look("HotAirBalloonUIForm", "balloon_race");

    Phone();
    MidRace(3);
    // Guards the picture: without a victory the next lines would show another running race under
    // the wrong name.
    ASSERT_EQ(Record().hotAirBalloonResultEnum, Result::Victory);
    HotAirBalloonUIForm::Open(nullptr)->Animation();
    Play(2);
    Look("HotAirBalloonUIForm", "balloon_race_won");
}

// The same popup is taken twice, first with the race merely offered and then with the player two
// levels up in it.
TEST_P(BalloonLook, ThePanelUnderThePreLevelPopup) {
    Phone();
    const auto front = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::LevelFrontUIForm>("LevelFrontUIForm");
    ASSERT_TRUE(front);
    front->Init(20, nullptr);
    Play(1);
    Look("LevelFrontUIForm", "balloon_prelevel_join");

    Phone();
    MidRace(2);
    const auto racing = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::LevelFrontUIForm>("LevelFrontUIForm");
    racing->Init(20, nullptr);
    Play(1);
    Look("LevelFrontUIForm", "balloon_prelevel_race");
}

// Supplies the phones and languages; without it the TEST_P bodies have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Phones, BalloonLook, LookCases());

}  // namespace
