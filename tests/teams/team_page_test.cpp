// The team page and its popups against the local backend and its bots: locked and opened, the create and join
// tabs with their typing rules, the chat with the bots' lines, the life request, the nickname, the edit of a team,
// the logo picker and the team dialogs.
#include <gmock/gmock.h>

#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/slide_list.h"
#include "engine/ui/rect_transform.h"
#include "meta/online/server_service.h"
#include "meta/teams/details/team_info.h"
#include "meta/teams/screens/enter_name_ui_form.h"
#include "meta/teams/screens/select_badge_ui_form.h"
#include "meta/teams/screens/team_dialogs.h"
#include "meta/teams/screens/team_edit_ui_form.h"
#include "meta/teams/screens/team_look.h"
#include "team_page_session.h"

// Declared at global scope under the plain type name, which is also the text that DefineHostForm
// and ShowHostForm are given to name the host's component.
ENGINE_COMPONENT(TeamPageHost);

namespace {

using meta::teams::TeamChatData;
using meta::teams::TeamServices;
using meta::teams::TeamTypeEnum;
using meta::teams::TeamUnlockEnum;
using testing::ElementsAre;
using testing::HasSubstr;

// Each test goes through OpenPage, by itself or by way of Founder or OpenWithTheBotsChat, before
// it touches `page`, which is null until then.
class TeamPage : public TeamPageGames {
protected:
    /// A player with a nickname and coins, on the opened team page.
    void Founder(const std::string& player, int level, int coins) {
        OpenPage(player);
        // The level, the unlock and the name change after OpenPage has already displayed the page,
        // so the page is displayed once more below; without that it would still show the state of
        // a fresh player.
        ReachLevel(level);
        Team().Unlocked();
        Team().SetName("Ann");
        // AddData takes a change and not a total, so the difference to the present balance is
        // added: a player who holds 30 and should have 99 gets 69, and one who holds more gets a
        // negative amount.
        Inventory().AddData(app::GameDataEnum::CION, coins - Inventory().GetData(app::GameDataEnum::CION), "test");
        page->Display();
        Frames(2);
    }
    void CreateTab() {
        // A failed ASSERT leaves this helper but not the test that called it, so the steps after
        // CreateTab still run when the tab did not open.
        Tap(page->_CreateBtn);
        ASSERT_EQ(page->Tab(), meta::teams::TeamBtnType::Create);
    }
    // A null label reads as empty text, so a missing one shows up as a failed comparison instead
    // of ending the run.
    static std::string Value(const engine::Ref<engine::Text>& text) { return text ? text->text.Get() : ""; }
};

TEST_F(TeamPage, LockedBelowLevelTwentyThenTheUnlockButtonOpensTheTabs) {
    OpenPage("ann");
    const engine::Ref<engine::Node> padlock = page->_UnlockedInterface->Find("panel/waiting/lock");
    ASSERT_TRUE(padlock);
    // 19 and 20 are the two sides of the limit: at 19 the note and the padlock show without a
    // button, at 20 the button takes their place.
    ReachLevel(19);
    page->Display();
    EXPECT_TRUE(page->_UnlockedInterface->ActiveSelf());
    EXPECT_TRUE(page->_UnlockedInterfaceText->ActiveSelf());
    EXPECT_TRUE(padlock->ActiveInHierarchy());
    EXPECT_FALSE(page->_UnlockedInterfacePlay->ActiveSelf());
    EXPECT_FALSE(page->_Btn->ActiveSelf());

    ReachLevel(20);
    page->Display();
    EXPECT_FALSE(page->_UnlockedInterfaceText->ActiveSelf());
    EXPECT_FALSE(padlock->ActiveInHierarchy()) << "the level is reached: the button opens the teams";
    ASSERT_TRUE(page->_UnlockedInterfacePlay->ActiveSelf());
    // Reaching the level does not show the tabs by itself; the tap moves the state to Unlocked.
    // Tests about other matters call Team().Unlocked() and skip this step.
    Tap(page->_UnlockedInterfacePlay);
    EXPECT_EQ(Team().GetTeamUnlockEnum(), TeamUnlockEnum::Unlocked);
    EXPECT_FALSE(page->_UnlockedInterface->ActiveSelf());
    EXPECT_TRUE(page->_Btn->ActiveSelf());
    EXPECT_TRUE(page->_Enter->ActiveSelf()) << "the join tab comes first";
    EXPECT_FALSE(page->_Create->ActiveSelf());
}

TEST_F(TeamPage, TheMinimumLevelStepsByFiftyUpToThePlayersOwnAndTheTypeFlips) {
    Founder("ann", 137, 500);
    CreateTab();
    // The first value is the highest multiple of fifty within the player's level: 137 holds two
    // whole steps, so 100.
    EXPECT_EQ(Value(page->_CreateLevel), "100");
    // One more step would be 150, above 137, so the value stays and the toast names the level that
    // is missing.
    Tap(page->_CreateLevelRightBtn);
    EXPECT_EQ(Value(page->_CreateLevel), "100");
    EXPECT_THAT(Toast(), HasSubstr("150"));
    // From 100 the left button goes to 50 and then to 0, where a further tap changes nothing.
    for (const char* expected : {"50", "0", "0"}) {
        Tap(page->_CreateLevelLeftBtn);
        EXPECT_EQ(Value(page->_CreateLevel), expected);
    }
    // The labels are compared with the texts of their ids, so a reworded language file does not
    // break the test.
    EXPECT_EQ(Value(page->_CreateTeamType), TextOf(837));
    Tap(page->_CreateTeamTypeLeftBtn);
    EXPECT_EQ(page->ChosenType(), TeamTypeEnum::CLOSED);
    EXPECT_EQ(Value(page->_CreateTeamType), TextOf(838));
    Tap(page->_CreateTeamTypeRightBtn);
    EXPECT_EQ(page->ChosenType(), TeamTypeEnum::OPEN);
}

TEST_F(TeamPage, TypingRulesOfNamesSearchesAndDescriptions) {
    Founder("ann", 30, 0);
    CreateTab();
    struct Case {
        const char* typed;
        const char* kept;
        bool refused;
    };
    // A refused character ends the name and shows the toast: "a#bc" keeps "a", not "abc". Spaces
    // and length are corrected without a toast: a leading space goes, a double space becomes one,
    // and twenty letters are cut to fifteen.
    const Case names[] = {
        {"ab#", "ab", true},          {"a#bc", "a", true},          {"a  ", "a ", false},
        {" ", "", false},             {"Zoë", "Zo", true},          {"abcdefghijklmnopqrst", "abcdefghijklmno", false},
        {"Night Owls 7", "Night Owls 7", false},
    };
    for (const Case& name : names) {
        SCOPED_TRACE(name.typed);
        // Toast() reads whatever is on the screen, so without this the toast of "a#bc" would still
        // be there for "a  " and count as a refusal.
        ClearToast();
        page->_CreateTeamName->SetText(name.typed);
        EXPECT_EQ(page->_CreateTeamName->GetText(), name.kept);
        EXPECT_EQ(Toast() == TextOf(842), name.refused);
    }
    // 71 letters and two spaces come back as 70 letters: the limit of a description is 70
    // characters.
    page->_CreateDescription->SetText(std::string(71, 'x') + "  ");
    EXPECT_EQ(page->_CreateDescription->GetText(), std::string(70, 'x'));
    page->_CreateDescription->SetText("we play late! #1");
    EXPECT_EQ(page->_CreateDescription->GetText(), "we play late! #1") << "any character in a description";

    Tap(page->_JoinBtn);
    // A search is cut to fifteen characters like a name, but keeps its leading double space: 2 +
    // "owls are the " with its 13 characters makes 15.
    page->_SearchInputField->SetText("  owls are the best");
    EXPECT_EQ(page->_SearchInputField->GetText(), "  owls are the ");
    // Two letters may be typed; the refusal comes with the tap on the search button, with the same
    // text that a name of two letters gets.
    page->_SearchInputField->SetText("ow");
    ClearToast();
    Tap(page->_Search);
    EXPECT_EQ(Toast(), TextOf(845));
}

TEST_F(TeamPage, ASearchShowsItsTeamsUntilThePlayerTurnsToAnotherPage) {
    Founder("ann", 30, 0);
    Suggestions();
    page->Display();
    // Taken as a copy, because the search replaces the list that the service holds and the old one
    // is compared at the end.
    const std::vector<sdk::TeamBaseInfo> suggested = Team().GetSearchList();
    ASSERT_EQ(suggested.size(), 2u);
    // The last suggestion is searched for, so that the first place in the list changes with the
    // result and must change back afterwards.
    const std::string wanted = suggested.back().name.value_or("");
    page->_SearchInputField->SetText(wanted);
    Tap(page->_Search);
    ASSERT_TRUE(StepUntil([&] { return Team().GetSearchList().size() == 1; }));
    EXPECT_EQ(Team().GetSearchList().front().name, wanted);
    EXPECT_EQ(page->_SearchContent->Count(), 1);

    // The message of a finished page turn is sent directly, without a drag. It empties the field
    // and brings both suggestions back in their old order, and this is checked without waiting for
    // a reply.
    app::MessageCenter::SendMessage(meta::teams::TeamUIForm::kEndDragItemMessage, 2);
    EXPECT_EQ(page->_SearchInputField->GetText(), "");
    EXPECT_EQ(page->_SearchContent->Count(), 2);
    EXPECT_EQ(Team().GetSearchList().front().id, suggested.front().id);
}

TEST_F(TeamPage, WithoutTheSuggestionsTheJoinTabSaysTheGameIsOfflineUntilTheyCome) {
    Founder("ann", 30, 0);
    backend->SetListening(false);
    // In each phase the query comes first and Display after it, so that the page draws from the
    // outcome of that query.
    Suggestions();
    page->Display();
    EXPECT_EQ(page->_SearchContent->Count(), 0);
    EXPECT_TRUE(page->_EnterOffline->ActiveInHierarchy());

    backend->SetListening(true);
    Suggestions();
    page->Display();
    EXPECT_GT(page->_SearchContent->Count(), 0);
    EXPECT_FALSE(page->_EnterOffline->ActiveInHierarchy());

    // A later failed query keeps the teams shown, and the note stays away.
    backend->SetListening(false);
    Suggestions();
    page->Display();
    EXPECT_GT(page->_SearchContent->Count(), 0);
    EXPECT_FALSE(page->_EnterOffline->ActiveInHierarchy());
    backend->SetListening(true);
}

TEST_F(TeamPage, CreatingCostsAHundredCoinsOnlyOnceTheTeamIsMade) {
    // 99 coins are one short of the price, so the tap on create leads to the shop and must leave
    // both the coins and the team as they were.
    Founder("ann", 60, 99);
    CreateTab();
    page->_CreateTeamName->SetText("Night Owls");
    page->_CreateDescription->SetText("we play late");
    Tap(page->_CreateTeamBtn);
    EXPECT_THAT(shopOpenings, ElementsAre("LevelResurreclUIForm"));
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), 99);
    EXPECT_TRUE(Team().GetTeamID().empty());

    // The coins are still at 99 here, yet the short name gets its own toast.
    page->_CreateTeamName->SetText("ab");
    Tap(page->_CreateTeamBtn);
    EXPECT_EQ(Toast(), TextOf(845));

    // This makes exactly 100, the smallest balance that pays for a team, so that 0 remains
    // afterwards.
    Inventory().AddData(app::GameDataEnum::CION, 1, "test");
    page->_CreateTeamName->SetText("Night Owls");
    // The type starts as open; one tap turns it to closed, which the status of the made team has
    // to show.
    Tap(page->_CreateTeamTypeLeftBtn);
    Tap(page->_CreateTeamBtn);
    // The team id is set when the backend's answer has been taken in, so the coins are read after
    // this wait and not right after the tap.
    ASSERT_TRUE(StepUntil([] { return !Team().GetTeamID().empty(); }));
    Frames(2);
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), 0);
    // The count is back at 0 once the loading cover of the request is gone; a cover left behind
    // would keep it above 0.
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_EQ(Team().GetMyTeam()->status, meta::teams::team_look::kStatusClosed);
    // Nobody touched the level buttons: at level 60 the first value is 50, the one whole step of
    // fifty within it.
    EXPECT_EQ(Team().GetMyTeam()->minJoinLevel, 50);
    EXPECT_TRUE(page->_Chat->ActiveSelf());
    EXPECT_EQ(Value(page->_ChatName), "Night Owls");
}

