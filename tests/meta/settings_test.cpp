/*
 * Drives the settings page and the forms around it as a player does, by taps on the nodes of the
 * templates, and reads back texts, shown forms and recorded calls. Accounts and names come in
 * through the function hooks of Neighbours(), while links and consent go out through the native
 * plug-in, whose calls the fixture records. Hooks and language are shared by the whole process, so
 * the fixture resets them before a page opens. The page reads a hook only at certain moments, so a
 * test fills it before the step that has to see it. The last two tests turn to the level map's
 * pictures and buttons.
 */
#include <gtest/gtest.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/sound_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/ui/pointer.h"
#include "home_host.h"
#include "level_flow_session.h"
#include "meta/home/home_messages.h"
#include "meta/home/language_ui_form.h"
#include "meta/home/level_map.h"
#include "meta/home/main_ui_form.h"
#include "meta/home/privacy_policy_ui_form.h"
#include "meta/home/settings_ui_form.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "support/log_capture.h"

namespace {

using home_session::Step;
using home_session::Tap;

using meta::home::SettingsUIForm;

// The settings page is a part of a screen and no form of its own, so this small form carries it.
// The fixture registers the template under the name HomeHostForm, the type that OpenPage asks for.
constexpr std::string_view kHostForms = R"(
# The screen that holds the settings page, as the main screen does on its fifth page.
TestSettingsHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    page: {extends: _settings_page}
)";

/// What the game handed to the utility plug-in.
struct PluginCalls {
    std::vector<std::string> links;
    std::vector<std::string> consents;
};

/// A player on the settings page, in English, with the shipped forms.
class SettingsSession : public LevelFlowSession {
protected:
    // The hooks are emptied first, since one left by an earlier test would change what the page
    // shows when it is built. Language, templates and form paths also have to be in place before
    // OpenPage.
    SettingsSession() {
        meta::levelflow::Neighbours() = {};
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        engine::Templates::Define(kHostForms, "settings_host.yaml");
        const auto manager = app::UIMgr::GetInstance();
        manager->AddFormPath("HomeHostForm", "TestSettingsHost");
        const auto paths = app::ui_links::FormPaths();
        manager->InitUIFormsPathData(&paths);
        // The dialogs move the home screen's popup queue on when they close.
        app::ServiceCatalogue::Create("PopUpServices");
        // The plug-in speaks in strings both ways, so success is the text "True". The handler
        // writes to the fixture's own record, where a test can count the links and compare them in
        // the order of the taps.
        engine::Native::Define(app::SdkUtils::kPluginClass, "openUrl", [this](const engine::Native::Arguments& a) {
            calls.links.push_back(a.at(0));
            return std::string("True");
        });
        engine::Native::Define(app::SdkUtils::kPluginClass, "setPolicyResult",
                               [this](const engine::Native::Arguments& a) {
                                   calls.consents.push_back(a.at(0));
                                   return std::string();
                               });
    }
    // Tests fill the hooks with lambdas that refer to their local variables. Those are gone by the
    // time the fixture ends, so the hooks have to go before the base class is taken down and might
    // still reach them.
    ~SettingsSession() override { meta::levelflow::Neighbours() = {}; }

    // Shows the host form, lets two frames pass and returns the settings component on its "page"
    // child. Hooks that the page reads while it is built must be set before this call.
    engine::Ref<SettingsUIForm> OpenPage() {
        const auto host = app::UIMgr::GetInstance()->ShowUIForms<HomeHostForm>();
        Step(2);
        return host->GetNode()->Find("page")->GetComponent<SettingsUIForm>();
    }

    static engine::Ref<engine::Node> Part(const engine::Ref<SettingsUIForm>& page, std::string_view path) {
        return page->GetNode()->Find(path);
    }
    static std::string TextOf(const engine::Ref<engine::Node>& node) {
        return node->GetComponent<engine::Text>()->text;
    }
    /// The text id of the toast on screen; 0 without one.
    static int Toast() {
        // The toast is found by form name and judged by its text id, not its words, so the tests
        // that use it hold in any language.
        const auto toast = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ErrorPromptUIForm");
        if (!toast) return 0;
        return toast->GetNode()->GetComponentInChildren<app::Lauguage>(true)->LauguageID();
    }
    static bool IsShown(std::string_view name) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr; }

    PluginCalls calls;
};

