/*
 * Opens small form classes built from templates and checks what the form manager does with them:
 * which are shown, their sorting orders, the mask under a popup and the stack that leads back. A
 * test opens forms by class or by name, moves time on with Step, taps the screen, then reads the
 * state back from the manager, the mask and the counters on the forms. Forms, mask, camera depth
 * and message listeners are state that one action leaves for the next, so the order of lines
 * within a test matters. Closing a form normally hides it and keeps it for the next opening;
 * destroying it makes the next opening build it anew from its template.
 */
#include <gtest/gtest.h>

#include "app/core/boot/start_game.h"
#include "app/core/message_center.h"
#include "app/ui/dfa_algorithm.h"
#include "app/ui/peer_links.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "form_session.h"
#include "support/log_capture.h"

// Templates refer to a component by its class name, as the ShopForm block with its uiType does
// further down, so a form class has to be registered under that name before a template can build
// it.
ENGINE_COMPONENT(HomeForm);
ENGINE_COMPONENT(ShopForm);
ENGINE_COMPONENT(MapForm);
ENGINE_COMPONENT(GiftForm);
ENGINE_COMPONENT(NoticeForm);
ENGINE_COMPONENT(HintForm);
ENGINE_COMPONENT(SettingsForm);
ENGINE_COMPONENT(BadgeForm);
ENGINE_COMPONENT(ProfileForm);

