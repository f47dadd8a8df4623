// A player's team screens against the local backend and its bots: the team list and the details popup with its
// join, leave and member rows, the chat rows with the life help, and the team mates' life mails.
#include <gmock/gmock.h>

#include <utility>

#include "app/core/game_data.h"
#include "app/core/language/language_mgr.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "app/ui/event_trigger_listener.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/online/account.h"
#include "meta/teams/details/chat_items.h"
#include "meta/teams/details/chat_link_listener.h"
#include "meta/teams/details/free_lives.h"
#include "meta/teams/details/team_info.h"
#include "team_screens_session.h"

namespace {

using meta::online::Base64Helper;
using meta::teams::AskLivesItem;
using meta::teams::ChatBoxItem;
using meta::teams::FreeLivesUIForm;
using meta::teams::SystemMessagesItem;
using meta::teams::TeamInfoItem;
using meta::teams::TeamInfoUIForm;
using meta::teams::TeamItem;
using meta::teams::TeamQueryInfoData;
using meta::teams::TeamServices;
using testing::ElementsAre;

constexpr int kOpen = 1, kClosed = 2;

/// A member map's JSON value.
std::string MemberJson(int level, int helps, const std::string& name) {
    // A member's entry is a JSON text inside the reply, so it is dumped to a string here. The name
    // goes in as Base64, the form that the rows decode.
    return app::json::Json{{"PlayerLevel", level}, {"PlayerStars", "0"}, {"UserPictureUri", ""},
                           {"UserNickName", Base64Helper::Base64Encode(name)}, {"weeklyHelps", helps}}
        .dump();
}

/// A team's details as the backend answers them.
sdk::Res_TeamQueryInfo TeamFixture(std::vector<std::pair<std::string, std::string>> members, int max = 30,
                                   int minLevel = 0, int status = kOpen, std::string leader = "") {
    sdk::Res_TeamQueryInfo reply;
    reply.code = 200;
    reply.team.id = "team-fixture";
    // The name carries markup and the logo is not a logo name, so each popup opened from this
    // fixture also has to cope with such values.
    reply.team.name = "Owls <b>x</b>";
    reply.team.logo = "../../secret";
    reply.team.description = "we play late";
    reply.team.maxMemberCount = max;
    reply.team.minJoinLevel = minLevel;
    reply.team.status = status;
    reply.team.leaderId = std::move(leader);
    // The dictionary is optional. Creating it first makes an empty member list an empty map and
    // not a missing one.
    reply.team.memberDictionary.emplace();
    // Equal keys would overwrite each other and lower the member count, so callers pass distinct
    // ones.
    for (auto& [key, value] : members) (*reply.team.memberDictionary)[key] = value;
    return reply;
}

sdk::TeamMsg Message(int category, const std::string& sender, const std::string& senderName, app::json::Json content,
                     std::int64_t createTime = 0) {
    sdk::TeamMsg message;
    // The id is built from sender and category, "m-bea4" for instance, so two messages of one
    // sender and category share it.
    message.id = "m-" + sender + std::to_string(category);
    message.category = category;
    message.md5SenderId = sender;
    message.senderNickname = Base64Helper::Base64Encode(senderName);
    // The content travels as JSON text within the message, so each kind of row parses its own
    // fields out of it.
    message.content = content.dump();
    message.createTime = createTime;
    return message;
}

// The tests start with Pia at level 60, with teams unlocked and a name set, so neither the unlock
// check nor the name dialog stands before a join. A test that needs another state saves a changed
// record and runs Init again.
class TeamScreensTest : public TeamScreens {
protected:
    void SetUp() override {
        PlayWithScreens("pia");
        ReachLevel(60);
        Team().Unlocked();
        Team().SetName("Pia");
        // Created here and not with the fixture, so that it listens in the game just started and
        // counts from then on.
        heard.emplace(std::initializer_list<const char*>{TeamServices::kJoinMessage.data()});
    }

    engine::Ref<TeamInfoUIForm> OpenDetails(const sdk::Res_TeamQueryInfo& reply, bool own = false) {
        const auto form = app::UIMgr::GetInstance()->ShowUIForms<TeamInfoUIForm>();
        EXPECT_TRUE(form);
        // TeamInfoInit shows the player's own team with Leave, JoinInit a team to join. The
        // joinable view gets a callback that counts in `actions` how often the popup reports
        // success.
        if (own)
            form->TeamInfoInit(reply);
        else
            form->JoinInit(reply, [this] { ++actions; });
        Seconds(1);
        return form;
    }
    /// The member rows that the popup shows now, by their row index.
    static std::vector<engine::Ref<TeamInfoItem>> MemberRows(const engine::Ref<TeamInfoUIForm>& form) {
        std::vector<engine::Ref<TeamInfoItem>> rows;
        for (const auto& row : form->GetNode()->GetComponentsInChildren<TeamInfoItem>()) rows.push_back(row);
        // The order of the nodes in the tree need not be the order on the screen, since rows come
        // from a pool. Sorting by row id makes rows[0] the top one.
        std::ranges::sort(rows, [](const auto& a, const auto& b) { return a->RowId() < b->RowId(); });
        return rows;
    }
    /// The bots' team that the player joins, with a few rounds of their play.
    std::string JoinBotsTeam() {
        // at() throws if the backend suggests no team, which ends the test here and not with a
        // read past the end.
        const std::string teamId = Suggested().at(0).id.value_or("");
        EXPECT_TRUE(Await<std::optional<sdk::Res_TeamJoin>>([&](auto done) { Team().TeamJoin("TeamInfo", teamId, done); }));
        return teamId;
    }
    // Joining and leaving both send the join message, so a join followed by a leave gives 2.
    int Joins() const { return static_cast<int>(heard->messages.size()); }