// Walks through the languages with one signed-in player. The line has to follow each switch while
// the page stays open, keep the same key below the label, and stay inside its box however long the
// label gets.
TEST_F(SettingsSession, ThePlayerIdLineSpeaksEveryLanguageAndItsKeyFitsUnderItsLabel) {
    const std::string id = "7d3c41e0-secret-sign-in";
    meta::levelflow::Neighbours().signedInUserId = [id] { return id; };
    const std::string key = meta::home::MemberKey(id);
    const auto page = OpenPage();
    const auto line = Part(page, "panel/profile/playerId")->GetComponent<engine::Text>();
    const engine::Rect well = engine::Pointer::ScreenRect(*Part(page, "panel/profile/well"));
    const engine::Rect head = engine::Pointer::ScreenRect(*Part(page, "panel/profile/head"));
    // Relies on the enum's values running without a gap from 0 to RU; a language placed after RU
    // would need a new upper bound here.
    for (int value = 0; value <= static_cast<int>(app::LanguageType::RU); ++value) {
        const auto language = static_cast<app::LanguageType>(value);
        SCOPED_TRACE(app::NameOf(language));
        app::LanguageMgr::GetInstance().UpdateLauguageCache(language);
        Step();
        const std::string label = app::LanguageMgr::GetInstance().GetLanguageStr(SettingsUIForm::kPlayerIdText);
        // Both sides are truth values: the English label must appear in English and in no other
        // language, so a table that falls back on the English text fails here.
        EXPECT_EQ(label == "Player ID:", language == app::LanguageType::EN) << label;
        EXPECT_EQ(line->text, label + "\n" + key);
        // The text shrinks to fit its box, down to minFontSize. A size above that floor shows that
        // it fitted with room to spare; at the floor it may already be cut off.
        EXPECT_GT(line->UsedFontSize(), line->minFontSize) << "the key runs out of its box";
        const engine::Rect box = engine::Pointer::ScreenRect(*line->GetNode());
        // The line sits between the picture of the head and the right edge of the well. The one
        // unit of slack on the left allows for rounding in the layout.
        EXPECT_GE(box.min.x, head.max.x - 1);
        EXPECT_LE(box.max.x, well.max.x);
        EXPECT_GE(box.min.y, well.min.y);
        EXPECT_LE(box.max.y, well.max.y);
    }
    // The language belongs to the process and not to this page, so it is put back to English for
    // whatever runs next.
    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::EN);
}

// One row of the cleaning table: the typed text, the text that is left, and whether a character
// was turned down. Only the last one is a reason for the toast.
struct NameCase {
    const char* typed;
    const char* kept;
    bool refused;
};

// Cleaning does two kinds of things. A sign such as # is dropped and reported as refused, while
// surplus spaces and characters past the fifteenth go silently: the sixteen letters a to p come
// back as a to o with refused false.
TEST_F(SettingsSession, TheNicknameKeepsLettersDigitsAndSingleSpacesUpToFifteenCharacters) {
    const NameCase cases[] = {
        {"ab#", "ab", true},
        {" ", "", false},
        {"ab  ", "ab ", false},
        {"abcdefghijklmnop", "abcdefghijklmno", false},
        {"Zoe 42", "Zoe 42", false},
        {"ab\xc3\xa9", "ab", true},  // an accented letter is one character, dropped whole
        {"", "", false},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.typed);
        const meta::home::CleanedName name = meta::home::CleanNickname(row.typed);
        EXPECT_EQ(name.text, row.kept);
        EXPECT_EQ(name.refused, row.refused);
    }

    // Typed into the page's field: the sign goes, with the toast.
    const auto page = OpenPage();
    const auto field = Part(page, "panel/profile/name")->GetComponent<engine::InputField>();
    // A clean name first, to show that the toast below comes from the sign and not from typing as
    // such.
    field->SetText("ab");
    EXPECT_EQ(Toast(), 0);
    field->SetText("ab#");
    Step();
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(Toast(), SettingsUIForm::kInvalidNameText);
}