namespace {

using app::UIFormLucenyType;
using Names = std::vector<std::string>;

// The alpha is given on a scale of 0 to 255 and comes to about 0.878 as a float, hence the float
// comparisons wherever it is checked.
constexpr float kDarkMask = 224.0f / 255;

// Orders grow by 100 for each form opened, so the third one gets 300, and the mask takes the
// popup's order less one, 299. That puts it above the shop at 200 and still below the popup it
// belongs to.
TEST_F(FormSession, FormsStackAHundredApartAndAPopupGetsItsDarkMaskJustBelowIt) {
    const auto home = Open<HomeForm>();
    const auto shop = Open<ShopForm>();
    const auto gift = Open<GiftForm>();
    EXPECT_EQ(home->SortingOrder(), 100);
    EXPECT_EQ(shop->SortingOrder(), 200);
    EXPECT_EQ(gift->SortingOrder(), 300);
    EXPECT_TRUE(Mask()->ActiveSelf());
    EXPECT_EQ(MaskOrder(), 299);
    EXPECT_FLOAT_EQ(MaskAlpha(), kDarkMask);
    EXPECT_EQ(Manager()->CurrentShowUIFormsTopName(), "GiftForm");
    EXPECT_TRUE(Manager()->IsCurrentShowUIFormsTop("GiftForm"));
    EXPECT_FALSE(Manager()->IsCurrentShowUIFormsTop("ShopForm"));

    // Opening a shown form again gives the same form, neither shown nor sorted again.
    EXPECT_EQ(Manager()->ShowUIForms<ShopForm>(), shop);
    EXPECT_EQ(shop->displays, 1);
    EXPECT_EQ(shop->SortingOrder(), 200);
    EXPECT_EQ(Manager()->ShowALLUIFormCount(), 3);

    // A touch beside the popup lands on the mask, which closes the popup and goes away with it.
    TapBeside();
    EXPECT_EQ(gift->closes, 1);
    EXPECT_EQ(Shown(), (Names{"HomeForm", "ShopForm"}));
    EXPECT_FALSE(Mask()->ActiveSelf());
    // The shop lies right under the mask, so a count of 0 shows that the tap was used up by the
    // mask and did not also reach the shop's button.
    EXPECT_EQ(shop->presses, 0);

    // An impenetrable popup is as dark.
    engine::Templates::Define("GiftForm: {extends: _session_popup, with: {form: GiftForm, look: ImPenetrable}}",
                              "impenetrable.yaml");
    // The closed popup is still kept by the manager and would come back with its old look.
    // Destroying all forms first is what makes the next opening read the template that was just
    // redefined.
    Manager()->DestroyALLUIForms(false);
    Step();
    Open<HomeForm>();
    Open<GiftForm>();
    // The shop is not opened this time, so the popup is second with order 200 and the mask lies at
    // 199.
    EXPECT_EQ(MaskOrder(), 199);
    EXPECT_FLOAT_EQ(MaskAlpha(), kDarkMask);
}

TEST_F(FormSession, TheMaskFollowsTheTopPopupAndTheCameraDeepensWithEachOne) {
    Open<HomeForm>();
    const auto camera = app::UIMaskMgr::GetInstance()->UICamera();
    // The depth is compared with the one the mask manager remembers as the original, not with a
    // fixed number. Each popup shown adds 100 to it, while an ordinary screen such as the home
    // form adds nothing.
    const int depth = app::UIMaskMgr::GetInstance()->OriginalUICameraDepth();
    Open<GiftForm>();
    const auto notice = Open<NoticeForm>();
    EXPECT_EQ(MaskOrder(), 299);
    EXPECT_FLOAT_EQ(MaskAlpha(), 0);  // clear, yet it still takes the touch
    EXPECT_EQ(camera->depth, depth + 200);

    // With the notice gone the gift is the top popup again, so the one mask moves from 299 back to
    // 199, takes on the gift's darkness, and the camera gives back 100 of its 200.
    notice->CloseUIForm(nullptr);
    EXPECT_EQ(MaskOrder(), 199);
    EXPECT_FLOAT_EQ(MaskAlpha(), kDarkMask);
    EXPECT_EQ(camera->depth, depth + 100);

    Open<NoticeForm>();
    Step(20);
    // A tap closes the top popup alone. The mask then passes to the gift below, so a second tap at
    // the same place closes that one and brings the camera back to its original depth.
    TapBeside();
    EXPECT_EQ(Shown(), (Names{"HomeForm", "GiftForm"}));
    TapBeside();
    EXPECT_EQ(Shown(), (Names{"HomeForm"}));
    EXPECT_EQ(camera->depth, depth);
}

// The hint form is a popup too, but its look lets touches through. With no mask to catch it, the
// tap both presses the home button and leaves the hint open, where a masked popup would have
// closed.
TEST_F(FormSession, APenetrablePopupLeavesNoMaskAndTouchesReachTheFormBelow) {
    const auto home = Open<HomeForm>();
    const auto hint = Open<HintForm>();
    EXPECT_FALSE(Mask()->ActiveSelf());
    Tap(*home->button);
    EXPECT_EQ(home->presses, 1);
    EXPECT_EQ(hint->closes, 0);
    EXPECT_EQ(Shown(), (Names{"HomeForm", "HintForm"}));
}

TEST_F(FormSession, PopupsOpenThroughTheirScalesAndEndAtExactlyOne) {
    struct Case {
        std::string form;
        std::vector<float> plateaus;  // the scales that a step ends on, in order
    };
    for (const Case& opening : {Case{"GiftForm", {1.08f, 1.02f, 0.98f, 1}}, Case{"NoticeForm", {0.6f, 1}}}) {
        SCOPED_TRACE(opening.form);
        const auto form = Manager()->ShowForm(opening.form);
        // The scale is recorded before the first step, because a popup already stands at its first
        // plateau when the show call returns. Reading only after a step could miss the 1.08 or the
        // 0.6.
        std::vector<float> seen{form->GetNode()->LocalScale().x};
        for (int frame = 0; frame < 30; ++frame) {
            Step();
            seen.push_back(form->GetNode()->LocalScale().x);
        }
        // Only plateaus that some frame hit exactly are collected; the scales between them are
        // ignored. A missed plateau makes the list shorter, and the failure then prints which one
        // is absent.
        std::vector<float> reached;
        for (const float plateau : opening.plateaus)
            if (std::ranges::find(seen, plateau) != seen.end()) reached.push_back(plateau);
        EXPECT_EQ(reached, opening.plateaus);
        // The comparison is exact on purpose: an opening that ends on a rounded sum such as 0.9999
        // would leave the popup slightly blurred in size, and it fails here.
        EXPECT_EQ(form->GetNode()->LocalScale(), engine::Vec3(1));
        form->CloseUIForm(nullptr);
    }

    // Opened again while it opens, a popup starts its opening over and still ends at one.
    const auto gift = Open<GiftForm>();
    // The gift was already shown once in the loop, so its display count is taken as a baseline.
    // Showing it again in mid-opening restarts the scale at 1.08 but does not count as another
    // display.
    const int displays = gift->displays;
    Step(2);
    EXPECT_EQ(Manager()->ShowUIForms<GiftForm>(), gift);
    EXPECT_FLOAT_EQ(gift->GetNode()->LocalScale().x, 1.08f);
    Step(30);
    EXPECT_EQ(gift->GetNode()->LocalScale(), engine::Vec3(1));
    EXPECT_EQ(gift->displays, displays);
}

// The first opening of the gift both builds it from its template and shows it, yet exactly one
// sound is heard, so building adds none. Closing plays the same sound, which is why the name
// stands twice at the end.
TEST_F(FormSession, PopupsSoundAsTheyOpenAndCloseButNotAsTheyLoad) {
    std::vector<std::string> sounds;
    app::ui_links::SetUISoundListener([&](std::string_view name) { sounds.emplace_back(name); });
    Open<HomeForm>();
    EXPECT_TRUE(sounds.empty());
    const auto gift = Open<GiftForm>();
    EXPECT_EQ(sounds, (Names{"UI_PopUp"}));
    gift->CloseUIForm(nullptr);
    EXPECT_EQ(sounds, (Names{"UI_PopUp", "UI_PopUp"}));
}

// Handing over hides the current form and puts it on the back stack, so two hand-overs leave two
// entries. Each close takes one off and shows that form again: the map leads to the shop with one
// left, the shop to home with none.
TEST_F(FormSession, HandingOverComesBackStepByStepAndLeavesTheBackStackEmpty) {
    const auto home = Open<HomeForm>();
    home->HandOver("ShopForm");
    EXPECT_EQ(Shown(), (Names{"ShopForm"}));
    // The manager returns the form as its base type, and HandOver belongs to the session's own
    // form class, hence the cast.
    Manager()->GetCurrentShowUIForm("ShopForm").As<SessionForm>()->HandOver("MapForm");
    EXPECT_EQ(Shown(), (Names{"MapForm"}));
    EXPECT_EQ(Manager()->BackStackCount(), 2);

    Manager()->GetCurrentShowUIForm("MapForm")->CloseUIForm(nullptr);
    EXPECT_EQ(Shown(), (Names{"ShopForm"}));
    EXPECT_EQ(Manager()->BackStackCount(), 1);
    Manager()->GetCurrentShowUIForm("ShopForm")->CloseUIForm(nullptr);
    EXPECT_EQ(Shown(), (Names{"HomeForm"}));
    EXPECT_EQ(Manager()->BackStackCount(), 0);

    // Closing a form that nobody handed over to leaves everything as it is.
    Open<GiftForm>()->CloseUIForm(nullptr);
    EXPECT_EQ(Shown(), (Names{"HomeForm"}));
}

TEST_F(FormSession, TheBackKeyClosesTheTopFormAndAFormThatIgnoresItStays) {
    Manager()->ReturnKeyCloseUIForm();  // nothing shown: nothing happens
    EXPECT_EQ(Manager()->CurrentShowUIFormsTopName(), "");
    // An empty name is not on top even while the name of the top form is itself empty, so a caller
    // cannot mistake nothing shown for a match.
    EXPECT_FALSE(Manager()->IsCurrentShowUIFormsTop(""));
    const auto home = Open<HomeForm>();
    const auto profile = Open<ProfileForm>();  // keeps the order of its template, 100, as home has
    EXPECT_EQ(profile->SortingOrder(), 100);
    Manager()->ReturnKeyCloseUIForm();
    EXPECT_EQ(profile->closes, 1);  // the later of two equal orders is on top
    EXPECT_EQ(Shown(), (Names{"HomeForm"}));

    const auto badge = Open<BadgeForm>();
    Manager()->ReturnKeyCloseUIForm();
    TapBeside();
    // One close request came from the back key and one from the tap on the mask. The badge form
    // counts both and stays, and neither request is passed on to the home form beneath it.
    EXPECT_EQ(badge->closes, 2);
    EXPECT_EQ(Shown(), (Names{"HomeForm", "BadgeForm"}));
    EXPECT_TRUE(Mask()->ActiveSelf());
    EXPECT_EQ(home->closes, 0);
}

TEST_F(FormSession, AFormThatHidesTheOthersShowsThemAgainAndTakesItsMaskAway) {
    const auto home = Open<HomeForm>();
    const auto settings = Open<SettingsForm>();
    EXPECT_FALSE(home->GetNode()->ActiveSelf());
    // The home form is hidden but still counts for the order, so the settings form gets 100 + 100.
    EXPECT_EQ(settings->SortingOrder(), 200);
    EXPECT_TRUE(Mask()->ActiveSelf());

    settings->CloseUIForm(nullptr);
    EXPECT_TRUE(home->GetNode()->ActiveSelf());
    // A form that was hidden by another returns through its redisplay step, which is counted apart
    // from a first display.
    EXPECT_EQ(home->redisplays, 1);
    EXPECT_FALSE(Mask()->ActiveSelf());  // it closed out of the shown set, so no popup was left to lie under
    EXPECT_EQ(Shown(), (Names{"HomeForm"}));
}

// The flag passed to both calls spares forms whose type has CloseDelete set. With true, home is
// closed and then destroyed while the shop survives both, leaving a count of 1. With false, the
// shop is closed as well and its own setting destroys it, so the remaining 1 is the hidden home
// form.
TEST_F(FormSession, ClosingEverythingSparesOnlyWhatAsksToBeDeletedOnClose) {
    engine::Templates::Define(R"(
ShopForm: {extends: _session_screen, with: {form: ShopForm}, ShopForm: {uiType: {CloseDelete: true}}}
)",
                              "close_delete.yaml");
    Open<HomeForm>();
    Open<ShopForm>();
    Manager()->CloseALLUIForms(true);
    EXPECT_EQ(Shown(), (Names{"ShopForm"}));
    Manager()->DestroyALLUIForms(true);
    EXPECT_EQ(Manager()->ShowALLUIFormCount(), 1);

