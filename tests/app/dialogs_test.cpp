/*
 * Drives the game's dialogs with taps, the back key and counted frames, and checks their texts,
 * the order of their callbacks and what they leave behind. A behaviour test typically shows a form
 * through the manager, fills it in, steps until it has opened and then taps; results come back
 * through local captures, the recorded sounds and the per-process counters of Calls(), which the
 * fixture clears. The second half opens each row of a picture table in a world of its own, over a
 * home screen, and measures the top form after a set number of frames.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/service_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/comment_ui_form.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/fail_ui_form.h"
#include "app/ui/dialogs/game_quit_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/rewards/reward_animation_ui_form2.h"
#include "app/ui/rewards/reward_optimization_ui_form.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "engine/host/native.h"
#include "engine/render/display.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "form_session.h"
#include "support/form_look.h"

namespace {

using app::UIMgr;
using engine::Ref;

/// What the dialogs asked of the meta game and the phone, counted per process: the catalogue is the program's.
struct PeerCalls {
    int nextPopUps = 0, quits = 0, reviews = 0;
};
// The counters are a local static, so they exist from the first call, whatever the order in which
// static initialisers run. The registered operations reach them through this function.
PeerCalls& Calls() {
    static PeerCalls calls;
    return calls;
}
// Nothing reads the flag; it exists so that its initialiser registers both operations as the
// program starts. The && stops at a false, so a failed first registration also skips the second.
[[maybe_unused]] const bool kPeersRegistered =
    app::ServiceCatalogue::AddOperation(std::string(app::ui_links::kNextPopUpOperation), [] { ++Calls().nextPopUps; }) &&
    app::ServiceCatalogue::AddOperation(std::string(app::ui_links::kQuitOperation), [] { ++Calls().quits; });

/// The shipped dialogs over a screen, in English.
class DialogSession : public FormSession {
protected:
    DialogSession() {
        // The operations stay registered for the whole run, so without this reset a test would see
        // the pop-ups, quits and reviews of the tests before it.
        Calls() = {};
        // The store's review is the utility plug-in's.
        engine::Native::Define(app::SdkUtils::kPluginClass, "rateUs", [](const engine::Native::Arguments&) {
            ++Calls().reviews;
            return std::string();
        });
        for (const char* name : {"ConfirmUIForm", "ErrorPromptUIForm", "FailUIForm", "GlobalLoadingUIForm",
                                 "OccludeUIForm", "GameQuitUIForm", "CommentUIForm"})
            Manager()->AddFormPath(name, std::string("UI/Forms/") + name);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        // Set before HomeForm opens, so sounds may already hold entries when a test body starts; a
        // test that counts them has to clear the list first.
        app::ui_links::SetUISoundListener([this](std::string_view name) { sounds.emplace_back(name); });
        Open<HomeForm>();
    }
    // The world outlives this fixture's fields, and its forms still sound as it takes them down.
    ~DialogSession() override { app::ui_links::SetUISoundListener(nullptr); }

    // The path has to lead to a node with a Text component: neither lookup is checked here.
    static std::string TextAt(const engine::Node& form, std::string_view path) {
        return form.Find(path)->GetComponent<engine::Text>()->text;
    }
    static engine::Vec2 SizeOf(const Ref<engine::Node>& node) {
        return node->GetComponent<engine::RectTransform>()->SizeDelta();
    }
    static void Back() {
        Manager()->ReturnKeyCloseUIForm();
        Step(2);
    }
    static bool IsShown(std::string_view name) { return Manager()->GetCurrentShowUIForm(name) != nullptr; }

    std::vector<std::string> sounds;
};

TEST(FormatText, FillsNumberedPlacesAndLeavesTheRest) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* shown;
    };
    // A place is filled only when its number has an argument. With the one argument "a", {2} and
    // {99999} point past the list and stay, as do {x} and {}, which hold no number, and a brace
    // that is never closed.
    const Case cases[] = {
        {"Remove {0}?", {"Ann"}, "Remove Ann?"},
        {"{1} and {0}, {0}", {"a", "b"}, "b and a, a"},
        {"{0} says {1}", {"{1}"}, "{1} says {1}"},  // a name that looks like a place is shown as it stands
        {"{2} {x} {} {99999}", {"a"}, "{2} {x} {} {99999}"},
        {"open {", {"a"}, "open {"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::FormatText(c.pattern, c.args), c.shown) << c.pattern;
}

TEST_F(DialogSession, ConfirmButtonsRunTheirCallbackThenTheCloseCallbacksAndMoveTheQueueOn) {
    std::vector<std::string> ran;
    auto confirm = Manager()->ShowUIForms<app::ConfirmUIForm>();
    // The two numbers are the language entries of the title and the body, the flag says whether
    // the mask may close the form, and the last argument is put into the body, as Ann is here.
    confirm->SetInfo(865, 866, true, [&] { ran.push_back("closed"); }, "Ann");
    confirm->SetBlueButton(867, [&] { ran.push_back("kick"); });
    // A button without a callback is still shown and still counts for the layout: with red set,
    // blue gets the shared size, while green, which was not set, stays hidden.
    confirm->SetRedButton(868, nullptr);
    Step(30);
    const engine::Node& form = *confirm->GetNode();
    EXPECT_EQ(TextAt(form, "window/ribbon/title"), "Remove member");
    EXPECT_EQ(TextAt(form, "window/content/info"), "Do you want to remove Ann from the team?");
    EXPECT_EQ(TextAt(form, "window/content/buttons/blue/label"), "Confirm");
    EXPECT_FALSE(form.Find("window/content/buttons/green")->ActiveSelf());
    for (const char* shared : {"window/content/buttons/blue", "window/content/buttons/red"})
        EXPECT_EQ(SizeOf(form.Find(shared)), app::ConfirmUIForm::kSharedButtonSize) << shared;

    Tap(*form.Find("window/content/buttons/blue"));
    // The button's own callback comes first and the one from SetInfo after it, and the form is
    // closed by the time Tap returns.
    EXPECT_EQ(ran, (std::vector<std::string>{"kick", "closed"}));
    EXPECT_FALSE(IsShown("ConfirmUIForm"));
    EXPECT_EQ(Calls().nextPopUps, 1);

    // The next opening starts clean: one large button, and only its own callbacks.
    ran.clear();
    confirm = Manager()->ShowUIForms<app::ConfirmUIForm>();
    confirm->SetInfo(221, 222, true, nullptr, "");
    confirm->SetBlueButton(223, [&] { ran.push_back("ok"); });
    Step(30);
    const Ref<engine::Node> blue = confirm->GetNode()->Find("window/content/buttons/blue");
    EXPECT_EQ(SizeOf(blue), app::ConfirmUIForm::kSingleButtonSize);
    EXPECT_FALSE(confirm->GetNode()->Find("window/content/buttons/red")->ActiveSelf());
    Tap(*blue);
    EXPECT_EQ(ran, std::vector<std::string>{"ok"});
    EXPECT_EQ(Calls().nextPopUps, 2);
}

// Closing all forms runs no close callback, and the callback must not wait for the next opening
// either: had it been kept, ran would hold more than "second" alone.
TEST_F(DialogSession, AConfirmClosedUnansweredWithEveryFormLeavesNoCallbackToTheNextOpening) {
    std::vector<std::string> ran;
    auto confirm = Manager()->ShowUIForms<app::ConfirmUIForm>();
    confirm->SetInfo(
        234, 235, true, [&] { ran.push_back("first"); }, "");
    confirm->SetBlueButton(223, nullptr);
    Step(30);
    Manager()->CloseALLUIForms(false);
    EXPECT_FALSE(IsShown("ConfirmUIForm"));

    confirm = Manager()->ShowUIForms<app::ConfirmUIForm>();
    confirm->SetInfo(
        221, 222, true, [&] { ran.push_back("second"); }, "");
    confirm->SetBlueButton(223, nullptr);
    Step(30);
    Tap(*confirm->GetNode()->Find("window/content/buttons/blue"));
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(DialogSession, AConfirmThatTheMaskMustNotCloseStaysUntilAButtonIsPressed) {
    int restarts = 0, closes = 0;
    const auto confirm = Manager()->ShowUIForms<app::ConfirmUIForm>();
    confirm->SetInfo(173, 174, false, [&] { ++closes; }, "");
    confirm->SetGreenButton(175, [&] { ++restarts; });
    Step(30);
    // With the mask flag false, neither a tap outside nor the back key closes the form, and the
    // close callback has not run; it does so once the green button is pressed.
    TapBeside();
    Back();
    EXPECT_TRUE(IsShown("ConfirmUIForm"));
    EXPECT_EQ(closes, 0);

    Tap(*confirm->GetNode()->Find("window/content/buttons/green"));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsShown("ConfirmUIForm"));

    // Allowed, the mask closes it and runs the close callbacks; a tap on the panel between its controls does not.
    const auto again = Manager()->ShowUIForms<app::ConfirmUIForm>();
    again->SetInfo(228, 229, true, [&] { ++closes; }, "");
    again->SetGreenButton(230, [&] { ++restarts; });
    Step(30);
    const engine::Rect panel = engine::Pointer::ScreenRect(*again->GetNode()->Find("window/panel"));
    // The point lies 40 in from the panel's left edge at half its height, which keeps it on the
    // panel and off the buttons.
    TapAt({panel.min.x + 40, panel.Center().y});
    EXPECT_TRUE(IsShown("ConfirmUIForm"));
    EXPECT_EQ(closes, 1);
    TapBeside();
    EXPECT_FALSE(IsShown("ConfirmUIForm"));
    EXPECT_EQ(closes, 2);
    // Closing by the mask runs the close callback but not the button's, so restarts keeps the 1
    // from the first opening.
    EXPECT_EQ(restarts, 1);
}

TEST_F(DialogSession, AToastRisesForASecondAndANewOneStartsTheRiseAgain) {
    const auto toast = Manager()->ShowUIForms<app::ErrorPromptUIForm>();
    toast->Init(866, "Ann");
    const Ref<engine::Node> pill = toast->GetNode()->Find("toast");
    EXPECT_EQ(TextAt(*pill, "label"), "Do you want to remove Ann from the team?");
    Step(30);
    // The rise takes a second, 60 frames, so after 30 the pill is about halfway up; the margin
    // allows for frames that do not line up exactly.
    EXPECT_NEAR(pill->LocalPosition().y, app::ErrorPromptUIForm::kRise / 2, 12);

    Manager()->ShowUIForms<app::ErrorPromptUIForm>()->Init(1812, "");
    EXPECT_EQ(pill->LocalPosition().y, 0);  // back at the centre
    EXPECT_EQ(TextAt(*pill, "label"), "There is no video to watch right now. Please try again later.");
    // The frames tell a restarted rise from a continued one: without the restart the toast would
    // be gone at 30 + 50 = 80 frames, past its 60. Counted afresh, it is still up at 50 and gone
    // at 65.
    Step(50);
    EXPECT_TRUE(IsShown("ErrorPromptUIForm"));
    Step(15);
    EXPECT_FALSE(IsShown("ErrorPromptUIForm"));
    EXPECT_NEAR(pill->LocalPosition().y, app::ErrorPromptUIForm::kRise, 0.01);
}

TEST_F(DialogSession, TheToastLetsTouchesThroughToTheScreen) {
    Manager()->ShowUIForms<app::ErrorPromptUIForm>()->Init(1812, "");
    Step(5);
    const auto home = Manager()->GetCurrentShowUIForm("HomeForm");
    Tap(*home->GetNode()->Find("play"));
    EXPECT_EQ(home->GetNode()->GetComponent<HomeForm>()->presses, 1);
}

TEST_F(DialogSession, NoVideoNoticeRunsTheAdvertServicesActionOnceHoweverItCloses) {
    int actions = 0;
    const auto fail = Manager()->ShowUIForms<app::FailUIForm>();
    fail->ADFail([&] { ++actions; });
    Step(30);
    const engine::Node& form = *fail->GetNode();
    EXPECT_EQ(TextAt(form, "window/ribbon/title"), "No video");
    EXPECT_EQ(TextAt(form, "window/content/again/label"), "OK");
    EXPECT_EQ(form.Find("window/content/picture")->GetComponent<engine::Image>()->sprite->Name(),
              app::FailUIForm::kPicture);
    Tap(*form.Find("window/content/again"));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(IsShown("FailUIForm"));

    // Adding 10 tells the two actions apart: 11 means each ran once, 12 would mean the first ran
    // again and 21 that the second ran twice.
    Manager()->ShowUIForms<app::FailUIForm>()->ADFail([&] { actions += 10; });
    Step(30);
    Back();
    EXPECT_EQ(actions, 11);
    EXPECT_FALSE(IsShown("FailUIForm"));
}

TEST_F(DialogSession, NestedLoadingHoldsShareOneIndicator) {
    // Each Show adds a hold and a Close removes one; the form goes when the count reaches 0. If
    // the extra Close took it to -1, the next Show would only bring it back to 0, which is why the
    // test shows the form once more afterwards.
    app::GlobalLoadingUIForm::Show();
    app::GlobalLoadingUIForm::Show();
    Step();
    app::GlobalLoadingUIForm::Close();
    EXPECT_TRUE(IsShown("GlobalLoadingUIForm"));
    app::GlobalLoadingUIForm::Close();
    EXPECT_FALSE(IsShown("GlobalLoadingUIForm"));
    app::GlobalLoadingUIForm::Close();  // one too many: the count stays at 0
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    app::GlobalLoadingUIForm::Show();
    EXPECT_TRUE(IsShown("GlobalLoadingUIForm"));
    app::GlobalLoadingUIForm::Close();
    EXPECT_FALSE(IsShown("GlobalLoadingUIForm"));
}

TEST_F(DialogSession, TheIndicatorTakesTouchesAndTheBackKeyWhileItIsHeld) {
    app::GlobalLoadingUIForm::Show();
    Step();
    const auto home = Manager()->GetCurrentShowUIForm("HomeForm");
    // The tap is aimed at the button but meets the indicator above it, and the back key must not
    // close a form that a holder still counts on.
    Tap(*home->GetNode()->Find("play"));
    Back();
    EXPECT_EQ(home->GetNode()->GetComponent<HomeForm>()->presses, 0);
    EXPECT_TRUE(IsShown("GlobalLoadingUIForm"));
}

TEST_F(DialogSession, BlockerHeldTwiceRisesAboveTheFormBetweenAndFallsBackAsHoldersLetGo) {
    // Holders are told apart by name, and the blocker's order follows them: the first hold sits
    // low, the second lifts the blocker over the gift form, and releasing the second brings the
    // first order back. With no holder left the order is 0.
    app::OccludeUIForm::Show("tutorial");
    const int first = Manager()->GetCurrentShowUIForm("OccludeUIForm")->SortingOrder();
    Open<GiftForm>();
    const int gift = Manager()->GetCurrentShowUIForm("GiftForm")->SortingOrder();
    ASSERT_GT(gift, first);
    app::OccludeUIForm::Show("race start");
    const auto blocker = Manager()->GetCurrentShowUIForm("OccludeUIForm");
    EXPECT_GT(blocker->SortingOrder(), gift);
    EXPECT_TRUE(app::OccludeUIForm::IsOcclude());

    app::OccludeUIForm::Close("race start");
    EXPECT_EQ(blocker->SortingOrder(), first);
    EXPECT_TRUE(IsShown("OccludeUIForm"));
    app::OccludeUIForm::Close("tutorial");
    EXPECT_FALSE(IsShown("OccludeUIForm"));
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());
    EXPECT_EQ(blocker->SortingOrder(), 0);
}

// Closing every form, or the soft restart, takes the holds' forms away while holders still count on them: the next
// hold must show again, and let go when it is released.
TEST_F(DialogSession, HoldsStartAfreshAfterEveryFormIsClosedOrDestroyed) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "soft restart" : "close all");
        app::GlobalLoadingUIForm::Show();
        app::OccludeUIForm::Show("home");
        app::OccludeUIForm::Show("pass");
        Step();
        if (destroy)
            Manager()->DestroyALLUIForms(true);
        else
            Manager()->CloseALLUIForms(true);
        Step();
        EXPECT_FALSE(app::OccludeUIForm::IsOcclude());

        app::GlobalLoadingUIForm::Show();
        app::OccludeUIForm::Show("level end");
        EXPECT_TRUE(IsShown("GlobalLoadingUIForm"));
        EXPECT_TRUE(IsShown("OccludeUIForm"));
        // The count is 1 and not 3: "home" and "pass" were dropped with the form, so a single
        // Close is enough to let go.
        EXPECT_EQ(app::OccludeUIForm::ShowTimes(), 1);
        app::GlobalLoadingUIForm::Close();
        app::OccludeUIForm::Close("level end");
        EXPECT_FALSE(IsShown("GlobalLoadingUIForm"));
        EXPECT_FALSE(IsShown("OccludeUIForm"));
        EXPECT_EQ(app::OccludeUIForm::GetGameObject(), nullptr);
    }
}

TEST_F(DialogSession, QuitQuestionLeavesTheGameOnlyWhenAsked) {
    sounds.clear();
    Open<app::GameQuitUIForm>();
    // Opening the question asks for the pop-up sound twice; the list was cleared just before, so
    // the count covers this opening alone.
    EXPECT_EQ(std::ranges::count(sounds, "UI_PopUp"), 2);
    Tap(*Manager()->GetCurrentShowUIForm("GameQuitUIForm")->GetNode()->Find("window/content/stay"));
    EXPECT_FALSE(IsShown("GameQuitUIForm"));
    EXPECT_EQ(Calls().quits, 0);

    Open<app::GameQuitUIForm>();
    Back();
    EXPECT_FALSE(IsShown("GameQuitUIForm"));
    EXPECT_EQ(Calls().quits, 0);

    const auto quit = Manager()->ShowUIForms<app::GameQuitUIForm>();
    Step(30);
    // The quit operation only raises a counter here, so the test process goes on and can check it.
    Tap(*quit->GetNode()->Find("window/content/quit"));
    EXPECT_FALSE(IsShown("GameQuitUIForm"));
    EXPECT_EQ(Calls().quits, 1);
}

TEST_F(DialogSession, FiveStarsAskForTheReviewAndRememberTheLevel) {
    // The level has to be set before the rating, which stores it under kRatedLevelKey. The "later"
    // button stores nothing, so the key is absent until "rate" is tapped; both answers move the
    // queue of pop-ups on.
    app::TemporaryData::Instance().InLevel = 42;
    auto rating = Manager()->ShowUIForms<app::CommentUIForm>();
    Step(30);
    Tap(*rating->GetNode()->Find("window/content/later"));
    EXPECT_FALSE(IsShown("CommentUIForm"));
    EXPECT_EQ(Calls().reviews, 0);
    EXPECT_FALSE(app::DataMgr::ContainsKey(app::CommentUIForm::kRatedLevelKey));
    EXPECT_EQ(Calls().nextPopUps, 1);

    rating = Manager()->ShowUIForms<app::CommentUIForm>();
    Step(30);
    Tap(*rating->GetNode()->Find("window/content/rate"));
    EXPECT_EQ(Calls().reviews, 1);
    EXPECT_EQ(app::DataMgr::GetObjectData<int>(app::CommentUIForm::kRatedLevelKey), 42);
    EXPECT_EQ(Calls().nextPopUps, 2);
    EXPECT_FALSE(IsShown("CommentUIForm"));
}

}  // namespace

namespace {

/// A reward screen with items of these kinds and amounts, their pictures from the shipped picture table.
void ShowReward(std::initializer_list<std::pair<int, int>> items, const std::string& advert) {
    // Only the kinds in this table have a picture. A kind that is not listed leaves name empty and
    // its paths end at the folder, so a new kind passed to this function needs an entry here too.
    static constexpr std::pair<int, const char*> kPictures[] = {
        {1, "coin"}, {4, "life_unlimited"}, {5, "bomb"}, {6, "colour_ball"}, {7, "missile"}, {11, "hammer"}, {14, "dice"}};
    app::GiftData gift;
    gift.Content.emplace();
    for (const auto& [kind, num] : items) {
        std::string name;
        for (const auto& [known, picture] : kPictures)
            if (known == kind) name = picture;
        (*gift.Content)[kind] = {kind, "Texture/Items/" + name, "Texture/Rewards/" + name, num};
    }
    UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>()->Init(gift, nullptr, advert);
}

/// Opens the gift box on a gift of coins, bombs and a hammer, known to the gifts' service by its id.
void OpenGiftBox() {
    app::GiftData gift;
    gift.ID = 901;
    gift.Content.emplace();
    // Only the first row names std::tuple: the element type is deduced from it and the braced rows
    // convert to it.
    for (const auto& [kind, picture, num] : {std::tuple{1, "coin", 500}, {5, "bomb", 2}, {11, "hammer", 1}}) {
        // Made a std::string because two plain character pointers cannot be joined with +.
        const std::string name = picture;
        (*gift.Content)[kind] = {kind, "Texture/Items/" + name, "Texture/Rewards/" + name, num};
    }
    auto& services = app::ServiceMgr::Instance();
    // Giftbox takes an id and not the gift itself, so the gift has to be in the service's table
    // before the form opens. The check lets a later picture use a service that an earlier one
    // registered.
    if (!services.IsServiceExist<app::GiftConfigureData>()) services.Register(std::make_unique<app::GiftConfigureData>());
    app::GetService<app::GiftConfigureData>()->_ShopExcelDataDic[gift.ID] = gift;
    UIMgr::GetInstance()->ShowUIForms<app::RewardOptimizationUIForm>()->Giftbox(gift.ID, nullptr);
}

/// Opens the classic reward screen with its gift box, on a gift of coins and a bomb known to the gifts' service.
void OpenRewardBox() {
    app::GiftData gift;
    gift.ID = 902;
    gift.Content.emplace();
    (*gift.Content)[1] = {1, "Texture/Items/coin", "Texture/Rewards/coin", 300};
    (*gift.Content)[5] = {5, "Texture/Items/bomb", "Texture/Rewards/bomb", 1};
    auto& services = app::ServiceMgr::Instance();
    if (!services.IsServiceExist<app::GiftConfigureData>()) services.Register(std::make_unique<app::GiftConfigureData>());
    app::GetService<app::GiftConfigureData>()->_ShopExcelDataDic[gift.ID] = gift;
    UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>()->Lihe(gift.ID, "violet", nullptr);
}

/// The newer reward screen with a coin item, a hammer and dice, which appear one after another.
void ShowRewardInTurn() {
    // This screen gets the items themselves, so no service entry is needed; the second picture
    // path of each item is left empty.
    app::GiftContent items;
    items[1] = {1, "Texture/Items/coin", "", 1200};
    items[11] = {11, "Texture/Items/hammer", "", 2};
    items[14] = {14, "Texture/Items/dice", "", 3};
    UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>()->Init(items, nullptr, "");
}

/// How each dialog is opened for its picture, and how many frames later it is taken.
struct DialogPicture {
    const char* name;
    // Runs after the manager, the form paths and the language are ready, and has to leave the
    // dialog as the top form, since that is the one measured.
    std::function<void()> open;
    int frames = 30;
};

// The functions capture nothing and ask for the manager when they run, because each row gets a new
// world. One opener can serve several rows with other frame counts: the gift box is taken at 9, 28
// and 60 frames. A row that uses a new form also needs its name in the list of form paths in the
// test below.
const DialogPicture kDialogPictures[] = {
    {"confirm_two", [] {
         const auto confirm = UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>();
         confirm->SetInfo(1711, 1712, true, nullptr, "");
         confirm->SetGreenButton(1713, nullptr);
         confirm->SetRedButton(1714, nullptr);
     }},
    {"confirm_one", [] {
         const auto confirm = UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>();
         confirm->SetInfo(173, 174, false, nullptr, "");
         confirm->SetGreenButton(175, nullptr);
     }},
    {"toast", [] { UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>()->Init(1812, ""); }},
    {"no_video", [] { UIMgr::GetInstance()->ShowUIForms<app::FailUIForm>()->ADFail(nullptr); }},
    {"loading", [] { app::GlobalLoadingUIForm::Show(); }},
    {"quit", [] { UIMgr::GetInstance()->ShowUIForms<app::GameQuitUIForm>(); }},
    {"rating", [] { UIMgr::GetInstance()->ShowUIForms<app::CommentUIForm>(); }},
    {"reward_one", [] { ShowReward({{1, 500}}, ""); }},
    {"reward_three", [] { ShowReward({{1, 2500}, {5, 3}, {4, 3600}}, "logindouble"); }},
    {"reward_six", [] { ShowReward({{1, 800}, {5, 2}, {6, 2}, {7, 2}, {11, 1}, {14, 3}}, ""); }},
    {"reward_in_turn", ShowRewardInTurn},
    // Every item in its slot and the prompt popped in.
    {"reward_in_turn_done", ShowRewardInTurn, 70},
    {"preview", [] {
         app::GiftContent items;
         for (const auto& [kind, picture] : {std::pair{1, "coin"}, {5, "bomb"}, {11, "hammer"}, {14, "dice"}, {4, "life"}})
             items[kind] = {kind, std::string("Texture/Items/") + picture, std::string("Texture/Rewards/") + picture, 2};
         UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>()->Init(
             app::PreviewDirection::Down, items, {-200, 300, 0}, app::PreviewUIForm::kCollectRewardItem,
             app::PreviewUIForm::UnitEnum::Racing, true, 0.85f, 1812, {});
     }},
    {"text_bubble", [] {
         UIMgr::GetInstance()->ShowUIForms<app::PreviewTextUIForm>()->Init(
             app::PreviewDirection::Down, app::LanguageMgr::GetInstance().GetLanguageStr(1812), {150, 200, 0});
     }},
    // The lid halfway off; the items halfway out of the box; all of them in their slots.
    {"gift_box_opening", OpenGiftBox, 9},
    {"gift_box_burst", OpenGiftBox, 28},
    {"gift_box_open", OpenGiftBox, 60},
    // The box wobbling before its lid flies off; the items once it has opened.
    {"reward_box_opening", OpenRewardBox, 26},
    {"reward_box_open", OpenRewardBox, 70},
    // The coins on their way to the bar below, the amount rising.
    {"reward_flight", [] {
         const auto home = UIMgr::GetInstance()->GetCurrentShowUIForm("HomeForm");
         // The tag goes on before the flight opens, since it marks the bar as the coins' goal.
         home->GetNode()->Find("coins")->SetTag("coin");
         const std::vector<app::GiftItemType> items{{1, "Texture/Items/coin", "", 500}, {5, "Texture/Items/bomb", "", 2}};
         UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>(app::ProConst::REWARD_ANIMATION_UI_FROMS)
             ->InitPorp(items, nullptr);
     }, 50},
    // The newer flights: a coin item bursting into spinning coins, a booster and a life on their way.
    {"reward_flight_in_turn", [] {
         const auto home = UIMgr::GetInstance()->GetCurrentShowUIForm("HomeForm");
         home->GetNode()->Find("coins")->SetTag("coin");
         const std::vector<app::RewardAnimationData> items{{{1, "Texture/Items/coin", "", 500}, nullptr, 0},
                                                           {{11, "Texture/Items/hammer", "", 2}, nullptr, 1},
                                                           {{4, "Texture/Items/life_unlimited", "", 3600}, nullptr, 2}};
         UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>()->Init(items, nullptr);
     }, 24},
};

/// Every dialog on a phone of each size, in the languages with the longest lines and in Japanese: each stays on
/// the screen and each of its texts fits its box above the smallest size. ZODOZ_SHOTS names a folder for the PNGs.
class DialogLook : public testing::TestWithParam<LookCase> {};

TEST_P(DialogLook, EveryDialogFitsTheScreenAndItsTexts) {
    for (const DialogPicture& picture : kDialogPictures) {
        SCOPED_TRACE(picture.name);
        // Declared inside the loop, the world ends with each pass, so forms left open do not reach
        // the next picture. Templates, form paths and language are therefore set up again every
        // time.
        const engine::World world({.screenSize = GetParam().screen});
        engine::Templates::Define(kSessionForms, "session_forms.yaml");
        const auto manager = UIMgr::GetInstance();
        manager->AddFormPath("HomeForm", "HomeForm");
        for (const char* name : {"ConfirmUIForm", "ErrorPromptUIForm", "FailUIForm", "GlobalLoadingUIForm",
                                 "GameQuitUIForm", "CommentUIForm", "RewardUIForm", "RewardUIForm2", "PreviewUIForm",
                                 "PreviewTextUIForm", "RewardOptimizationUIForm", "RewardAnimationUIForm",
                                 "RewardAnimationUIForm2"})
            manager->AddFormPath(name, std::string("UI/Forms/") + name);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(GetParam().language);
        app::PlexiScreen::GetInstance();
        manager->ShowUIForms<HomeForm>();
        engine::World::Step();
        picture.open();
        // Halfway up for the toast; the popups have long since opened, unless the picture is of an opening.
        for (int frame = 0; frame < picture.frames; ++frame) engine::World::Step();

        const auto top = manager->CurrentShowUIFormsTop();
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), picture.name);
    }
}

// Each case pairs a screen with a language and goes through the whole table, so a new row is
// checked in all of them without further changes here.
INSTANTIATE_TEST_SUITE_P(Phones, DialogLook, LookCases());

}  // namespace