// Taps through the open language form and checks that texts already on screen change with no
// reopening. It covers fixed labels, the name placeholder that the page writes itself, and the
// mark on the chosen button.
TEST_F(SettingsSession, ALanguageSwitchesEveryTextAtOnceAndTheFormStaysOpen) {
    const auto page = OpenPage();
    const auto title = Part(page, "panel/ribbon/title");
    const auto label = Part(page, "panel/language/label");
    const auto namePlaceholder = Part(page, "panel/profile/name/placeholder");
    EXPECT_EQ(TextOf(title), "Settings");
    EXPECT_EQ(TextOf(label), "English");
    EXPECT_EQ(TextOf(namePlaceholder), "Your name");

    Tap(*Part(page, "panel/language"));
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::home::LanguageUIForm>();
    Step(30);
    // The buttons are indexed by the enum's value below, so a shorter list would be read past its
    // end; the assertion stops the test before that.
    ASSERT_EQ(form->Buttons().size(), 11u);
    // Listening starts only now, so the count below holds the taps on language buttons and nothing
    // sent while the page and the form were opened.
    Heard heard{app::kUpdateLanguageMessage.data()};
    const auto german = form->Buttons()[static_cast<int>(app::LanguageType::DE)];
    Tap(*german->GetNode());
    EXPECT_EQ(app::DataMgr::GetObjectData<int>(app::kLanguageTypeKey), static_cast<int>(app::LanguageType::DE));
    EXPECT_EQ(TextOf(title), "Einstellungen");
    EXPECT_EQ(TextOf(label), "Deutsch");  // the label keeps its id, which every table gives its own name
    EXPECT_EQ(TextOf(namePlaceholder), "Dein Name") << "written by the page, without a name of the player's";
    EXPECT_TRUE(IsShown("LanguageUIForm"));
    // The chosen button is told from the others by its sprite, whose name contains "blue". The
    // loop checks every button, so a mark left behind on the old language fails as well as a
    // missing one.
    const auto background = [](const engine::Ref<meta::home::LanguageBtn>& button) {
        return button->GetNode()->GetComponent<engine::Image>()->sprite->Name();
    };
    for (const auto& button : form->Buttons())
        EXPECT_EQ(background(button).find("blue") != std::string::npos, button->Type() == app::LanguageType::DE);

    Tap(*german->GetNode());  // the same again still announces it
    EXPECT_EQ(heard.messages.size(), 2u);
    Tap(*form->Buttons()[static_cast<int>(app::LanguageType::CN)]->GetNode());
    EXPECT_EQ(TextOf(label), "简体中文");
    EXPECT_EQ(TextOf(title), "设置");

    // A name of the player's stands in any language.
    meta::levelflow::Neighbours().userNickName = [] { return std::string("Bea"); };
    // The hook alone changes nothing on screen. The tap announces the language again, and on that
    // message the page writes the placeholder anew, now with the player's name in place of "Dein
    // Name".
    Tap(*german->GetNode());
    EXPECT_EQ(TextOf(namePlaceholder), "Bea");
}

// The page asks for the name when it is built and again when the settings tab is selected. The
// hook returns the local variable by reference, so changing that variable stands for a change made
// on another page.
TEST_F(SettingsSession, ANameChosenElsewhereShowsOnceTheSettingsTabIsSelected) {
    std::string nickname = "Bea";
    meta::levelflow::Neighbours().userNickName = [&nickname] { return nickname; };
    const auto page = OpenPage();
    const auto placeholder = Part(page, "panel/profile/name/placeholder");
    EXPECT_EQ(TextOf(placeholder), "Bea");
    nickname = "Cleo";  // as joining a team asks for a name
    // Selecting a different tab sends the same message with another payload. The page has to look
    // at the payload, so the old name stays until the settings tab itself is named.
    app::MessageCenter::SendMessage(meta::home::kEndDragSelectedMessage, meta::home::MainUIForm::kTeamTab);
    EXPECT_EQ(TextOf(placeholder), "Bea");
    app::MessageCenter::SendMessage(meta::home::kEndDragSelectedMessage, meta::home::MainUIForm::kSettingsTab);
    EXPECT_EQ(TextOf(placeholder), "Cleo");
    // A name that came with a social profile or a cloud save keeps to the field, as another player's keeps to its row.
    nickname = "<b>Dee</b>" + std::string(3000, 'W');
    app::MessageCenter::SendMessage(meta::home::kEndDragSelectedMessage, meta::home::MainUIForm::kSettingsTab);
    EXPECT_EQ(TextOf(placeholder), app::PeerName(nickname));
    EXPECT_FALSE(placeholder->GetComponent<engine::Text>()->richText);
}