    Open<HomeForm>();
    Manager()->CloseALLUIForms(false);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Manager()->ShowALLUIFormCount(), 1);  // the shop was destroyed as it closed
    Step();
    EXPECT_TRUE(Open<ShopForm>());  // and is made again from its template
}

TEST_F(FormSession, AFormsMessagesLastUntilItIsDestroyedNotJustHidden) {
    struct Ear {
        int heard = 0;
        void Hear() { ++heard; }
    } ear;
    // The same listener is registered twice and one registration is taken away again, by a key
    // made afresh from the same object and method. One is left, so a single message raises the
    // count to 1, even though the form is already hidden by then.
    const auto home = Open<HomeForm>();
    home->ReceiveMessage("Message_Updata_Data_Gold", app::Listen(&ear, &Ear::Hear));
    home->ReceiveMessage("Message_Updata_Data_Gold", app::Listen(&ear, &Ear::Hear));
    home->RemoveMessage("Message_Updata_Data_Gold", app::Listen(&ear, &Ear::Hear).key);
    home->CloseUIForm(nullptr);
    app::MessageCenter::SendMessage("Message_Updata_Data_Gold");
    EXPECT_EQ(ear.heard, 1);

    // Destroying the form is what takes its listeners off the message center. The count stays at 1
    // and no listener remains that could be called for a form that is gone.
    Manager()->DestroyALLUIForms(false);
    Step();
    app::MessageCenter::SendMessage("Message_Updata_Data_Gold");
    EXPECT_EQ(ear.heard, 1);
    EXPECT_EQ(app::MessageCenter::ListenerCount("Message_Updata_Data_Gold"), 0);
}