    std::optional<Heard> heard;
    int actions = 0;
};

TEST_F(TeamScreensTest, ATappedTeamOpensItsDetailsJoinsAndTheOwnTeamLetsTheMemberLeave) {
    const std::vector<sdk::TeamBaseInfo> teams = Suggested();
    ASSERT_FALSE(teams.empty());
    const auto row = HostRow<TeamItem>("TeamItem");
    // Row 0 shows the first team of the list that Suggested() stored, which is why the texts below
    // are compared with teams[0].
    row->Init(0, 0, 0);
    Frames(2);
    EXPECT_EQ(Text(row->GetNode(), "name"), teams[0].name.value_or(""));
    EXPECT_EQ(Text(row->GetNode(), "members/count"), "6/30");
    // The listener passes drags on from the row to the list. A row from the pool has to find the
    // scroll view it was put under, or the list would not move under a finger.
    ASSERT_TRUE(row->GetNode()->GetComponent<meta::teams::ChatLinkListener>()->Scroll) << "the list's scroll view";

    // A drag over the list scrolls it and opens nothing.
    const auto content = HostList();
    const float before = content->LocalPosition().y;
    Drag(row->GetNode()->Find("name"), {0, -120});
    EXPECT_NE(content->LocalPosition().y, before);
    // Had the drag counted as a tap, the details request would now be out and the popup not yet
    // open. Waiting for the answer gives the next check its meaning.
    ASSERT_TRUE(Answered());
    EXPECT_FALSE(IsShown("TeamInfoUIForm"));

    // A tap opens the joinable details, ranked by level.
    Seconds(1);
    // Tap works out its point from where the row is now, so the list must have come to rest after
    // the drag.
    Tap(row->GetNode()->Find("name"));
    ASSERT_TRUE(Answered());
    const auto details = Shown<TeamInfoUIForm>("TeamInfoUIForm");
    ASSERT_TRUE(details);
    const auto node = details->GetNode();
    EXPECT_EQ(Text(node, "window/content/head/name"), teams[0].name.value_or(""));
    EXPECT_EQ(Text(node, "window/content/members/count"), "6/30");
    EXPECT_TRUE(node->Find("window/content/buttons/join")->ActiveSelf());
    EXPECT_FALSE(node->Find("window/content/buttons/leave")->ActiveSelf());
    const auto& members = details->Members();
    ASSERT_EQ(members.size(), 6u);
    // Sorted from high to low; equal levels may stand side by side, as other values decide between
    // them.
    EXPECT_TRUE(std::ranges::is_sorted(members, std::greater{}, &TeamQueryInfoData::PlayerLevel));

    Tap(node->Find("window/content/buttons/join"));
    ASSERT_TRUE(Answered());
    // A join that worked shows in three places: the stored team id, one join message and the
    // closed popup.
    EXPECT_EQ(Team().GetTeamID(), teams[0].id);
    EXPECT_EQ(Joins(), 1);
    EXPECT_FALSE(IsShown("TeamInfoUIForm"));

    // The own team: Leave, and no Edit for a member; the shared dialog asks first.
    const auto own = OpenDetails(Details(Team().GetTeamID()), true);
    EXPECT_FALSE(own->GetNode()->Find("window/content/buttons/edit")->ActiveSelf());
    // The details were asked for again after the join, so the six members from before have become
    // seven.
    EXPECT_EQ(own->Members().size(), 7u);
    Tap(own->GetNode()->Find("window/content/buttons/leave"));
    // Leave sends nothing by itself. The request goes out when the blue button of this dialog is
    // tapped.
    const auto confirm = Shown<app::ConfirmUIForm>("ConfirmUIForm");
    ASSERT_TRUE(confirm);
    Tap(confirm->GetNode()->Find("window/content/buttons/blue"));
    ASSERT_TRUE(Answered());
    // Leaving clears the id to an empty string and is announced by the same message as joining,
    // hence the second one.
    EXPECT_EQ(Team().GetTeamID(), "");
    EXPECT_EQ(Joins(), 2);
    EXPECT_FALSE(IsShown("TeamInfoUIForm"));
}

TEST_F(TeamScreensTest, ASidewaysDragOnATeamRowTurnsTheHomePage) {
    // Called for its side effect: it fills the list from which the row below reads its team.
    Suggested();
    const auto host = app::UIMgr::GetInstance()->ShowForm("TeamScreensPagerHost");
    ASSERT_TRUE(host);
    const auto content = host->GetNode()->Find("pager/pages/list/viewport/content");
    // Taken from the pool by hand, because HostRow would put the row into the other host, which
    // has no pager.
    const engine::Ref<engine::Node> row =
        app::ObjectPoolMgr::GetInstance()->TakePrefab("TeamItem", content, engine::Vec3(0));
    row->GetComponent<TeamItem>()->Init(0, 0, 0);
    Frames(2);
    const auto relay = row->GetComponent<meta::teams::ChatLinkListener>();
    // The controller sits on the list node, above the row. Without it a sideways drag would end at
    // the row's own list, which scrolls up and down.
    ASSERT_TRUE(relay->mainUIScrollRectInsideCtrl) << "the home screen's controller, found beside the list";

    const auto pages = host->GetNode()->Find("pager/pages");
    const float before = pages->LocalPosition().x;
    Drag(row->Find("name"), {-200, 0});
    // 50 is far less than the 200 pixels dragged, because local units need not match screen pixels
    // and a drag may start after a small delay.
    EXPECT_LT(pages->LocalPosition().x, before - 50) << "the pager follows the finger";
    ASSERT_TRUE(Answered());
    EXPECT_FALSE(IsShown("TeamInfoUIForm"));
}

TEST_F(TeamScreensTest, JoinIsCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        int members, max, minLevel, status;
        bool locked, inTeam;
        int toast;
    };
    // Each of the first four rows breaks one condition and expects that condition's toast. The
    // player is at level 60, so a limit of 61 refuses and the 60 of the last row lets her through.
    // That row passes the checks, but she is in a team already, so it expects no toast.
    const Case cases[] = {
        {"not unlocked", 1, 30, 0, kOpen, true, false, TeamInfoUIForm::kNotUnlockedText},
        {"full", 30, 30, 0, kOpen, false, false, TeamInfoUIForm::kFullText},
        {"level too low", 1, 30, 61, kOpen, false, false, TeamInfoUIForm::kLevelTooLowText},
        {"closed", 1, 30, 0, kClosed, false, false, TeamInfoUIForm::kClosedTeamText},
        {"already in a team", 1, 30, 60, kOpen, false, true, 0},
    };
    std::optional<std::string> switchedTo;
    std::function<void()> switchDone;
    // Stands in for the switch dialog. It keeps the callback, so that the test can play the
    // finished switch after the loop.
    meta::teams::DetailsForms().openChangingClubs = [&](const sdk::Res_TeamQueryInfo& reply, std::function<void()> done) {
        switchedTo = reply.team.id;
        switchDone = std::move(done);
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A toast left from the previous case would be read as this one's answer.
        CloseToast();
        // This is a copy, so changing it does nothing to the service until it is saved and Init
        // has run again.
        auto data = Team().GetTeam();
        data.teamUnlockEnum = test.locked ? meta::teams::TeamUnlockEnum::Unlock : meta::teams::TeamUnlockEnum::Unlocked;
        data.TeamID = test.inTeam ? "my-team" : "";
        app::DataMgr::SaveObjectData(TeamServices::kSaveKey, data);
        app::ServiceCatalogue::Run("TeamServices.Init");
        std::vector<std::pair<std::string, std::string>> members;
        // The numbered keys keep the members apart in the map; with 30 of them and a maximum of 30
        // the team is full.
        for (int at = 0; at < test.members; ++at) members.emplace_back("k" + std::to_string(at), MemberJson(10, 0, "m"));
        const auto form = OpenDetails(TeamFixture(members, test.max, test.minLevel, test.status));
        Tap(form->GetNode()->Find("window/content/buttons/join"));
        // The busy overlay goes up with a request, so a count of 0 right after the tap shows that
        // the refusal came from the popup itself.
        EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0) << "nothing sent";
        EXPECT_EQ(ToastId(), test.toast);
        EXPECT_TRUE(IsShown("TeamInfoUIForm"));
    }
    ASSERT_EQ(switchedTo, "team-fixture") << "the switch dialog, not a join";
    switchDone();
    // The counter runs over the five popups, so 1 also shows that none of the refused joins ran
    // its callback.
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(IsShown("TeamInfoUIForm"));
}