TEST_F(SettingsSession, BeforeAnyChoiceTheFormMarksTheLanguageThatTheGameSpeaks) {
    // A device in French: the game speaks French with nothing saved, and the form must not mark English.
    app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::FR);
    // This guards the premise: with a saved language the form could mark the right button from the
    // saved value, and the test would say nothing about the language in use.
    ASSERT_FALSE(app::DataMgr::ContainsKey(app::kLanguageTypeKey));
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::home::LanguageUIForm>();
    Step(30);
    for (const auto& button : form->Buttons())
        EXPECT_EQ(button->GetNode()->GetComponent<engine::Image>()->sprite->Name().find("blue") != std::string::npos,
                  button->Type() == app::LanguageType::FR)
            << static_cast<int>(button->Type());
}

// The slant is the stroke for "off", so it is active exactly when the sound manager's setting is
// false. SetSound is called straight on the manager, without a tap, to show that the switch
// follows the manager and keeps no state of its own.
TEST_F(SettingsSession, TheSwitchesFollowTheSoundManagerWhoeverChangesIt) {
    const auto page = OpenPage();
    const auto slant = Part(page, "panel/switches/sound/slant");
    EXPECT_FALSE(slant->ActiveSelf());
    Tap(*Part(page, "panel/switches/sound"));
    EXPECT_FALSE(app::SoundMgr::GetInstance()->GetVoice());
    EXPECT_TRUE(slant->ActiveSelf());
    app::SoundMgr::GetInstance()->SetSound(true);
    EXPECT_FALSE(slant->ActiveSelf());
    Tap(*Part(page, "panel/switches/music"));
    EXPECT_FALSE(app::SoundMgr::GetInstance()->GetMusic());
    EXPECT_TRUE(Part(page, "panel/switches/music/slant")->ActiveSelf());
}

// The sign-in id must stay inside the game: the page and the support mail carry only the key
// derived from it. Opened links must not show up in the log either, since the mail link contains
// that key.
TEST_F(SettingsSession, ThePageShowsAndMailsThePlayersKeyNeverTheIdAndLogsNoLink) {
    {
        const auto page = OpenPage();
        EXPECT_EQ(TextOf(Part(page, "panel/profile/playerId")), "Player ID:");
    }
    // The first page was built with nobody signed in and shows the bare label. It is destroyed so
    // that the next OpenPage builds a new one, which reads the hooks set below.
    app::UIMgr::GetInstance()->DestroyALLUIForms(true);
    Step();
    const std::string id = "7d3c41e0-secret-sign-in";
    meta::levelflow::Neighbours().signedInUserId = [id] { return id; };
    meta::levelflow::Neighbours().lastLoggedInUserId = [id] { return id; };
    const std::string key = meta::home::MemberKey(id);
    ASSERT_EQ(key.size(), 32u);
    // A fixed pair of input and result pins the way the key is derived. A changed derivation would
    // still pass the length check above, but every player would get a different key.
    EXPECT_EQ(meta::home::MemberKey("abc"), "900150983cd24fb0d6963f7d28e17f72");

    const auto page = OpenPage();
    EXPECT_EQ(TextOf(Part(page, "panel/profile/playerId")), "Player ID:\n" + key);
    // Capturing starts before the first tap, so the lines checked at the end include whatever is
    // logged while the links are opened.
    LogCapture log;
    Tap(*Part(page, "panel/more/contact"));
    Tap(*Part(page, "panel/links/terms"));
    Tap(*Part(page, "panel/links/privacy"));
    ASSERT_EQ(calls.links.size(), 3u);
    EXPECT_EQ(calls.links[0], "mailto:support@zodoz-ivid.example?subject=Support%20request%20-%20player%20" + key);
    EXPECT_EQ(calls.links[1], app::PrivacyPolicy::TermsOfServiceUrl);
    EXPECT_EQ(calls.links[2], app::PrivacyPolicy::PrivacyPolicyUrl);
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(id), std::string::npos) << line;
        EXPECT_EQ(line.find("mailto"), std::string::npos) << line;
        EXPECT_EQ(line.find("https"), std::string::npos) << line;
    }
}