TEST_F(TeamPage, TheChatShowsTheBotsLinesOldestFirstAndAKickTakesThePlayerOut) {
    OpenWithTheBotsChat();
    Seconds(6);
    ASSERT_TRUE(StepUntil([this] { return ChatTexts().size() >= 3; }));
    std::vector<std::int64_t> times;
    // Rows() is keyed by message id and says nothing about places on the screen. So the children
    // are walked in their order and each is matched to its data by the node itself, which puts the
    // times in the order that the player sees.
    for (const auto& row : page->_ChatContent->Children())
        for (const auto& [id, data] : page->Rows())
            if (data.row.Get() == row.get()) times.push_back(data.teamMsg.createTime);
    EXPECT_TRUE(std::ranges::is_sorted(times)) << "oldest at the top";
    EXPECT_FALSE(page->_ChatName->richText) << "team names are shown literally";

    // The team's removal notice of the player, as the next diff brings it.
    TeamChatData diff;
    sdk::TeamMsg kick;
    kick.id = "kick-1";
    // Category 3 is a removal. The sender is the leader, and the content carries the key of the
    // player who is out; it has to be Ann's own key for her game to leave the team.
    kick.category = 3;
    kick.md5SenderId = "leader";
    kick.content = R"({"md5UserId":")" + KeyOf("ann") + R"(","kickedNickname":""})";
    diff.Add.Add(*kick.id, kick);
    // The notice is sent inside the game and the backend knows nothing of it. It is handled during
    // the call, so the checks follow without a frame in between.
    app::MessageCenter::SendMessage(TeamServices::kChatMessage, diff);
    EXPECT_TRUE(Team().GetTeamID().empty());
    EXPECT_EQ(Team().GetRedDotNum(), 0);
    EXPECT_TRUE(page->_Enter->ActiveSelf());
    EXPECT_FALSE(page->_Chat->ActiveSelf());
}