TEST_F(TeamScreensTest, AServerRefusalShowsItsToastAndClosesThePopup) {
    // Ann's team is closed, and the player's level would not do either; the server says so itself.
    Play("ann");
    // Ann needs a level above the unlock limit of 20 before she founds her team.
    ReachLevel(30);
    ASSERT_EQ(MakeTeam("Item7", "Quiet Ones", "invite only", kClosed), 200);
    // Read before the game changes players, because Team() then belongs to Pia.
    const std::string closed = Team().GetTeamID();
    PlayWithScreens("pia");
    const auto form = OpenDetails(Details(closed));
    // Called directly and not through the button, whose own checks would stop a join to a closed
    // team. That way the request goes out and the backend has to refuse it.
    form->JoinTeam(*form->Shown(), nullptr);
    ASSERT_TRUE(Answered());
    // The refusal ends in the same text as the popup's own check, but here the popup closes, while
    // a local refusal leaves it open.
    EXPECT_EQ(ToastId(), TeamInfoUIForm::kClosedTeamText);
    EXPECT_FALSE(IsShown("TeamInfoUIForm"));
    EXPECT_EQ(Team().GetTeamID(), "");
}

TEST_F(TeamScreensTest, MembersRankByLevelHelpsAndNameAndOnlyTheLeaderMayRemoveOthers) {
    const std::string me = meta::teams::TeamMemberKey().value();
    // Given in an order other than the ranked one. Level decides first, so Cleo's 9 helps at level
    // 30 do not lift her above level 50; helps decide between the two at 50, 7 before 2; the last
    // two are equal in both and fall to the name.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"low", MemberJson(30, 9, "Cleo")},
        {me, MemberJson(50, 2, "Pia")},
        {"broken", "{not json"},
        {"top", MemberJson(50, 7, "Bea")},
        {"tieA", MemberJson(20, 1, "a")},  // "YQ==" ranks above "Yg==" in the invariant culture's descending order
        {"tieB", MemberJson(20, 1, "b")},
    };
    std::vector<std::tuple<int, std::string, std::string>> kicked;
    meta::teams::DetailsForms().openKickOut = [&](int level, const std::string& md5, const std::string& name,
                                                  engine::Ref<engine::Node>) { kicked.emplace_back(level, md5, name); };

    // The player's own key is passed as the leader, which turns this into the leader's view.
    const auto form = OpenDetails(TeamFixture(members, 30, 0, kOpen, me), true);
    std::vector<std::string> order;
    for (const auto& member : form->Members()) order.push_back(member.md5ID);
    EXPECT_THAT(order, ElementsAre("top", me, "low", "tieA", "tieB")) << "the broken entry is left out";
    // The count comes from the size of the member map and still says 6, although the entry that
    // cannot be parsed has no row.
    EXPECT_EQ(Text(form->GetNode(), "window/content/members/count"), "6/30");
    EXPECT_EQ(Text(form->GetNode(), "window/content/head/name"), "Owls <b>x</b>") << "shown as the leader typed it";
    // With rich text on, the tags would vanish and turn the name bold. Switched off, they are
    // drawn as characters.
    EXPECT_FALSE(form->GetNode()->Find("window/content/head/name")->GetComponent<engine::Text>()->richText);
    EXPECT_TRUE(form->GetNode()->Find("window/content/buttons/edit")->ActiveSelf()) << "the leader edits";

    const auto rows = MemberRows(form);
    ASSERT_EQ(rows.size(), 5u);
    // Ranks 1 and 2 are marked by a medal, and the first row hides its number. Row ids start at 0,
    // so the row with index 3 reads "4".
    EXPECT_TRUE(rows[0]->GetNode()->Find("window/rank/gold")->ActiveSelf());
    EXPECT_FALSE(rows[0]->GetNode()->Find("window/rank/number")->ActiveSelf());
    EXPECT_TRUE(rows[1]->GetNode()->Find("window/rank/silver")->ActiveSelf());
    // The crown follows the leader and not the rank, so it stands on the second row here.
    EXPECT_TRUE(rows[1]->GetNode()->Find("window/crown")->ActiveSelf());
    EXPECT_FALSE(rows[0]->GetNode()->Find("window/crown")->ActiveSelf());
    EXPECT_EQ(Text(rows[3]->GetNode(), "window/rank/number"), "4");
    // The expected name takes the same way through encoding and decoding as the one in the row, so
    // the check holds whatever form the decoder gives it.
    EXPECT_EQ(Text(rows[0]->GetNode(), "window/name"), Base64Helper::Base64Decode(Base64Helper::Base64Encode("Bea")));

    Tap(rows[1]->GetNode()->Find("window/name"));
    EXPECT_TRUE(kicked.empty()) << "the leader's own row";
    Tap(rows[0]->GetNode()->Find("window/name"));
    ASSERT_EQ(kicked.size(), 1u);
    // The removal dialog gets the member's level, key and decoded name from the tapped row.
    EXPECT_EQ(kicked[0], std::make_tuple(50, std::string("top"), Base64Helper::Base64Decode(Base64Helper::Base64Encode("Bea"))));

    // In a member's view no row reacts, and there is no Edit.
    form->TeamInfoInit(TeamFixture(members, 30, 0, kOpen, "top"));
    Seconds(1);
    EXPECT_FALSE(form->GetNode()->Find("window/content/buttons/edit")->ActiveSelf());
    for (const auto& row : MemberRows(form)) Tap(row->GetNode()->Find("window/name"));
    EXPECT_EQ(kicked.size(), 1u);
}