TEST_F(FormSession, ARelayedButtonStillPressesAndTellsEachOfItsHandlers) {
    struct Row {
        std::string id, files;
    };
    const std::vector<Row> rows{{"HomeForm", "HomeForm"}, {"HomeForm", "elsewhere"}};
    Manager()->InitUIFormsPathData(&rows);  // the first path of a form stays
    const auto home = Open<HomeForm>();
    std::vector<std::string> heard;
    // A handler is identified by its owner and its name, so calling hear with the same name twice
    // gives two handlers with equal keys. The removal further down relies on this.
    const auto hear = [&](const char* what) {
        return app::HandleAs(nullptr, what, [&heard, what](engine::Ref<engine::Node>) { heard.emplace_back(what); });
    };
    const auto relay = app::EventTriggerListener::Get(home->button);
    relay->onDown = hear("down");
    relay->onUp = hear("up");
    relay->onEnter = hear("enter");
    relay->onExit = hear("exit");
    home->RigisterButtonObjectEvent(home->button, hear("click"));

    const engine::Vec2 middle = engine::Pointer::ScreenRect(*home->button).Center();
    const float rest = home->button->LocalScale().x;
    engine::Input::Press(middle);
    Step();
    EXPECT_LT(home->button->LocalScale().x, rest);  // the button still shows that it is held
    engine::Input::Release(middle);
    Step();
    EXPECT_EQ(home->button->LocalScale().x, rest);
    // Press and release give five events in a fixed order: enter comes before down, and on release
    // up and exit both come before the click.
    EXPECT_EQ(heard, (Names{"enter", "down", "up", "exit", "click"}));
    EXPECT_EQ(home->presses, 0);  // the new click handler took the place of the form's own

    heard.clear();
    // This variant adds a handler where the earlier one replaced it. One click handler was there
    // already, so a tap now gives two clicks and one again. Counting is needed because the relay
    // also writes down, up and the rest into the list.
    app::BaseItem::RigisterButtonObjectEvent2(home->button, hear("click"));
    app::BaseItem::RigisterButtonObjectEvent2(home->button, hear("again"));
    Tap(*home->button);
    EXPECT_EQ(std::ranges::count(heard, "click"), 2);
    EXPECT_EQ(std::ranges::count(heard, "again"), 1);
    // Two handlers share this key and the removal takes out one of them, so the next tap still
    // gives one click.
    app::BaseItem::RemoveButtonObjectEvent(home->button, hear("click").key);
    heard.clear();
    Tap(*home->button);
    EXPECT_EQ(std::ranges::count(heard, "click"), 1);
}