TEST_F(TeamPage, AQuietChatOnScreenShowsItsLinesAgesAgainEverySecond) {
    OpenWithTheBotsChat();
    ASSERT_TRUE(StepUntil([this] { return ChatTexts().size() >= 3; }));
    // Only rows of the Chat category are counted, since others in the list, such as join notices,
    // are not expected to have their age refreshed.
    const auto lines = std::ranges::count_if(page->Rows(), [](const auto& row) {
        return row.second.teamMsg.category == static_cast<int>(meta::teams::TeamMsgCategory::Chat);
    });
    ASSERT_GT(lines, 0);
    std::map<std::string, int> refreshed;
    // Calls are counted per message id, so that one row refreshed many times cannot stand in for
    // the others.
    meta::teams::ChatRows().upDateTiem = [&](engine::Node&, const sdk::TeamMsg& message) {
        ++refreshed[message.id.value_or("")];
    };
    // Listening for chat diffs shows that the refreshes come with time alone and not from a new
    // message that redraws the rows.
    Heard diffs({TeamServices::kChatMessage.data()});
    Seconds(4);
    EXPECT_THAT(diffs.Names(), testing::IsEmpty()) << "nobody wrote";
    EXPECT_EQ(std::ssize(refreshed), lines);
    // Four seconds must bring at least three refreshes; the one to spare allows for a start
    // between two ticks.
    for (const auto& [id, times] : refreshed) EXPECT_GE(times, 3) << id;

    // Off screen the chat waits for the next look at it.
    page->_Chat->SetActive(false);
    // Cleared after the chat is hidden, so that only refreshes made off screen would be counted.
    refreshed.clear();
    Seconds(3);
    EXPECT_THAT(refreshed, testing::IsEmpty());
}