TEST_F(SettingsSession, SignInWithoutTheAccountServiceSaysSoAndAFailedOneSignsOutAndExplains) {
    const auto page = OpenPage();
    const auto signIn = Part(page, "panel/account/signIn");
    EXPECT_TRUE(signIn->ActiveSelf());
    EXPECT_FALSE(Part(page, "panel/account/signOut")->ActiveSelf());
    // With no login hook set, the tap must end in the toast alone. The loading indicator stays at
    // 0, as no answer would ever come to take it down.
    Tap(*signIn);
    EXPECT_EQ(Toast(), SettingsUIForm::kNotAvailableText);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    Tap(*Part(page, "panel/profile/edit"));
    EXPECT_EQ(Toast(), SettingsUIForm::kNotAvailableText);

    std::function<void(int, const std::string&)> answer;
    int signedOut = 0;
    // The hook keeps the callback and does not call it, which leaves the sign-in pending. That way
    // the test can look at the indicator while it is up and choose the moment and the result of
    // the answer.
    meta::levelflow::Neighbours().loginWithFacebook = [&answer](auto done) { answer = std::move(done); };
    meta::levelflow::Neighbours().logoutFacebook = [&signedOut] { ++signedOut; };
    Tap(*signIn);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 1);
    ASSERT_TRUE(answer);
    LogCapture log;
    // A code other than kSuccess takes the refusal path: the indicator goes, the social account is
    // signed out once, and a dialog explains. The code is logged as an ordinary line, not as an
    // error.
    answer(500, "");
    Step(30);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_EQ(signedOut, 1);
    EXPECT_TRUE(IsShown("ConfirmUIForm"));
    EXPECT_THAT(log.lines, testing::Contains("登录失败->500"));
    EXPECT_THAT(log.errors, testing::IsEmpty()) << "a refused sign-in is no fault of the game";

    // Refused inside the call itself: the indicator still goes.
    app::UIMgr::GetInstance()->CloseUIForms("ConfirmUIForm");
    // Here the callback runs before loginWithFacebook has returned. An indicator raised only after
    // the call would miss its own removal and stay up, so it has to be raised before. The
    // sign-outs add up over both attempts, hence 2 below.
    meta::levelflow::Neighbours().loginWithFacebook = [](auto done) { done(500, ""); };
    Tap(*signIn);
    EXPECT_TRUE(IsShown("ConfirmUIForm"));
    Step(30);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_EQ(signedOut, 2);
}

// Goes from a successful sign-in to a confirmed sign-out. The account's answer reaches
// overrideCloudArchive as the unchanged JSON text, and logout, a different hook from the
// logoutFacebook of a refused sign-in, runs only after the player confirms.
TEST_F(SettingsSession, ASignInThatSucceedsSwitchesToTheUserAndASignOutAsksFirst) {
    std::function<void(int, const std::string&)> answer;
    std::vector<std::string> switchedTo;
    int loggedOut = 0;
    bool signedIn = false;
    auto& hooks = meta::levelflow::Neighbours();
    hooks.isLogin = [&signedIn] { return signedIn; };
    hooks.loginWithFacebook = [&answer](auto done) { answer = std::move(done); };
    hooks.overrideCloudArchive = [&switchedTo](const std::string& user) { switchedTo.push_back(user); };
    hooks.logout = [&loggedOut] { ++loggedOut; };
    const auto page = OpenPage();
    Tap(*Part(page, "panel/account/signIn"));
    ASSERT_TRUE(answer);
    answer(SettingsUIForm::kSuccess, R"({"userId":"u1"})");
    EXPECT_EQ(switchedTo, (std::vector<std::string>{R"({"userId":"u1"})"}));
    // The game starts again from its loading screen; this test stays with the page.
    const std::vector<std::string> shown = app::UIMgr::GetInstance()->CurrentShowUIFormNames();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "LoagingUIForm"), shown.end());
    app::UIMgr::GetInstance()->CloseUIForms("LoagingUIForm");
    EXPECT_EQ(app::TemporaryData::Instance().IsFBLogin, 1);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);

    // The page does not watch the hook, so the flag alone moves no button. UpdateFBLoginButtons
    // asks isLogin again and swaps the two buttons, of which just one is active at a time.
    signedIn = true;
    page->UpdateFBLoginButtons();
    const auto signOut = Part(page, "panel/account/signOut");
    ASSERT_TRUE(signOut->ActiveSelf());
    EXPECT_FALSE(Part(page, "panel/account/signIn")->ActiveSelf());
    Tap(*signOut);
    Step(30);
    const auto confirm = app::UIMgr::GetInstance()->ShowUIForms<app::ConfirmUIForm>();
    // The dialog is open but unanswered, so nothing may have been signed out yet; the green button
    // is what calls the hook.
    EXPECT_EQ(loggedOut, 0);
    Tap(*confirm->GetNode()->Find("window/content/buttons/green"));
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

