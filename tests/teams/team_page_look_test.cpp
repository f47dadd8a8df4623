// The team page in each of its views and every team popup, on both phone sizes and in the languages of the longest
// lines, with the bots' teams and chat in them. ZODOZ_SHOTS names a folder for the PNGs.
#include "meta/teams/screens/enter_name_ui_form.h"
#include "meta/teams/screens/select_badge_ui_form.h"
#include "meta/teams/screens/team_dialogs.h"
#include "meta/teams/screens/team_edit_ui_form.h"
#include "support/form_look.h"
#include "team_page_session.h"

namespace {

class TeamPageLook : public TeamPageGames, public testing::WithParamInterface<LookCase> {
protected:
    TeamPageLook() { screen = GetParam().screen; }

    /// The form on top, checked and shot.
    void Look(std::string_view picture) {
        SCOPED_TRACE(picture);
        Frames(40);
        const auto top = Forms()->CurrentShowUIFormsTop();
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), fmt::format("team_{}", picture));
    }
    void Close(std::string_view form) {
        Forms()->CloseUIForms(form);
        Frames(30);
    }
};

TEST_P(TeamPageLook, EveryViewAndPopupFitsThePhone) {
    OpenPage("ann", GetParam().language);
    ReachLevel(19);
    page->Display();
    Look("locked");
    ReachLevel(20);
    page->Display();
    Look("unlock");

    ReachLevel(137);
    Team().Unlocked();
    backend->SetListening(false);
    Suggestions();
    page->Display();
    Look("offline");
    backend->SetListening(true);
    Suggestions();
    page->Display();
    Look("join");
    Tap(page->_CreateBtn);
    page->_CreateTeamName->SetText("Night Owls");
    page->_CreateDescription->SetText("We play late and help each other out");
    Look("create");

    Tap(page->_CreateTeamLogoBtn);
    Look("logos");
    Close("SelectBadgeUIForm");

    meta::teams::OpenEnterName(false, {});
    Shown<meta::teams::EnterNameUIForm>("EnterNameUIForm")->_InputField->SetText("Jolly Jo");
    Look("nickname");
    Close("EnterNameUIForm");

    JoinBots();
    for (int round = 0; round < 60; ++round) backend->PlayBots();
    Team().InitTeam();
    page->Display();
    ASSERT_TRUE(StepUntil([this] { return ChatTexts().size() >= 4; }));
    Look("chat");
    {
        // The heart of the ask-for-lives button stands beside its words, and the words keep off the button's rim.
        const engine::Node& button = *page->_ChatAskLivesBtn;
        const engine::Rect whole = engine::Pointer::ScreenRect(button);
        const engine::Rect heart = engine::Pointer::ScreenRect(*button.Find("heart"));
        const engine::Rect words = engine::Pointer::ScreenRect(*button.Find("label"));
        const float rim = whole.Size().x * 0.05f;
        EXPECT_LE(heart.max.x, words.min.x);
        EXPECT_GE(heart.min.x, whole.min.x);
        EXPECT_LE(words.max.x, whole.max.x - rim);
    }

    sdk::Res_TeamQueryInfo mine;
    mine.code = 200;
    mine.team = *Team().GetMyTeam();
    Forms()->ShowUIForms<meta::teams::TeamEditUIForm>()->Init(mine);
    Look("edit");
    Close("TeamEditUIForm");

    const auto kick = Forms()->ShowUIForms<meta::teams::KickOutUIForm>();
    kick->Init(42, "member", "Bea", page->_ChatName->GetNode());
    Look("kick");
    Close("KickOutUIForm");

    sdk::Res_TeamQueryInfo other;
    other.code = 200;
    other.team.id = "another";
    other.team.name = "Sunny Side Up";
    other.team.logo = "Item58";
    Forms()->ShowUIForms<meta::teams::ChangingClubsUIForm>()->Init(other, {});
    Look("switch");
    Close("ChangingClubsUIForm");

    const auto confirm = Forms()->ShowUIForms<meta::teams::TeamConfirmUIForm>();
    confirm->SetInfo(865, 866, 8521, {}, "Bea");
    confirm->SetBlueButton(867, {});
    confirm->SetRedButton(868, {});
    Look("confirm");
}

INSTANTIATE_TEST_SUITE_P(Phones, TeamPageLook, LookCases());
// French and Korean, whose team texts run long or set apart from the rest.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, TeamPageLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