TEST_F(TeamPage, APageBuiltAfterTheSoftRestartsFirstDiffStillShowsTheChat) {
    OpenWithTheBotsChat();
    ASSERT_TRUE(StepUntil([this] { return ChatTexts().size() >= 3; }));

    // The soft restart: the launch's diff comes before the new home screen has built its team page.
    SoftRestart();
    Team().InitTeam();
    // The service must already know the messages while the new page does not exist. What was
    // announced in this time cannot reach that page, so it has to fill its rows from what the
    // service holds.
    ASSERT_TRUE(StepUntil([] { return Team().GetTeamMsgDic().Count() >= 3; }));
    Seconds(6);
    const auto host = ShowHostForm("TeamPageHostAgain", "TeamPageHost", "    page: {extends: _team_page}");
    ASSERT_TRUE(host);
    Frames(2);
    const auto rebuilt = host->GetNode()->Find("page")->GetComponent<meta::teams::TeamUIForm>();
    rebuilt->Display();
    Frames(2);
    // `page` still refers to the page from before the restart, and its number of rows is the
    // measure for the rebuilt one.
    EXPECT_EQ(rebuilt->Rows().size(), page->Rows().size()) << "the messages known before the page was built";
    EXPECT_FALSE(Team().GetTeamID().empty());
}

TEST_F(TeamPage, AskingForLivesWaitsOutItsCoolDownAndRefusesTenWaitingGifts) {
    OpenPage("ann");
    ReachLevel(40);
    Team().Unlocked();
    JoinBots();
    page->Display();
    Frames(2);
    EXPECT_FALSE(page->_ChatAskLivesTimeObj->ActiveSelf());
    Tap(page->_ChatAskLivesBtn);
    ASSERT_TRUE(StepUntil([this] { return page->_ChatAskLivesTimeObj->ActiveSelf(); }));
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_FALSE(page->_ChatAskLivesTime->text->empty());
    // The second tap falls within the wait that the first one started, and is answered with a
    // toast of its own.
    Tap(page->_ChatAskLivesBtn);
    EXPECT_EQ(Toast(), TextOf(912));

    // Ten waiting gifts of category 6 are the limit at which asking is refused.
    std::vector<sdk::UserEmail> gifts(10);
    for (std::size_t at = 0; at < gifts.size(); ++at) {
        gifts[at].id = "gift" + std::to_string(at);
        gifts[at].category = 6;
    }
    Team().SetUserEmailsList(gifts);
    // The countdown is hidden by hand instead of being waited out, so that the refusal is about
    // the gifts, text 911, and not about the wait, text 912.
    page->_ChatAskLivesTimeObj->SetActive(false);
    ClearToast();
    Tap(page->_ChatAskLivesBtn);
    EXPECT_EQ(Toast(), TextOf(911));
}