/// The settings page goes (a soft restart, a closed home) before the account answers its sign-in.
class SignInAfterThePageHasGone : public SettingsSession, public testing::WithParamInterface<bool> {};

// The callback outlives the page that handed it out, so it must do its work without touching the
// page. The account has already given its answer, and ignoring it would leave the game and the
// account out of step.
TEST_P(SignInAfterThePageHasGone, StillSwitchesToTheAccountOrSignsOutOfIt) {
    const bool accepted = GetParam();
    std::function<void(int, const std::string&)> answer;
    std::vector<std::string> switchedTo;
    int signedOut = 0;
    auto& hooks = meta::levelflow::Neighbours();
    hooks.loginWithFacebook = [&answer](auto done) { answer = std::move(done); };
    hooks.overrideCloudArchive = [&switchedTo](const std::string& user) { switchedTo.push_back(user); };
    hooks.logoutFacebook = [&signedOut] { ++signedOut; };
    const engine::Ref<SettingsUIForm> page = OpenPage();
    Tap(*Part(page, "panel/account/signIn"));
    ASSERT_TRUE(answer);
    app::UIMgr::GetInstance()->CloseUIForms("HomeHostForm");
    page->GetNode()->Destroy();
    Step(2);
    // A Ref turns empty once its object is destroyed. This proves that the page is really gone,
    // and not merely hidden, before the answer arrives.
    ASSERT_FALSE(page);
    accepted ? answer(SettingsUIForm::kSuccess, R"({"userId":"u2"})") : answer(500, "");
    Step(2);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_EQ(switchedTo.size(), accepted ? 1u : 0u);
    EXPECT_EQ(signedOut, accepted ? 0 : 1);
    const std::vector<std::string> shown = app::UIMgr::GetInstance()->CurrentShowUIFormNames();
    // The loading screen, from which the game starts again, belongs to an accepted sign-in only; a
    // refusal leaves the player where they were.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "LoagingUIForm") != shown.end(), accepted);
}

