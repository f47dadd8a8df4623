/*
 * Takes pictures of the pre-level popup, the loading screen and the life popups on two phone
 * sizes. One test walks through all of them, and its checks only guard that a level and its form
 * were there. State builds up on the way, from boosters through lives to language, so the order of
 * the sections decides what a picture shows.
 */
#include <gtest/gtest.h>

#include "meta/events/daily/third_order_activity_services.h"
#include "prelevel_session.h"

namespace {

using meta::levelflow::LevelFrontUIForm;
using meta::levelflow::Neighbours;

/// A level of each kind in the shipped level table.
int FirstLevelOfKind(int type) {
    // Takes the first match in table order and passes over ids up to 3. The 0 means that the table
    // has no such level.
    for (const auto& row : app::ExcelMgr::GetInstance().GetList<app::tables::Level::Sheet1>())
        if (row->Type == type && row->id > 3) return row->id;
    return 0;
}

class PreLevelLook : public PreLevelSession, public testing::WithParamInterface<engine::Vec2> {};

TEST_P(PreLevelLook, EachKindOfLevelWearsItsSkinOnEveryPhone) {
    // The screen is set before any form opens, so each one is laid out for this size from the
    // start.
    OnPhone(GetParam());
    // Goes into the name of every shot, so the two phones do not write over each other's pictures.
    const std::string size = fmt::format("{}x{}", GetParam().x, GetParam().y);
    // Stock and unlocking are set before the first popup opens, so its booster cards are drawn
    // with them.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::BOMB, 2, "test");
    app::DataMgr::SaveObjectData(meta::levelflow::LevelFrontProp::kUnlockKey, true);
    for (const auto& [type, name] : {std::pair{1, "normal"}, {2, "hard"}, {3, "super_hard"}, {4, "gold"}}) {
        const int lv = FirstLevelOfKind(type);
        ASSERT_NE(lv, 0) << name;
        const auto form = OpenPreLevel(lv);
        ASSERT_TRUE(form);
        Shot(fmt::format("prelevel_{}_{}", name, size));
        form->CloseUIForm(nullptr);
        // Gives the closed popup half a second to leave the screen before the next one opens.
        Play(0.5);
    }
    // Every card state, the advert play and the win streak.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::UNLIMITEDPLANES, 3600, "test");
    // The hooks speak for the neighbouring features, so the popup draws its advert and streak
    // states without those features being played.
    Neighbours().hasVideo = [](std::string_view) { return true; };
    // The streak's panel, as the event lays it: two wins in a row, the second just won.
    app::DataMgr::SaveObjectData(meta::events::ThirdOrderActivityServices::kSaveKey,
                                 meta::events::ThirdOrderActivityData{.Start = 1, .VictoryNum = 1, .Stage = 1});
    app::ServiceMgr::Instance().Register(std::make_unique<meta::events::ThirdOrderActivityServices>())->Init();
    Neighbours().thirdOrderIsStart = [] { return true; };
    Neighbours().thirdOrderStage = [] { return 2; };
    Neighbours().collectDoubleMultiplier = [](int, int) { return 2; };
    const auto busy = OpenPreLevel(FirstLevelOfKind(2));
    // Taps the first card, so the shot also holds a card that the player has touched.
    Tap(busy->Props()[0]->GetNode());
    Play(1);
    Shot("prelevel_states_" + size);
    busy->CloseUIForm(nullptr);
    // Drops all the hooks at once, so the video, the streak and the multiplier do not show up in
    // later shots.
    Neighbours() = {};
    app::UIMgr::GetInstance()->ShowForm("LevelLoagingUIForm");
    Play(0.5);
    Shot("loading_" + size);
    app::UIMgr::GetInstance()->CloseALLUIForms(false);

    // Put on the canvas as a plain node and not as a form: the popups below open and close while
    // it stays, and it is pressed at the end.
    const auto widget = engine::Instantiate(engine::Templates::Require("_life_column"),
                                            app::UIMgr::GetInstance()->GetTraCanvasTransfrom());
    widget->SetLocalPosition({-150, 500, 0});
    // One at a time, as plays take them: the first from a full stock starts the refill clock, so the popup counts down.
    for (int taken = 0; taken < 2; ++taken)
        app::GameData::GetInstance()->AddData(app::GameDataEnum::LIFE, -1, "test", true);
    Play(0.5);
    const auto lives = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::MoreLivesUIForm>();
    lives->Init(false, false);
    Play(0.5);
    Shot("more_lives_" + size);
    lives->CloseUIForm(nullptr);
    const auto full = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::UnlimitedMoreLivesUIForm>();
    full->FullLivesInit();
    Play(0.5);
    Shot("full_lives_" + size);
    full->CloseUIForm(nullptr);
    // Comes only after the countdown and full-lives shots, which need a stock that can run down.
    // It stays in force for the two shots that follow.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::UNLIMITEDLIFE, 5400, "test", true);
    Neighbours().teamLifeMails = [] { return 3; };
    const auto team = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::MoreLivesUIForm>();
    team->Init(true, false);
    Play(0.5);
    Shot("team_lives_" + size);
    team->CloseUIForm(nullptr);
    // Opens the lives popup the way a player does, through the column, with unlimited lives still
    // running.
    widget->GetComponent<meta::levelflow::LifeColumn>()->Press();
    Play(0.5);
    Shot("unlimited_lives_" + size);
    app::UIMgr::GetInstance()->CloseALLUIForms(false);

    // The longest writing, and a script of its own.
    for (const auto& [language, name] :
         {std::pair{app::LanguageType::DE, "de"}, {app::LanguageType::RU, "ru"}, {app::LanguageType::JP, "ja"}}) {
        // The language changes before the forms open, so they are built with its texts and need no
        // refresh.
        app::LanguageMgr::GetInstance().UpdateLauguageCache(language);
        const auto form = OpenPreLevel(FirstLevelOfKind(3));
        Shot(fmt::format("prelevel_{}_{}", name, size));
        form->CloseUIForm(nullptr);
        const auto more = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::MoreLivesUIForm>();
        more->Init(false, false);
        Play(0.5);
        Shot(fmt::format("more_lives_{}_{}", name, size));
        more->CloseUIForm(nullptr);
        Play(0.5);
    }
}

// A 9:16 and a 9:20 screen, so the layout is tried on a squat phone and on a tall one.
INSTANTIATE_TEST_SUITE_P(Phones, PreLevelLook, testing::Values(engine::Vec2(540, 960), engine::Vec2(1080, 2400)));

}  // namespace