TEST_F(TeamPage, TheForcedNicknameStaysUntilANameIsSavedAndAFailedSaveEndsTheFlow) {
    OpenPage("ann");
    bool went = false;
    // Join takes what should happen once the player has a name. `went` tells whether that step
    // ran: it must not after a failed save, and must at once when the name is already settled.
    Team().Join([&] { went = true; });
    const auto form = Shown<meta::teams::EnterNameUIForm>("EnterNameUIForm");
    ASSERT_TRUE(form);
    Frames(2);
    EXPECT_FALSE(form->_Close->ActiveSelf());
    // The close button is hidden, so OnClose is called directly, as the back key would.
    form->OnClose();
    EXPECT_TRUE(IsShown("EnterNameUIForm")) << "the back key leaves a forced popup open";

    // Two letters are too short: the toast says so, the field is emptied, and the popup stays for
    // another try.
    form->_InputField->SetText("Jo");
    Tap(form->_Btn);
    EXPECT_EQ(Toast(), TextOf(845));
    EXPECT_EQ(form->_InputField->GetText(), "");

    // Nobody is signed in to the backend in this game, so the upload fails.
    form->_InputField->SetText("Jolly Jo");
    Tap(form->_Btn);
    EXPECT_EQ(Toast(), TextOf(823));
    EXPECT_FALSE(IsShown("EnterNameUIForm"));
    EXPECT_FALSE(went);

    // The saved mark that the name was changed is what Join looks at; with it set, the popup is
    // not opened and the step runs within the call.
    app::DataMgr::SaveObjectData(meta::teams::EnterNameUIForm::kModifiedKey, true);
    Team().Join([&] { went = true; });
    EXPECT_TRUE(went) << "a name already changed lets the flow on at once";
    EXPECT_FALSE(IsShown("EnterNameUIForm"));
}

TEST_F(TeamPage, JoiningAFirstTeamAsksForTheNicknameFirstAndTheTeamShowsIt) {
    OpenPage("ann");
    ReachLevel(60);
    Team().Unlocked();
    std::optional<int> signedIn;
    // Saving a nickname needs a player who is signed in to the backend. `signedIn` stays empty
    // until the answer comes, which keeps "no answer yet" apart from a failed code.
    app::GetService<meta::online::ServerService>()->LoginWithUserId(
        current->userId.value(), [&](int code, const auto&) { signedIn = code; });
    ASSERT_TRUE(StepUntil([&] { return signedIn.has_value(); }));
    ASSERT_EQ(*signedIn, 200);
    Suggestions();
    const std::string teamId = Team().GetTeamQuery()->teamBaseInfoList.at(0).id.value_or("");
    const auto info = ShowTeamDetails(teamId);
    ASSERT_TRUE(info);

    Tap(info->GetNode()->Find("window/content/buttons/join"));
    const auto name = Shown<meta::teams::EnterNameUIForm>("EnterNameUIForm");
    ASSERT_TRUE(name) << "the nickname comes before the join";
    Frames(30);
    EXPECT_FALSE(name->_Close->ActiveSelf());
    EXPECT_TRUE(Team().GetTeamID().empty()) << "nothing is sent yet";
    name->_InputField->SetText("Jolly Jo");
    Tap(name->_Btn);
    // The tap on the name's button is the last one: the join that was held back goes on by itself
    // after the save, and the details popup closes with it.
    ASSERT_TRUE(StepUntil([] { return !Team().GetTeamID().empty(); }));
    EXPECT_EQ(Team().GetTeamID(), teamId);
    ASSERT_TRUE(StepUntil([] { return !IsShown("TeamInfoUIForm"); }));

    // The team is asked for anew, so the nickname is read from what the backend stored and not
    // from what this game remembers.
    const auto joined = Await<std::optional<sdk::Res_TeamQueryInfo>>(
        [&](auto done) { Team().TeamQueryInfo(teamId, false, done); });
    // Members are kept under the player's key, each as a JSON text in which the nickname is
    // Base64, so it takes a parse and a decode to compare it.
    const auto member = (*joined)->team.memberDictionary->Find(KeyOf("ann"));
    ASSERT_TRUE(member);
    const auto record = app::json::Parse<meta::teams::TeamQueryInfoData>(member->value_or(""));
    EXPECT_EQ(meta::online::Base64Helper::Base64Decode(record.UserNickName), "Jolly Jo");

    // Once named, the next team is joined without asking again.
    EXPECT_EQ(Team().GetTeam().name, "Jolly Jo");
}