TEST_F(TeamScreensTest, ThePopupKeepsItsOwnTeamWhenAnotherTeamIsLookedUp) {
    const std::vector<sdk::TeamBaseInfo> teams = Suggested();
    ASSERT_GE(teams.size(), 2u);
    const auto form = OpenDetails(Details(teams[0].id.value_or("")));
    // Copied as a string before the removal, since the member list is built anew by the update.
    // The last member is taken, the one ranked lowest.
    const std::string removed = form->Members().back().md5ID;

    // A removal from the stored details shows on the update.
    Team().Remove(removed);
    // Remove changes the details that the service holds; the popup follows when this message
    // comes, and its six members become five.
    app::MessageCenter::SendMessage(TeamInfoUIForm::kTeamInfoInitMessage);
    EXPECT_EQ(form->Members().size(), 5u);

    // Another team's details replace the stored reply; the popup and its rows still show its own team.
    Details(teams[1].id.value_or(""));
    // Now the stored reply belongs to the other team. The popup must compare the team before it
    // takes anything over and otherwise keep its own copy, in which the removal still counts.
    app::MessageCenter::SendMessage(TeamInfoUIForm::kTeamInfoInitMessage);
    Frames(2);
    EXPECT_EQ(form->Shown()->team.id, teams[0].id);
    EXPECT_EQ(form->Members().size(), 5u);
    // An empty name would show that a row looked its member up in the other team's details.
    for (const auto& row : MemberRows(form)) EXPECT_NE(Text(row->GetNode(), "window/name"), "") << row->RowId();
}