TEST_F(FormSession, WhatLiesInsideAFormIsFoldedIntoItsBlockOfAHundred) {
    engine::Templates::Define(R"(
NoticeForm:
  extends: _session_popup
  with: {form: NoticeForm}
  children:
    badge: {Canvas: {sortingOrder: 5}, children: {again: {Canvas: {sortingOrder: 305}}}}
    spark: {active: false, Canvas: {sortingOrder: -3}}
)",
                              "inside.yaml");
    struct Case {
        int form, badge, again, spark;
    };
    const auto notice = Open<NoticeForm>();
    // An inner canvas keeps its order modulo 100 and gets the form's full hundreds added. At 300,
    // 5 becomes 305, 305 stays 305 and -3 counts as 97, giving 397. At 250 the block starts at
    // 200, so 397 turns into 297. The cases run on one form, each starting from the orders that
    // the last one left.
    for (const Case& c : {Case{300, 305, 305, 397}, Case{250, 205, 205, 297}, Case{100, 105, 105, 197}}) {
        notice->SetSortingOrder(c.form);
        notice->UpdateSortingLayer();
        const auto order = [&](const char* path) {
            return notice->GetNode()->Find(path)->GetComponent<engine::Canvas>()->sortingOrder;
        };
        EXPECT_EQ(order("badge"), c.badge) << c.form;
        EXPECT_EQ(order("badge/again"), c.again) << c.form;
        EXPECT_EQ(order("spark"), c.spark) << c.form;  // inactive ones too, once folded at 97 by the first showing
    }
}

