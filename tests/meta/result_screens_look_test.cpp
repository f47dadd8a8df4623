#include <cstdlib>

#include <gtest/gtest.h>

#include "app/core/language/lauguage.h"
#include "engine/render/display.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/levelflow/screens/level_quit_ui_forms.h"
#include "meta/levelflow/screens/level_win_ui_form.h"
#include "result_screens_session.h"
#include "support/form_look.h"

ENGINE_COMPONENT(StandInForm);

namespace {

using meta::levelflow::LevelCoinWinUIForm;
using meta::levelflow::LevelQuitUIForm;
using meta::levelflow::LevelRestartUIForm;
using meta::levelflow::LevelWinUIForm;
using meta::levelflow::ThirdOrderFillUIForm;
using meta::levelflow::ThirdOrderQuitUIForm;

struct ScreenPicture {
    const char* name;
    std::function<void()> open;
};

/// Each popup as a player meets it, over the board of level 14.
const ScreenPicture kScreenPictures[] = {
    {"win", [] { ResultScreensSession::Open<LevelWinUIForm>("LevelWinUIForm")->Init(3, 48260, true); }},
    {"win_one_star", [] { ResultScreensSession::Open<LevelWinUIForm>("LevelWinUIForm")->Init(1, 9120, false); }},
    {"coin_win", [] { ResultScreensSession::Open<LevelCoinWinUIForm>("LevelCoinWinUIForm")->Init(3, 0, 365); }},
    {"quit", [] { ResultScreensSession::Open<LevelQuitUIForm>("LevelQuitUIForm")->Init(14); }},
    {"retry",
     [] { ResultScreensSession::Open<LevelRestartUIForm>("LevelRestartUIForm")->Init(14, app::LevelBtnEnum::Normal); }},
    {"win_hard",
     [] {
         app::TemporaryData::Instance().LevelEnum = app::LevelBtnEnum::Hard;
         ResultScreensSession::Open<LevelWinUIForm>("LevelWinUIForm")->Init(2, 30150, false);
     }},
    {"retry_hard",
     [] { ResultScreensSession::Open<LevelRestartUIForm>("LevelRestartUIForm")->Init(15, app::LevelBtnEnum::Hard); }},
    {"quit_super_hard", [] { ResultScreensSession::Open<LevelQuitUIForm>("LevelQuitUIForm")->Init(30); }},
    {"fill", [] { ResultScreensSession::Open<ThirdOrderFillUIForm>("ThirdOrderFillUIForm")->Init(); }},
    {"quit_warning", [] { ResultScreensSession::Open<ThirdOrderQuitUIForm>("ThirdOrderQuitUIForm")->Init(14); }},
};

/// Every result popup on a phone of each size, in the languages with the longest lines and in Japanese: each stays
/// on the screen and each of its texts fits its box above the smallest size. ZODOZ_SHOTS names a folder for PNGs.
class ResultScreensLook : public ResultScreensSession, public testing::WithParamInterface<LookCase> {
protected:
    ResultScreensLook() = default;
};

TEST_P(ResultScreensLook, EveryPopupFitsTheScreenAndItsTexts) {
    for (const ScreenPicture& picture : kScreenPictures) {
        SCOPED_TRACE(picture.name);
        FreshPhone(GetParam().screen);
        StartGame();
        StartScreens(GetParam().language);
        ReachLevel(15);
        app::DataMgr::SaveObjectData("FrontPropsUnlock", true);
        Inventory().AddData(app::GameDataEnum::BOMB, 2, "test");
        Inventory().AddData(app::GameDataEnum::UNLIMITEDPLANES, 3600, "test");
        ThisPlay().InLevel = 14;
        ThisPlay().CoinResurrec = 1;
        // Two warnings: the win streak of two wins and eight red hearts of the collect event, told in two of this
        // screen's own sentences, which are as long as the events' are.
        WarnOf({{8, 11002}, {5, 11008}});
        auto& results = meta::levelflow::Neighbours().results;
        results.thirdOrderRecordStage = [] { return 2; };
        results.collectActivityOpen = [] { return true; };
        results.collectActivityItem = [] { return 1; };
        results.collectNowNum = [] { return 8; };
        results.hasVideo = [](std::string_view) { return true; };
        results.winCoinAdsIsShow = [] { return true; };
        results.winCoinAdsRewardsId = [] { return 131; };
        ShowBoard(14);
        picture.open();
        Play(1.5);

        const auto top = app::UIMgr::GetInstance()->CurrentShowUIFormsTop();
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, ResultScreensLook, LookCases());

}  // namespace