TEST_F(TeamScreensTest, LeavingDuringAnEventWarnsWithThatEventsText) {
    struct Case {
        const char* name;
        int battle, race;
        int warning;
    };
    // A battle state of 2 warns and 0 does not. When both events run, the battle's text wins over
    // the race's. With neither, no warning is given and the shared dialog asks.
    const Case cases[] = {{"team battle", 2, 0, TeamInfoUIForm::kBattleWarning},
                          {"club race alone", 0, 1, TeamInfoUIForm::kRaceWarning},
                          {"both", 2, 1, TeamInfoUIForm::kBattleWarning},
                          {"neither", 0, 0, 0}};
    std::optional<int> warned;
    // Stands in for the warning dialog and does not run the callback, so the player stays in the
    // team from case to case.
    meta::teams::DetailsForms().openTeamConfirm = [&](int title, int info, int warning, int blue,
                                                      std::function<void()>, int red) {
        // The title, the info and the two button texts are the same in each case; the warning
        // alone tells the events apart.
        EXPECT_EQ(std::make_tuple(title, info, blue, red), std::make_tuple(869, 870, 867, 868));
        warned = warning;
    };
    auto& queue = meta::levelflow::Neighbours().homeQueue;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Without the reset, and the closing below, a result of the previous case would be counted
        // for this one.
        warned.reset();
        app::UIMgr::GetInstance()->CloseUIForms("ConfirmUIForm");
        queue.battleState = [&] { return test.battle; };
        // The hook hands over a record in each case, so the popup must look at its state; 0 in it
        // means that no race is on.
        queue.racingRecord = [&] {
            meta::levelflow::NeighbourHooks::HomeQueueHooks::RacingRecord record;
            record.racingActivityEnum = test.race;
            return std::optional(record);
        };
        const auto form = OpenDetails(TeamFixture({{"k", MemberJson(10, 0, "m")}}), true);
        Tap(form->GetNode()->Find("window/content/buttons/leave"));
        EXPECT_EQ(warned.value_or(0), test.warning);
        // One dialog or the other, not both: the shared one opens exactly when no event gives a
        // warning.
        EXPECT_EQ(IsShown("ConfirmUIForm"), test.warning == 0);
    }
}

TEST(TeamLogos, OnlyShippedLogoNamesReachAPicturePath) {
    // Item104 is the last name accepted, and 0 and 105 fall just outside. "Item07" holds a number
    // in range but is not written as the pictures are named, and the wrong case, a sign or added
    // path parts fail too. Whatever does not match becomes Item1.
    const std::pair<const char*, const char*> cases[] = {
        {"Item7", "Item7"},  {"Item104", "Item104"}, {"Item105", "Item1"}, {"Item0", "Item1"},
        {"Item07", "Item1"}, {"", "Item1"},          {"../../etc/passwd", "Item1"}, {"Item1/../../x", "Item1"},
        {"item5", "Item1"},  {"Item-3", "Item1"}};
    for (const auto& [logo, shown] : cases) EXPECT_EQ(meta::teams::TeamLogoName(logo), shown) << logo;
}

