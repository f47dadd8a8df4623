#include <functional>

#include <gtest/gtest.h>

#include "app/ui/object_pool_mgr.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/screens/lives_screens.h"
#include "pass_session.h"
#include "support/form_look.h"

namespace {

struct PassPicture {
    const char* name;
    const char* form;
    std::function<void()> open;
};

template <class Form>
void PassOpen() {
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<Form>()) form->Init();
}

/// The VIP offers as the shop, the lives and the continue screen carry them, on a screen of their own.
void ShowPassOffers() {
    engine::Templates::Define(R"(
PassOffersHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    backdrop: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    shop: {extends: UIPrefabs/UIPopUps/PassCheck/PassCheckShopItem, position: [0, 330]}
    lives: {extends: UIPrefabs/UIPopUps/PassCheck/PassCheckLivesItem, position: [0, 110]}
    resurrection: {extends: UIPrefabs/UIPopUps/PassCheck/PassCheckResurrectionItem, position: [0, -100]}
    icon: {extends: _pass_check_entrance, position: [-260, -380]}
)",
                              "pass_offers_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("PassOffersHost", "PassOffersHost");
    app::UIMgr::GetInstance()->ShowForm("PassOffersHost");
    const auto host = app::UIMgr::GetInstance()->GetCurrentShowUIForm("PassOffersHost")->GetNode();
    host->Find("shop")->GetComponent<meta::events::PassCheckShopItem>()->Init();
    host->Find("resurrection")->GetComponent<meta::events::PassCheckResurrectionItem>()->Init(5, nullptr);
}

void OpenLives() {
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::MoreLivesUIForm>())
        form->Init(false, false);
}

const PassPicture kPassPictures[] = {
    {"pass_screen", "PassCheckUIForm", [] { meta::events::pass_screens::OpenPassScreen(); }},
    {"pass_bank", "PassCheckUIForm",
     [] {
         // Past the last stage, the bank fills.
         auto& pass = *app::GetService<meta::events::PassCheckServices>();
         pass.SetItemCollect(200);
         pass.RecordBadge(200);
         meta::events::pass_screens::OpenPassScreen();
     }},
    // The first run's guide once the list has scrolled: its circle on a reward and its words under it.
    {"pass_tutorial", "Guide10",
     [] {
         auto& record = app::GetService<meta::events::PassCheckServices>()->GetPassCheckServicesData();
         record.first = true;
         record.passCheckServicesEnum = meta::events::PassCheckServicesEnum::Tutorial;
         meta::events::pass_screens::OpenPassScreen();
         app::GetService<meta::home::GuideMrg>()->StartGuide(10, 10, nullptr);
         for (int frame = 0; frame < 6 * 60; ++frame) engine::World::Step();
     }},
    {"pass_start", "PassCheckStartUIForm", PassOpen<meta::events::PassCheckStartUIForm>},
    {"pass_purchase", "PassCheckPurchaseUIForm", PassOpen<meta::events::PassCheckPurchaseUIForm>},
    {"pass_rules", "PassCheckCandyPassUIForm", PassOpen<meta::events::PassCheckCandyPassUIForm>},
    {"pass_offers", "PassOffersHost", ShowPassOffers},
    {"pass_end", "PassCheckEndUIForm", PassOpen<meta::events::PassCheckEndUIForm>},
    // The lives popup with the VIP offer at its foot, and without it once the player has VIP.
    {"pass_lives", "MoreLivesUIForm", [] { OpenLives(); }},
    {"pass_lives_vip", "MoreLivesUIForm",
     [] {
         app::GetService<meta::events::PassCheckServices>()->PurchaseVip();
         OpenLives();
     }},
};

/// Every pass screen on a phone of each size, in the languages with the longest lines and in Japanese, over the
/// shipped stage table, a third of the way through a run. ZODOZ_SHOTS names a folder for PNGs.
class PassLook : public PassSession, public testing::WithParamInterface<LookCase> {};

TEST_P(PassLook, EveryScreenFitsTheScreenAndItsTexts) {
    for (const PassPicture& picture : kPassPictures) {
        SCOPED_TRACE(picture.name);
        FreshPhone(GetParam().screen);
        StartGame();
        StartOffers(GetParam().language);
        StartPass(false);
        OpenRun();
        ShownBadges(40);
        Service().SetItemCollect(6);
        picture.open();
        Play(2.5);
        const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(picture.form);
        ASSERT_TRUE(form);
        ExpectFormFits(*form, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, PassLook, LookCases());
// French runs long on buttons and Korean sets its own glyphs: the events are looked at in both as well.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, PassLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