TEST_F(TeamPage, ATeamsDetailsKeepWhatAnotherPlayerWroteWithinTheirBoxes) {
    // Eve names herself and her team past anything that the game lets a player type, by the backend's own routes.
    const std::string longest(200, 'W');
    Play("eve");
    ReachLevel(40);
    // The user data is a JSON text inside a JSON object, hence the two dumps: the inner one makes
    // the string, the outer one escapes it.
    const std::string named = app::json::Json{
        {"userData",
         app::json::Json{{"UserNickName", meta::online::Base64Helper::Base64Encode(std::string(10'000, 'W'))}}
             .dump()}}.dump();
    const auto saved = Await<std::optional<sdk::Res_UserSaveData>>([&](auto done) {
        sdk::OssiluneSdk::UserSaveData(current->userId.value(), named,
                                       sdk::Completion<sdk::Res_UserSaveData>::Unowned(done));
    });
    ASSERT_EQ((*saved)->code, 200);
    ASSERT_EQ(MakeTeam("Item7", longest, longest), 200);
    // Kept before the player changes, since Team() belongs to Ann's game after the next OpenPage.
    const std::string teamId = Team().GetTeamID();

    OpenPage("ann");
    ReachLevel(40);
    Team().Unlocked();
    const auto info = ShowTeamDetails(teamId);
    ASSERT_TRUE(info);
    int shown = 0;
    for (const auto& text : info->GetNode()->GetComponentsInChildren<engine::Text>()) {
        if (!text->text->starts_with("WWW")) continue;
        ++shown;
        // The ellipsis proves that the text was shortened, and a font size above the minimum
        // proves that it was not merely shrunk as far as it goes.
        EXPECT_TRUE(text->text->ends_with("\u2026")) << text->text.Get();
        EXPECT_TRUE(text->bestFit);
        EXPECT_GT(text->UsedFontSize(), text->minFontSize) << text->text.Get();
    }
    // The count guards the loop: a text that lost its W's or is missing would be skipped above and
    // pass unseen.
    EXPECT_EQ(shown, 3) << "the team's name and description, and Eve's row";
}

TEST_F(TeamPage, TheLeadersEditKeepsAClosedTeamClosedAndTakesThePickedLogo) {
    Founder("ann", 120, 0);
    // Status 2 is a closed team, and 100 is the highest step that Ann's level of 120 allows, so
    // the next step in the popup is refused.
    ASSERT_EQ(MakeTeam("Item3", "Night Owls", "late", 2, 100), 200);

    sdk::Res_TeamQueryInfo details;
    details.code = 200;
    details.team = *Team().GetMyTeam();
    // A name outside the game's set of logos must not reach the image; the popup falls back to
    // Item1.
    details.team.logo = "../../secret";
    const auto edit = Forms()->ShowUIForms<meta::teams::TeamEditUIForm>();
    edit->Init(details);
    Frames(2);
    EXPECT_EQ(meta::teams::team_look::ShownLogo(edit->_CreateTeamLogoImage), "Item1") << "only the game's logos";
    EXPECT_EQ(edit->ChosenType(), TeamTypeEnum::CLOSED);
    Tap(edit->_CreateLevelRightBtn);
    EXPECT_THAT(Toast(), HasSubstr("150"));
    EXPECT_EQ(Value(edit->_CreateLevel), "100");

    Tap(edit->_CreateTeamLogoBtn);
    const auto picker = Shown<meta::teams::SelectBadgeUIForm>("SelectBadgeUIForm");
    ASSERT_TRUE(picker);
    Frames(2);
    // A row made outside the list lets row 25 be checked without scrolling to it. Rows count from
    // 0 and hold four logos, so its first is 25 * 4 + 1 = 101 and its last 104.
    const auto row = engine::Instantiate(engine::Templates::Require("UIPrefabs/UIMain/TeamItem/SelectBadgeItem"));
    const auto last = row->GetComponent<meta::teams::SelectBadgeItem>();
    last->Init(25, 0, 0);
    EXPECT_EQ(meta::teams::team_look::ShownLogo(last->_Item1), "Item101");
    EXPECT_EQ(meta::teams::team_look::ShownLogo(last->_Item4), "Item104");
    const auto& shownRows = picker->_Content->Rows();
    ASSERT_GE(shownRows.size(), 10u);
    // The first logo of row 1 is 1 * 4 + 1 = 5. The tap both picks it and closes the picker.
    Tap(shownRows.at(1)->GetComponent<meta::teams::SelectBadgeItem>()->_Item1);
    EXPECT_FALSE(IsShown("SelectBadgeUIForm"));
    EXPECT_EQ(meta::teams::team_look::ShownLogo(edit->_CreateTeamLogoImage), "Item5");

    Tap(edit->_CreateTeamBtn);
    ASSERT_TRUE(StepUntil([] { return Team().GetMyTeam()->logo == "Item5"; }));
    Frames(2);
    EXPECT_EQ(Team().GetMyTeam()->status, 2);
    EXPECT_FALSE(IsShown("TeamEditUIForm"));

    // Without a reply the popup stays with its values.
    Forms()->ShowUIForms<meta::teams::TeamEditUIForm>()->Init(details);
    Frames(1);
    // Without a user the save fails; the popup then stays open, while a successful save closes it.
    meta::teams::SetTeamUserSource([] { return std::nullopt; });
    Tap(edit->_CreateTeamBtn);
    Frames(2);
    EXPECT_EQ(Toast(), TextOf(823));
    EXPECT_TRUE(IsShown("TeamEditUIForm"));
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

TEST_F(TeamPage, TheKickBubbleOpensAboveALowRowAndTheConfirmationRemovesTheMember) {
    OpenPage("ann");
    const auto bubble = Forms()->ShowUIForms<meta::teams::KickOutUIForm>();
    const auto anchor = engine::Node::Create("name", bubble->GetNode());
    anchor->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 40});
    struct Case {
        float y;
        bool above;
    };
    // At height 0 there is room under the name and the bubble opens below it; at -600 there is
    // not, and it opens above.
    for (const Case place : {Case{0, false}, Case{-600, true}}) {
        anchor->SetLocalPosition({0, place.y, 0});
        bubble->Init(30, "member", "<b>Bea</b>", anchor);
        Frames(1);
        EXPECT_EQ(bubble->ShowsAbove(), place.above) << place.y;
    }
    Tap(bubble->_Btn);
    EXPECT_FALSE(IsShown("KickOutUIForm"));
    ASSERT_TRUE(IsShown("ConfirmUIForm"));
    // The question names the member as the name was typed, mark-up and all.
    const auto asking = Shown<app::ConfirmUIForm>("ConfirmUIForm");
    const auto question = asking->GetNode()->Find("window/content/info")->GetComponent<engine::Text>();
    EXPECT_THAT(question->text.Get(), HasSubstr("<b>Bea</b>"));
    EXPECT_FALSE(question->richText);
    // Closed without an answer, since "member" is a made-up id that belongs to no team.
    Forms()->CloseUIForms("ConfirmUIForm");

    // Ann leads a team that Bea joins; in Ann's details Bea's row opens the bubble, and only its confirmed kick
    // takes her out, in the list and on the backend.
    ReachLevel(60);
    ASSERT_EQ(MakeTeam("Item4", "Kickers"), 200);
    const std::string teamId = Team().GetTeamID();
    OpenPage("bea");
    ReachLevel(60);
    const auto joined =
        Await<std::optional<sdk::Res_TeamJoin>>([&](auto done) { Team().TeamJoin("TeamInfo", teamId, done); });
    ASSERT_TRUE(joined && *joined && (*joined)->code == 200);
    OpenPage("ann");
    const auto info = ShowTeamDetails(teamId, true);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->Members().size(), 2u);
    // The row is looked up again for each kick, by its index in Members() and not by its place on
    // the screen, so the result holds after the list was refreshed.
    const auto beaRow = [&]() -> engine::Ref<engine::Node> {
        for (const auto& row : info->GetNode()->GetComponentsInChildren<meta::teams::TeamInfoItem>())
            if (info->Members().at(row->RowId()).md5ID == KeyOf("bea")) return row->GetNode()->Find("window/name");
        return nullptr;
    };
    // Runs the whole way from the row through the bubble to the question. "red" cancels there and
    // "blue" confirms.
    const auto confirmKick = [&](std::string_view button) {
        Tap(beaRow());
        const auto shown = Shown<meta::teams::KickOutUIForm>("KickOutUIForm");
        ASSERT_TRUE(shown);
        Tap(shown->_Btn);
        const auto confirm = Shown<app::ConfirmUIForm>("ConfirmUIForm");
        ASSERT_TRUE(confirm);
        Tap(confirm->GetNode()->Find(std::string("window/content/buttons/") + std::string(button)));
    };
    Heard refreshes{meta::teams::TeamInfoUIForm::kTeamInfoInitMessage.data()};
    confirmKick("red");
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0) << "a cancelled kick sends nothing";
    // A second is left to pass so that a kick sent by mistake would have time to show in the list
    // or as a refresh.
    Seconds(1);
    EXPECT_TRUE(refreshes.messages.empty());
    EXPECT_EQ(info->Members().size(), 2u);
    // Signed out, the kick fails: a toast, and Bea stays.
    meta::teams::SetTeamUserSource([] { return std::nullopt; });
    confirmKick("blue");
    ASSERT_TRUE(StepUntil([] { return app::GlobalLoadingUIForm::ShowTimes() == 0; }));
    EXPECT_EQ(Toast(), TextOf(823));
    EXPECT_EQ(info->Members().size(), 2u);
    EXPECT_TRUE(refreshes.messages.empty());
    ClearToast();
    // Gives the requests their signed-in player back, so the same steps that just failed must now
    // succeed.
    meta::teams::SetTeamUserSource([this] { return current ? current->userId : std::nullopt; });
    confirmKick("blue");
    ASSERT_TRUE(StepUntil([&] { return info->Members().size() == 1; }));
    EXPECT_EQ(info->Members().front().md5ID, KeyOf("ann"));
    EXPECT_EQ(refreshes.messages.size(), 1u);
    // Asked with `own` false, so the answer is only looked at and not taken as the state of Ann's
    // own team.
    const auto after =
        Await<std::optional<sdk::Res_TeamQueryInfo>>([&](auto done) { Team().TeamQueryInfo(teamId, false, done); });
    ASSERT_TRUE(after && *after);
    EXPECT_EQ((*after)->team.memberDictionary->Count(), 1);
    EXPECT_FALSE((*after)->team.memberDictionary->Find(KeyOf("bea")));
}

TEST_F(TeamPage, SwitchingTeamsJoinsAnOpenOneAndTellsWhyAClosedOneRefuses) {
    OpenPage("bea");
    ReachLevel(60);
    ASSERT_EQ(MakeTeam("Item9", "Quiet Club", "", 2), 200);
    const std::string closedId = Team().GetTeamID();

    OpenPage("ann");
    ReachLevel(60);
    // Changing teams needs a team to leave, so Ann joins the bots first.
    JoinBots();
    sdk::Res_TeamQueryInfo other;
    other.code = 200;
    other.team.id = closedId;
    other.team.name = "Quiet Club";
    other.team.logo = "Item9";
    bool moved = false;
    auto dialog = Forms()->ShowUIForms<meta::teams::ChangingClubsUIForm>();
    dialog->Init(other, [&] { moved = true; });
    Frames(2);
    EXPECT_EQ(dialog->_TeamName2->text, "Quiet Club");
    Tap(dialog->_Yes);
    ASSERT_TRUE(StepUntil([] { return !IsShown("ChangingClubsUIForm"); }));
    // The dialog closes on a refusal as well as on success; the toast and `moved` tell the two
    // apart.
    EXPECT_EQ(Toast(), TextOf(935));
    EXPECT_FALSE(moved);

    Suggestions();
    const auto& list = Team().GetTeamQuery()->teamBaseInfoList;
    // Ann's present team may be among the suggestions, so one with another id is picked.
    const auto open = std::ranges::find_if(list, [&](const sdk::TeamBaseInfo& team) {
        return team.id != Team().GetTeamID();
    });
    ASSERT_NE(open, list.end());
    other.team.id = open->id;
    other.team.name = open->name;
    // Listens from here on, after the refused try, so that exactly one announcement must come from
    // the successful change.
    Heard joins{TeamServices::kJoinMessage.data()};
    dialog = Forms()->ShowUIForms<meta::teams::ChangingClubsUIForm>();
    dialog->Init(other, [&] { moved = true; });
    Frames(2);
    Tap(dialog->_Yes);
    ASSERT_TRUE(StepUntil([] { return !IsShown("ChangingClubsUIForm"); }));
    EXPECT_TRUE(moved);
    EXPECT_EQ(Team().GetTeamID(), *open->id);
    EXPECT_EQ(joins.messages.size(), 1u);
}

TEST_F(TeamPage, TheTeamConfirmShowsOnlyTheButtonsSetAndClosesOnEither) {
    OpenPage("ann");
    int blue = 0, closes = 0;
    const auto confirm = Forms()->ShowUIForms<meta::teams::TeamConfirmUIForm>();
    confirm->SetInfo(865, 866, 868, [&] { ++closes; }, "Bea");
    confirm->SetBlueButton(867, [&] { ++blue; });
    // The red button has no action of its own; a tap on it still closes the dialog and calls the
    // close callback once.
    confirm->SetRedButton(868, {});
    Frames(2);
    EXPECT_FALSE(confirm->_GreenButton->ActiveSelf());
    EXPECT_TRUE(confirm->_RedButton->ActiveSelf());
    EXPECT_THAT(confirm->_Info->GetNode()->GetComponent<engine::Text>()->text, HasSubstr("Bea"));
    Tap(confirm->_RedButton);
    EXPECT_FALSE(IsShown("TeamConfirmUIForm"));
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(closes, 1);

    Forms()->ShowUIForms<meta::teams::TeamConfirmUIForm>();
    Frames(2);
    // `confirm` is the dialog from the first opening, and the second opening shows the same one;
    // buttons set before must not remain on it.
    EXPECT_FALSE(confirm->_RedButton->ActiveSelf()) << "every opening sets its buttons again";
}

}  // namespace