TEST_F(TeamScreensTest, LifeRequestRowsShowProgressAndRefuseWhatCannotBeGiven) {
    const std::string me = meta::teams::TeamMemberKey().value();
    // Measures the bar as it is drawn, as the fill's width over its parent's. A hidden fill counts
    // as 0, because its size may still be that of an earlier message.
    const auto progress = [](const engine::Ref<AskLivesItem>& row) {
        const auto fill = row->GetNode()->Find("card/bar/fill");
        return fill->ActiveSelf() ? fill->GetComponent<engine::RectTransform>()->Size().x /
                                        fill->Parent()->GetComponent<engine::RectTransform>()->Size().x
                                  : 0.0f;
    };
    const auto row = HostRow<AskLivesItem>("OtherAskLivesItem");
    // Two givers out of five fill 0.4 of the bar; the small tolerance leaves room for how the fill
    // is drawn.
    row->OtherAskLivesItem(Message(4, "bea", "Bea", {{"sumProgress", 5}, {"curProgress", {"x", "y"}}}));
    Frames(2);
    EXPECT_EQ(Text(row->GetNode(), "card/bar/count"), "2/5");
    EXPECT_NEAR(progress(row), 0.4f, 0.03f);
    EXPECT_TRUE(row->IsBtn());

    // A request that asks for nothing has an empty bar.
    row->OtherAskLivesItem(Message(4, "bea", "Bea", {{"sumProgress", 0}, {"curProgress", app::json::Json::array()}}));
    Frames(2);
    EXPECT_EQ(Text(row->GetNode(), "card/bar/count"), "0/0");
    EXPECT_EQ(progress(row), 0.0f);

    // Helped already: the button is grey and says so while the player has a help token.
    row->OtherAskLivesItem(Message(4, "bea", "Bea", {{"sumProgress", 5}, {"curProgress", {me}}}));
    EXPECT_FALSE(row->IsBtn());
    Tap(row->GetNode()->Find("card/help"));
    EXPECT_EQ(ToastId(), AskLivesItem::kAlreadyHelpedText);

    // Without a token the wait comes first, in whole minutes: its last seconds read as none.
    const struct {
        int sinceLastToken;
        const char* minutes;
    } kWaits[] = {{2100, "in 25 min"}, {3570, "in 0 min"}};
    for (const auto& wait : kWaits) {
        SCOPED_TRACE(wait.sinceLastToken);
        CloseToast();
        auto data = Team().GetTeam();
        // No token, and a time for the last one that is partly spent. The record is saved and
        // loaded again, so the row meets it as the service's own state.
        data.Help = 0;
        data.HelpTime = app::TimeMgr::GetInstance()->GetDateTime().AddSeconds(-wait.sinceLastToken);
        app::DataMgr::SaveObjectData(TeamServices::kSaveKey, data);
        app::ServiceCatalogue::Run("TeamServices.Init");
        Tap(row->GetNode()->Find("card/help"));
        // The row still counts the player among the givers, so this also shows that the missing
        // token is checked before the help already given.
        EXPECT_EQ(ToastId(), AskLivesItem::kNoHelpTokenText);
        EXPECT_THAT(ToastText(), testing::HasSubstr(wait.minutes));
    }
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0) << "nothing sent";

    // The player's own request follows its givers but never gets a help button.
    const auto mine = HostRow<AskLivesItem>("MyAskLivesItem");
    mine->MyAskLivesItem(Message(4, me, "Pia", {{"sumProgress", 5}, {"curProgress", app::json::Json::array()}}));
    // Updates the row in place, from no giver to one out of five, without filling it from the
    // start.
    mine->UpdateScrollbar(Message(4, me, "Pia", {{"sumProgress", 5}, {"curProgress", {"x"}}}));
    EXPECT_EQ(Text(mine->GetNode(), "card/bar/count"), "1/5");
    // The handler is looked at rather than the button, since a tap on one's own request must have
    // nothing to run.
    EXPECT_FALSE(app::EventTriggerListener::Get(mine->GetNode()->Find("card/help"))->onClick);
}

