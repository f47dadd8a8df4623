#include <functional>

#include <gtest/gtest.h>

#include "meta/events/treasure/reward_chest_ui_form.h"
#include "support/form_look.h"
#include "treasure_session.h"

namespace {

struct TreasurePicture {
    const char* name;
    const char* form;
    std::function<void()> open;
};

void OpenOldLineB() {
    meta::events::EndlessTreasureItemData old;
    old.dic[1] = {{17}, {18}, {19}, {20}};
    old.dic[2] = {{21}, {22}, {23}, {24}};
    old.endDataTime = app::TimeMgr::GetInstance()->GetDateTime() + app::TimeSpan::FromDays(2);
    old.endlessTreasureItemDataEnum = meta::events::EndlessTreasureItemDataEnum::Open;
    app::DataMgr::SaveObjectData(meta::events::EndlessTreasureServices::kSaveKey, old);
    app::DataMgr::SaveObjectData(meta::events::EndlessTreasureServices::kLineKey, meta::events::EndlessTreasureServices::kLineB);
    app::ServiceCatalogue::Run("EndlessTreasureServices.Init");
    app::GetService<meta::events::EndlessTreasureServices>()->ShowUIFrom("self");
}

const TreasurePicture kTreasurePictures[] = {
    {"treasure_trail", "EndlessTreasureA", [] { app::GetService<meta::events::EndlessTreasureServices>()->ShowUIFrom("popup"); }},
    {"treasure_trail_locked", "EndlessTreasureA",
     [] {
         auto* trail = app::GetService<meta::events::EndlessTreasureServices>();
         for (int claim = 0; claim < 6; ++claim) trail->ReceiveRaward(1, trail->GetEndDateTime(), trail->GetRewardID(1));
         trail->ShowUIFrom("self");
     }},
    {"treasure_trail_last", "EndlessTreasureA",
     [] {
         // The last step of the chain alone, with no rope hanging under it.
         auto* trail = app::GetService<meta::events::EndlessTreasureServices>();
         for (int claim = 0; claim < 7; ++claim) trail->ReceiveRaward(1, trail->GetEndDateTime(), trail->GetRewardID(1));
         trail->ShowUIFrom("self");
     }},
    {"treasure_old_trail", "EndlessTreasureB", OpenOldLineB},
    {"mystery_box", "MysteryBoxUIForm", [] { meta::events::MysteryBoxUIForm::Open(); }},
    {"mystery_box_drift", "ChestHomePage",
     [] {
         ShowChestHomePage();
         home_session::Step();
         const auto page = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ChestHomePage");
         if (const auto box = page->GetNode()->Find("mysteryBox/box"))
             box->GetComponent<meta::events::MysteryBoxEntrance>()->MoveBtn();
         home_session::Step(420);  // a third of the way across
     }},
    {"chest_reward", "RewardChestUIForm",
     [] {
         if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::RewardChestUIForm>())
             form->Starbox(175, "starrewards", nullptr);
     }},
    {"chest_reward_missing_gift", "RewardChestUIForm",
     [] {
         if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::events::RewardChestUIForm>())
             form->Giftbox(999'999, "levelrewards", nullptr);
     }},
};

/// Every screen of the trail, the box and the chest on a phone of each size, in the languages with the longest lines
/// and in Japanese. ZODOZ_SHOTS names a folder for PNGs.
class TreasureLook : public TreasureSession, public testing::WithParamInterface<LookCase> {};

TEST_P(TreasureLook, EveryScreenFitsTheScreenAndItsTexts) {
    for (const TreasurePicture& picture : kTreasurePictures) {
        SCOPED_TRACE(picture.name);
        FreshPhone(GetParam().screen);
        StartGame();
        StartOffers(GetParam().language);
        StartTreasure();
        picture.open();
        Play(2.5);
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(picture.form);
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TreasureLook, LookCases());
// French runs long on buttons and Korean sets its own glyphs: the events are looked at in both as well.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, TreasureLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