TEST_F(FormSession, TheBootMakesTheManagersAndTheSoftRestartClosesEveryForm) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Step();
    for (const char* manager : {"_StartGame/_ObjectPoolMgr", "_StartGame/_AnimationMrg", "_StartGame/_PlexiScreen"})
        EXPECT_TRUE(engine::Node::FindInScene(manager)) << manager;
    EXPECT_TRUE(app::ServiceMgr::Instance().IsServiceExist<app::DFAAlgorithm>());

    Open<HomeForm>();
    const auto gift = Open<GiftForm>();
    boot.Afresh();
    Step();
    EXPECT_TRUE(Shown().empty());
    // The reference was taken before the restart and now tests as empty, which shows that the form
    // was destroyed and not merely hidden.
    EXPECT_FALSE(gift);
    EXPECT_EQ(Manager()->ShowALLUIFormCount(), 0);
}

TEST_F(FormSession, AWindowFoldsItsCanvasesIntoItsOwnOrderAndAddsItToItsRenderersEachTime) {
    engine::Templates::Define(R"(
sorted_window:
  Canvas: {sortingOrder: 300}
  WindowSortMgr: {}
  children:
    badge: {Canvas: {sortingOrder: 5}}
    hidden: {active: false, Canvas: {sortingOrder: 7}}
    sparkle: {SpriteRenderer: {sortingOrder: 2}}
)",
                              "window_sort.yaml");
    const engine::Ref<engine::Node> window = engine::Instantiate(engine::Templates::Require("sorted_window"));
    Step();
    // An empty path finds the window itself, so the same helper also reads the window's own order.
    const auto order = [&](std::string_view path) { return window->Find(path)->GetComponent<engine::Canvas>()->sortingOrder; };
    const auto sparkle = window->Find("sparkle")->GetComponent<engine::SpriteRenderer>();
    const auto sorter = window->GetComponent<app::WindowSortMgr>();
    EXPECT_EQ(order("badge"), 5);  // nothing happens as it starts

    // Canvases get the window's order plus the order they first had, 300 + 5 and 300 + 7, the
    // inactive one included. The renderer adds to whatever it holds now: 2 + 300 is 302, and after
    // the move to 500 it is 302 + 500, so 802.
    sorter->ForceUpdateSortingOrder();
    EXPECT_EQ(order(""), 300);
    EXPECT_EQ(order("badge"), 305);
    EXPECT_EQ(order("hidden"), 307);
    EXPECT_EQ(sparkle->sortingOrder, 302);

    // Moved to another order, the canvases follow from what they first had; the renderers take it once more.
    window->GetComponent<engine::Canvas>()->sortingOrder = 500;
    sorter->ForceUpdateSortingOrder();
    EXPECT_EQ(order(""), 500);
    EXPECT_EQ(order("badge"), 505);
    EXPECT_EQ(sparkle->sortingOrder, 802);
}

TEST_F(FormSession, AFormThatCannotBeMadeIsLoggedAndNothingIsShown) {
    engine::Templates::Define("Plain: {extends: _ui_form}", "plain.yaml");
    Manager()->AddFormPath("Plain", "Plain");
    Manager()->AddFormPath("Missing", "NoSuchTemplate");
    // The capture starts after the templates and paths are set up, so it holds errors from the
    // four show calls alone: a path to a template that does not exist, a name without a path, a
    // template without a form component and an empty name. Six errors from four calls means that
    // some refusals log more than one.
    const LogCapture log;
    EXPECT_FALSE(Manager()->ShowForm("Missing"));
    EXPECT_FALSE(Manager()->ShowForm("Unlisted"));
    EXPECT_FALSE(Manager()->ShowForm("Plain"));
    EXPECT_FALSE(Manager()->ShowForm(""));
    EXPECT_EQ(log.errors.size(), 6u);
    Step();
    EXPECT_EQ(Manager()->ShowALLUIFormCount(), 0);
    // The plain template does exist, so this checks that no node built from it is left behind in
    // the scene.
    EXPECT_FALSE(engine::Node::FindInScene("Plain"));
}

}  // namespace