TEST_F(TeamScreensTest, HelpingATeamMateGivesALifeForFiveCoinsOnce) {
    JoinBotsTeam();
    std::optional<sdk::TeamMsg> request;
    // The bots ask for lives in their own time, so rounds are played until a request from someone
    // other than the player turns up in the chat.
    ASSERT_TRUE(StepUntil([&] {
        backend->PlayBots();
        const auto reply = Await<std::optional<sdk::Res_TeamQueryMsg>>([](auto done) { Team().TeamQueryMsg(done); });
        if (reply && *reply)
            for (const sdk::TeamMsg& message : (*reply)->teamMsgList)
                if (message.category == 4 && message.md5SenderId != meta::teams::TeamMemberKey()) request = message;
        return request.has_value();
    }));
    const auto row = HostRow<AskLivesItem>("OtherAskLivesItem");
    row->OtherAskLivesItem(*request);
    // Other bots may have helped by now, so the expected count is taken from the request itself
    // and not assumed to start at 0.
    const std::size_t given = app::json::Parse<meta::teams::AskLivesItemData>(*request->content).curProgress.size();
    const int coins = Inventory().GetData(app::GameDataEnum::CION);
    Frames(2);
    Tap(row->GetNode()->Find("card/help"));
    ASSERT_TRUE(Answered());
    EXPECT_EQ(Text(row->GetNode(), "card/bar/count"), std::to_string(given + 1) + "/5");
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), coins + TeamServices::kCoinsPerLifeGiven);
    // The row takes the help in at once: the button goes off and its handler is removed, so a
    // second tap cannot send another help.
    EXPECT_FALSE(row->IsBtn());
    EXPECT_FALSE(app::EventTriggerListener::Get(row->GetNode()->Find("card/help"))->onClick) << "no second help";
    // Looked at before time passes, because the coin has faded out again a second later.
    EXPECT_EQ(row->GetNode()->Find("card/coin")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "the coin flies";
    Seconds(1);
    EXPECT_EQ(row->GetNode()->Find("card/coin")->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
}

TEST_F(TeamScreensTest, AFullRequestIsRefusedAsAFailedHelpAndItsRowStaysAsItWas) {
    JoinBotsTeam();
    const std::string me = meta::teams::TeamMemberKey().value();
    std::optional<sdk::TeamMsg> full;
    ASSERT_TRUE(StepUntil([&] {
        backend->PlayBots();
        const auto reply = Await<std::optional<sdk::Res_TeamQueryMsg>>([](auto done) { Team().TeamQueryMsg(done); });
        if (reply && *reply)
            for (const sdk::TeamMsg& message : (*reply)->teamMsgList) {
                // The player's own requests are skipped, as they have no help button.
                if (message.category != 4 || message.md5SenderId == me) continue;
                const auto content = app::json::Parse<meta::teams::AskLivesItemData>(*message.content);
                // std::cmp_greater_equal compares the unsigned size with the signed sum by value,
                // so neither is converted into a wrong number first.
                if (std::cmp_greater_equal(content.curProgress.size(), content.sumProgress)) full = message;
            }
        return full.has_value();
    }));
    const auto row = HostRow<AskLivesItem>("OtherAskLivesItem");
    row->OtherAskLivesItem(*full);
    Frames(2);
    // The player is not among the givers, so the row offers help even at 5/5. That the request is
    // full is found out by the backend, whose refusal this test is about.
    EXPECT_TRUE(row->IsBtn());
    const int coins = Inventory().GetData(app::GameDataEnum::CION);
    Tap(row->GetNode()->Find("card/help"));
    ASSERT_TRUE(Answered());
    // The refusal comes back as the general failure text, and neither the count nor the coins may
    // have moved ahead of the answer.
    EXPECT_EQ(ToastId(), AskLivesItem::kFailedText);
    EXPECT_EQ(Text(row->GetNode(), "card/bar/count"), "5/5");
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), coins) << "nothing given, nothing paid";
    EXPECT_TRUE(row->IsBtn()) << "the row can be tried again";
    // Had the handler been removed on the tap and not on success, the row would look ready and do
    // nothing.
    EXPECT_TRUE(app::EventTriggerListener::Get(row->GetNode()->Find("card/help"))->onClick);
}

TEST_F(TeamScreensTest, ChatLinesShowTheirAgeAsTypedAndGrowWithTheirText) {
    // The server's clock: 2026-12-29 10:00 in UTC+8.
    app::TimeMgr::GetInstance()->SetServerTime(app::DateTime::FromParts(2026, 12, 29, 10));
    // The same moment as the clock set above, as a UTC timestamp in milliseconds, so the ages
    // below come out exactly.
    const std::int64_t now = kStart;
    // The two largest units are shown and the rest is dropped: 3725 seconds are 1 h 2 min 5 s, and
    // 90061 seconds are 1 d 1 h 1 min 1 s. A time one minute ahead reads "0s" and not a negative
    // age.
    const struct {
        std::int64_t createTime;
        const char* age;
    } ages[] = {{now - 3'725'000, "1h 2m"}, {now - 59'000, "59s"}, {now + 60'000, "0s"}, {now - 90'061'000, "1d 1h"}};
    const auto row = HostRow<ChatBoxItem>("OtherChatBoxItem");
    for (const auto& [createTime, age] : ages) {
        // One row is filled again and again, as the pool does with it, so each age has to replace
        // the one before.
        row->Init(Message(5, "bea", "Bea", {{"chatContent", "hi"}}, createTime));
        EXPECT_EQ(Text(row->GetNode(), "bubble/time"), age) << createTime;
    }
    // The height with "hi" in the bubble is the measure for the long line and must be taken before
    // the row is filled again.
    const float shortHeight = row->GetNode()->Find("bubble")->GetComponent<engine::RectTransform>()->Size().y;

    const std::string markup = "<b>long</b> <color=red>line</color> that goes on and on about the hard level "
                               "with the boxes and the ice and the honey, until it needs four lines or more";
    row->Init(Message(5, "bea", "Bea", {{"chatContent", markup}}, now));
    // The layout needs a frame or two to take in the new text before the height can be read.
    Frames(2);
    const auto content = row->GetNode()->Find("bubble/content")->GetComponent<engine::Text>();
    EXPECT_EQ(content->text, markup);
    EXPECT_FALSE(content->richText) << "shown as typed";
    const float longHeight = row->GetNode()->Find("bubble")->GetComponent<engine::RectTransform>()->Size().y;
    EXPECT_GT(longHeight, shortHeight + 60);
    // The row must grow by exactly as much as the bubble, or long lines would lie over the next
    // row of the column.
    EXPECT_EQ(row->GetNode()->GetComponent<engine::RectTransform>()->Size().y, longHeight) << "the row makes room";

    // A removal notice names the leader first and the removed member second.
    const auto line = HostRow<SystemMessagesItem>("SystemMessagesItem");
    line->KickInit(Message(3, "ann", "Ann", {{"md5UserId", "bea"}, {"kickedNickname", Base64Helper::Base64Encode("Bea")}}));
    // The wording depends on the language, so this looks just for the two names and their order.
    const std::string shown = Text(line->GetNode(), "bar/text");
    const auto leader = shown.find(Base64Helper::Base64Decode(Base64Helper::Base64Encode("Ann")));
    const auto removed = shown.find(Base64Helper::Base64Decode(Base64Helper::Base64Encode("Bea")));
    ASSERT_NE(leader, std::string::npos);
    // npos is the largest value, so without this check a missing second name would pass the
    // comparison below.
    ASSERT_NE(removed, std::string::npos);
    EXPECT_LT(leader, removed);
}