INSTANTIATE_TEST_SUITE_P(Answers, SignInAfterThePageHasGone, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Accepted" : "Refused"; });

// Runs twice, with the loop counter as the expected state: 0 before any consent, and 1 on the
// second showing, as the first acceptance has been kept. Reading the terms neither closes the form
// nor changes that state, while each acceptance is reported to the plug-in again.
TEST_F(SettingsSession, TheConsentFormsLinksChangeNothingAndAcceptingRecordsAndReportsConsent) {
    for (int showing = 0; showing < 2; ++showing) {
        const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::home::PrivacyPolicyUIForm>();
        Step(30);
        Tap(*form->GetNode()->Find("window/content/links/terms"));
        EXPECT_TRUE(IsShown("PrivacyPolicyUIForm"));
        EXPECT_EQ(app::PrivacyPolicy::PrivacyPolicyState(), showing);
        Tap(*form->GetNode()->Find("window/content/accept"));
        Step(30);
        EXPECT_FALSE(IsShown("PrivacyPolicyUIForm"));
        EXPECT_EQ(app::PrivacyPolicy::PrivacyPolicyState(), 1);
    }
    EXPECT_EQ(calls.consents, (std::vector<std::string>{"True", "True"}));
    EXPECT_EQ(calls.links.size(), 2u);
}

// Four templates repeat, so page 5 takes 5 % 4 = 1, the second one, "Map2". Stars fill three
// places with coins first; each one past three turns a place to rainbow from the left, so 4 gives
// one rainbow and two coins.
TEST(LevelMapPictures, PagesTakeTheirTemplatesInTurnAndStarsPastThreeTurnRainbow) {
    using meta::home::level_map::PageTemplate;
    using meta::home::level_map::StarPictures;
    EXPECT_EQ(PageTemplate(0), "Map1");
    EXPECT_EQ(PageTemplate(3), "Map4");
    EXPECT_EQ(PageTemplate(5), "Map2");
    const std::string_view coin = meta::home::level_map::kStarCoin, none = meta::home::level_map::kStarUnfinished,
                           rainbow = meta::home::level_map::kStarRainbow;
    const std::pair<int, std::array<std::string_view, 3>> cases[] = {
        {0, {none, none, none}},       {2, {coin, coin, none}},          {3, {coin, coin, coin}},
        {4, {rainbow, coin, coin}},    {6, {rainbow, rainbow, rainbow}},
    };
    for (const auto& [stars, pictures] : cases) EXPECT_EQ(StarPictures(stars), pictures) << stars;
}

TEST_F(SettingsSession, AMapPageSetsItsButtonsUpFromTheRecordsAndHidesLevelsPastTheLast) {
    ReachLevel(18);  // level 16 a coin level, passed; 18 the newest; 20 hard and locked
    const auto host = app::UIMgr::GetInstance()->ShowUIForms<HomeHostForm>();
    Step();
    const auto list = engine::Node::Create("list", host->GetNode());
    const auto item = engine::Node::Create("page", list)->AddComponent<meta::home::MapSliderItem>();
    Heard heard{meta::home::level_map::kRefreshPageMessage.data()};
    // Sets up the page with id 5: the id picks the template, names the node and goes out in one
    // refresh message. The listener above has to exist first, as the message is sent during this
    // call.
    item->Init(5, 9, 3);
    EXPECT_EQ(item->Template(), "Map2");
    EXPECT_EQ(item->GetNode()->Name(), "5");
    ASSERT_EQ(heard.messages.size(), 1u);
    EXPECT_EQ(heard.Payload<meta::home::MessageMapPage>(0).id, 5);
    const auto page = item->Page()->GetComponent<meta::home::MapItem>();
    ASSERT_EQ(page->LevelBtnCount(), 10);

    // The same page is set up again from level 11. Its ten buttons then stand for levels 11 to 20,
    // so the button of a level is found at level - 11.
    page->Init(11, 9, 3);
    const auto button = [&](int level) { return page->GetChildObj(level - 11); };
    const auto number = [&](int level) { return button(level)->Find("button/number")->ActiveSelf(); };
    const auto stars = [&](int level) { return button(level)->Find("stars/s0")->ActiveSelf(); };
    // A button counts as clickable when a click handler is attached to it, which the test reads
    // directly and without a tap that would open something.
    const auto clickable = [&](int level) {
        const auto relay = button(level)->Find("button")->GetComponent<app::EventTriggerListener>();
        return static_cast<bool>(relay->onClick);
    };
    EXPECT_TRUE(number(11) && stars(11) && clickable(11));                 // passed
    EXPECT_TRUE(!number(16) && !stars(16) && clickable(16));               // a passed coin level
    EXPECT_FALSE(button(16)->Find("button/coin")->ActiveSelf());
    EXPECT_TRUE(number(18) && !stars(18) && clickable(18));    // the newest
    EXPECT_TRUE(!number(20) && !stars(20) && !clickable(20));  // hard, locked

    // Starts four levels before the last one. With 100 levels the page would begin at 96, so
    // button 4 is level 100 and still shown, while button 5 would be level 101 and has to be
    // hidden.
    page->Init(app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>() - 4, 9, 3);
    EXPECT_TRUE(page->GetChildObj(4)->ActiveSelf());
    EXPECT_FALSE(page->GetChildObj(5)->ActiveSelf());
}

}  // namespace
