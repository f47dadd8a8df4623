#include <cmath>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "engine/assets/templates.h"
#include "home_host.h"
#include "offers_session.h"
#include "support/form_look.h"

namespace {

/// The home page's side columns over the garden, with the offers' icons, as a player sees them beside the scene.
constexpr std::string_view kOffersLookHost = R"(
_offers_look_column:
  params: {side: 0}
  RectTransform: {anchor: [$(side), 1], pivot: [$(side), 1], size: [130, 760]}
  children:
    icons:
      RectTransform: {anchor: [0.5, 1], pivot: [0.5, 1], size: [120, 600]}
      position: [0, -120]
      VerticalLayoutGroup: {spacing: 18, childAlignment: UpperCenter, controlChildWidth: false, controlChildHeight: false,
                            childForceExpandWidth: false, childForceExpandHeight: false}
OffersLookHome:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    left:
      extends: _offers_look_column
      with: {side: 0}
      children: {icons: {children: {ladder: {extends: _free_advertising_entrance}}}}
    right:
      extends: _offers_look_column
      with: {side: 1}
      children:
        icons:
          children:
            pack: {extends: _beginner_pack_entrance}
            bag: {extends: _special_gift_bag_entrance}
)";

struct OfferPicture {
    const char* name;
    std::function<void()> open;
};

void OpenEveryOffer() {
    auto& queue = meta::levelflow::Neighbours().homeQueue;
    queue.beginnerPackOpenActivity();
    meta::levelflow::Neighbours().specialGiftBagStartActivct();
    queue.freeAdvertisingOpen();
    queue.freeAdvertisingTurnOn();
}

void Play(double seconds) {
    for (long frame = std::lround(seconds * 60); frame > 0; --frame) engine::World::Step();
}

/// Each offer's screen as a player meets it, every offer open.
const OfferPicture kOfferPictures[] = {
    {"beginner_pack", [] { meta::levelflow::Neighbours().homeQueue.showBeginnerPack(); }},
    {"special_gift_bag", [] { meta::levelflow::Neighbours().homeQueue.showSpecialGift(); }},
    {"free_rewards",
     [] {
         app::GetService<meta::monetisation::FreeAdvertisingServices>()->AddRewardNum();
         app::GetService<meta::monetisation::FreeAdvertisingServices>()->AddRewardNum();
         meta::levelflow::Neighbours().homeQueue.showFreeAdvertising();
     }},
    {"free_rewards_grand_gift",
     [] {
         meta::levelflow::Neighbours().homeQueue.showFreeAdvertising();
         Play(1);
         const engine::Ref<app::BaseUIForm> ladder = app::UIMgr::GetInstance()->GetCurrentShowUIForm("FreeAdvertisingUIForm");
         home_session::Tap(*ladder->GetNode()->Find("window/content/grand"));
     }},
    {"win_coins", [] { meta::levelflow::Neighbours().results.WinCoinAdsEarnRewards(132, nullptr); }},
    {"offer_icons",
     [] {
         engine::Templates::Define(kOffersLookHost, "offers_look_home.yaml");
         app::UIMgr::GetInstance()->AddFormPath("OffersLookHome", "OffersLookHome");
         app::UIMgr::GetInstance()->ShowForm("OffersLookHome");
     }},
};

/// Every offer's screen on a phone of each size, in the languages with the longest lines and in Japanese: each stays
/// on the screen and each of its texts fits its box above the smallest size. ZODOZ_SHOTS names a folder for PNGs.
class OffersLook : public OffersSession, public testing::WithParamInterface<LookCase> {};

TEST_P(OffersLook, EveryOfferFitsTheScreenAndItsTexts) {
    for (const OfferPicture& picture : kOfferPictures) {
        SCOPED_TRACE(picture.name);
        FreshPhone(GetParam().screen);
        StartGame();
        StartOffers(GetParam().language);
        ReachLevel(20);
        OpenEveryOffer();
        picture.open();
        Play(1.5);
        const auto top = app::UIMgr::GetInstance()->CurrentShowUIFormsTop();
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, OffersLook, LookCases());

}  // namespace