TEST_F(TeamScreensTest, AMembershipLineTakesUpANewLanguageAndKeepsItsNames) {
    const auto line = HostRow<SystemMessagesItem>("SystemMessagesItem");
    line->KickInit(
        Message(3, "ann", "Ann", {{"md5UserId", "bea"}, {"kickedNickname", Base64Helper::Base64Encode("Bea")}}));
    EXPECT_EQ(Text(line->GetNode(), "bar/text"), "Ann removed Bea from the team.");
    // The language changes while the row is on the screen. The line cannot be translated from its
    // finished text, so the row has to keep the text id and the names and write itself anew.
    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::FR);
    EXPECT_EQ(Text(line->GetNode(), "bar/text"), "Ann a retiré Bea de l'équipe.");
    // A pooled row filled again shows its new line, and the next switch writes that one.
    line->JoinInit(Message(1, "cid", "Cid", {}));
    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::EN);
    // Had the row kept the removal's names or a second listener from its first filling, the old
    // line would come back here.
    EXPECT_EQ(Text(line->GetNode(), "bar/text"), "Cid joined the team.");
}

TEST_F(TeamScreensTest, LifeMailsAreCollectedOneByOneUntilTheListCloses) {
    JoinBotsTeam();
    // The bots send lives in answer to a request, so without this one the loop below would wait
    // for nothing.
    ASSERT_TRUE(Await<bool>([](auto done) { Team().TeamApplyHelps(done); }).value_or(false));
    // One mail query at a time, each waited for, until the bots have sent two lives.
    Heard listed{TeamServices::kFreeLivesMessage.data()};
    ASSERT_TRUE(StepUntil([&] {
        backend->PlayBots();
        // The count is taken before the query, so that a message from an earlier round is not
        // mistaken for this one's answer.
        const std::size_t before = listed.messages.size();
        Team().EmailQuery();
        EXPECT_TRUE(StepUntil([&] { return listed.messages.size() > before; }));
        return Team().GetUserEmailsList().size() >= 2;
    }));
    // The loop asks for two at least, and a round can bring more, so the real number is kept for
    // the checks below.
    const std::size_t mails = Team().GetUserEmailsList().size();
    ASSERT_TRUE(meta::levelflow::Neighbours().openFreeLives) << "the lives popup's hook";

    // Full lives: nothing is collected.
    const auto list = meta::levelflow::Neighbours().OpenFreeLives();
    ASSERT_TRUE(list);
    Frames(2);
    // Looked up anew for each tap, because the rows change after a mail is collected. Child 1 is
    // used even for the last mail, so child 0 is not a mail's row.
    const auto collect = [&] { return list->GetNode()->Find("window/content/list/viewport/content")->Child(1)->Find("collect"); };
    Tap(collect());
    EXPECT_EQ(ToastId(), meta::teams::FreeLivesItem::kLivesFullText);
    EXPECT_EQ(Team().GetUserEmailsList().size(), mails);

    // With the lives full the tap was refused above and the mails stayed. Taking four lives away
    // makes room for collecting.
    Inventory().AddData(app::GameDataEnum::LIFE, -4, "test");
    for (std::size_t left = mails; left > 0; --left) {
        ASSERT_TRUE(IsShown("FreeLivesUIForm")) << left;
        // The reward popup of the previous mail would cover the list and would also let the check
        // for a new one pass too early.
        app::UIMgr::GetInstance()->CloseUIForms("RewardUIForm");
        Tap(collect());
        ASSERT_TRUE(Answered());
        // One tap takes one mail, so the list shrinks by exactly one while a reward is shown.
        EXPECT_EQ(Team().GetUserEmailsList().size(), left - 1);
        EXPECT_TRUE(IsShown("RewardUIForm"));
        Frames(2);
    }
    // The list closes by itself once the last mail is gone; until then the check at the top of the
    // loop needs it open.
    EXPECT_FALSE(IsShown("FreeLivesUIForm"));
}

}  // namespace
