/*
 * Drives the leaderboard page with simulated touches and reads the outcome from the rows, texts,
 * sprites and forms on show. The fixture boots a screen, registers the row prefabs and form paths,
 * and hosts the page in a small form. A test first settles what there is to show, by signing a
 * player in among the bots, by putting a made-up reply in the cache or by leaving both undone, and
 * then opens the page. Touches take effect as the world is stepped, so frames are run before
 * results are read.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "board_session.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/render/display.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "meta/home/main_ui_form.h"
#include "meta/home/scroll_rect_base.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/account.h"
#include "meta/online/leaderboard/leaderboard_ui_form.h"
#include "meta/teams/team_services.h"
#include "support/form_look.h"
#include "support/log_capture.h"

/// The main screen as far as the leaderboard page needs it: the page, and the tab bar over its foot.
class BoardHostForm : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
ENGINE_COMPONENT(BoardHostForm);

namespace {

using meta::online::CategoryEnum;
using meta::online::EnterTeamUIForm;
using meta::online::LeaderboardItem;
using meta::online::LeaderboardTeamItem;
using meta::online::LeaderboardUIForm;
using meta::online::LocalOrGlobalEnum;
using engine::Ref;

constexpr std::string_view kBoardHost = R"(
BoardHost:
  extends: _ui_form
  BoardHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    page: {extends: _leaderboard_page}
    tabs:
      RectTransform: {anchor: [0, 0, 1, 0], pivot: [0.5, 0], size: [0, 130]}
      Image: {sprite: ui/home/tab_bar, type: Sliced}
)";

/// The leaderboard page on the main screen of a phone, over the backend's bots.
class BoardPage : public BoardSession {
protected:
    explicit BoardPage(engine::Vec2 screen = {540, 960}, app::LanguageType language = app::LanguageType::EN) {
        BootOn(screen);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        engine::Templates::Define(kBoardHost, "board_host.yaml");
        for (const char* row : {"LeaderboardItem", "LeaderboardTeamItem"})
            app::ObjectPoolMgr::GetInstance()->Registered(row, std::string("UIPrefabs/UIMain/LeaderboardItem/") + row);
        const auto paths = app::ui_links::FormPaths();
        Forms()->InitUIFormsPathData(&paths);
        // The path is the name of the template defined above from kBoardHost, so showing
        // "BoardHostForm" builds that template with the page inside it.
        Forms()->AddFormPath("BoardHostForm", "BoardHost");
    }

    /// The player among the bots at the level that places them about in the middle of the world's list.
    void SignInMidway() {
        userId = Register({{"UserNickName", "UGlh"}, {"HeadName", "head2"}});
        ASSERT_TRUE(Refresh());
        std::vector<int> levels;
        // A record without a PlayerLevel counts as level 0 and so sorts to the end.
        for (const auto& row : *Cache().GetQueryTopInfo(1))
            levels.push_back(nlohmann::json::parse(row.topData).value("PlayerLevel", 0));
        std::ranges::sort(levels, std::greater{});
        // The levels run from the highest down, so index 20 is the 21st highest. If that is 60,
        // the player reaches 61 and stands above that row but below the rows at 62 and more. The
        // call to at() throws when there are fewer than 21 rows.
        ReachLevel(levels.at(20) + 1);
    }

    // Gives null when the host does not open, so a caller has to assert the result before using
    // it. The check inside is an EXPECT because a failed ASSERT returns without a value, which
    // this return type does not allow.
    Ref<LeaderboardUIForm> OpenPage() {
        const auto host = Forms()->ShowForm("BoardHostForm");
        EXPECT_TRUE(host);
        Frames(3);
        return host ? host->GetNode()->Find("page")->GetComponent<LeaderboardUIForm>() : nullptr;
    }

    static void Frames(int count = 1) {
        for (int frame = 0; frame < count; ++frame) engine::World::Step();
    }
    // The centre is taken once, before the press, so the release lands on the same spot even if
    // the node has moved. The frame between them keeps press and release apart, and the two frames
    // afterwards let the page react.
    static void Tap(const engine::Node& node) {
        const engine::Vec2 at = engine::Pointer::ScreenRect(node).Center();
        engine::Input::Press(at);
        Frames();
        engine::Input::Release(at);
        Frames(2);
    }
    static Ref<app::UIMgr> Forms() { return app::UIMgr::GetInstance(); }

    /// The rows that the list shows now, by their place.
    template <class Row>
    static std::vector<Ref<Row>> ShownRows(const LeaderboardUIForm& page) {
        std::vector<Ref<Row>> rows;
        for (const auto& child : page._SlideList->Children())
            if (const auto row = child->GetComponent<Row>(); row && row->Show && child->ActiveSelf()) rows.push_back(row);
        std::ranges::sort(rows, {}, [](const Ref<Row>& row) { return row->Id(); });
        return rows;
    }
    // The list node moves up as the player scrolls down, so this is 0 at the top and grows from
    // there. ScrollTo sets the same value.
    static float Scroll(const LeaderboardUIForm& page) {
        return page._SlideList->GetComponent<engine::RectTransform>()->AnchoredPosition().y;
    }
    static void ScrollTo(const LeaderboardUIForm& page, float down) {
        page._SlideList->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, down});
        // The list follows a jump a row at a time.
        Frames(60);
    }
    static bool Pinned(const LeaderboardUIForm& page) { return page._SelfItem->GetNode()->ActiveSelf(); }
};

TEST_F(BoardPage, TheFirstViewIsThePlayersWorldwideAtTheTopWithMedalsNumbersAndThePlayerPinnedUntilTheirRowScrollsIn) {
    LogCapture log;
    SignInMidway();
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Tab(), CategoryEnum::ordinary);
    EXPECT_EQ(page->Region(), LocalOrGlobalEnum::Global);
    EXPECT_EQ(Scroll(*page), 0);
    EXPECT_FALSE(page->_NoNetwork->ActiveSelf());
    // A tab has two nodes: the one ending in 2 shows while the tab is chosen, the one ending in 1
    // while it is not. That is why the tests tap _Teams1 or _Player1 to change tabs.
    EXPECT_TRUE(page->_Player2->ActiveSelf());
    EXPECT_FALSE(page->_Player1->ActiveSelf());

    const auto rows = ShownRows<LeaderboardItem>(*page);
    ASSERT_GE(rows.size(), 4u);
    for (int place = 0; place < 4; ++place) {
        const Ref<LeaderboardItem> row = rows[place];
        ASSERT_EQ(row->Id(), place);
        // Places count from 0 and the printed numbers from 1, so the row at place 3 reads "4". A
        // row shows either its medal or its number, which is why both nodes are checked against
        // the same flag.
        const bool medal = place < LeaderboardItem::kMedals;
        EXPECT_EQ(row->_RankImg->GetNode()->ActiveSelf(), medal) << place;
        EXPECT_EQ(row->_RankTxt->GetNode()->ActiveSelf(), !medal) << place;
        if (medal) {
            EXPECT_EQ(row->_RankImg->sprite, row->_Ranks[place]) << place;
        }
    }
    EXPECT_EQ(rows[3]->_RankTxt->text, "4");
    const auto* view = app::GetService<meta::online::LeaderboardServices>();
    EXPECT_EQ(rows[0]->_LevelNum->text, std::to_string(view->GetTopInfo(0)->PlayerLevel));

    // The player's row lies below the view: it is pinned, with its place, until it scrolls up to the pin.
    const int rank = view->GetSelfRank();
    // A player near the top would be in view at once and would not be pinned, so the checks below
    // need a place well down the list.
    ASSERT_GT(rank, 10);
    EXPECT_TRUE(Pinned(*page));
    EXPECT_EQ(page->_SelfItem->_RankTxt->text, std::to_string(rank + 1));
    EXPECT_EQ(page->_SelfItem->_LevelNum->text, std::to_string(view->Self()->PlayerLevel));
    // The offset asked for is that of the row three places higher: for rank 20 it is row 17's. The
    // player's own row then lies a little below the top edge, inside the view, and the pin has to
    // go.
    ScrollTo(*page, page->_ScrollView->AppointItemH(rank - 3));
    const auto shown = ShownRows<LeaderboardItem>(*page);
    EXPECT_TRUE(std::ranges::any_of(shown, [&](const auto& row) { return row->Id() == rank; }));
    EXPECT_FALSE(Pinned(*page));
    ScrollTo(*page, 0);
    EXPECT_TRUE(Pinned(*page));

    // A reply that arrives meanwhile rebuilds the view where it stands.
    ScrollTo(*page, 300);
    ASSERT_TRUE(Refresh());
    Frames(2);
    EXPECT_NEAR(Scroll(*page), 300, 1);
}

TEST_F(BoardPage, ADragThatStartsOnARowScrollsTheListAndOpensNoBubble) {
    SignInMidway();
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    for (const bool teams : {false, true}) {
        SCOPED_TRACE(teams ? "teams" : "players");
        if (teams) Tap(*page->_Teams1);
        const auto players = ShownRows<LeaderboardItem>(*page);
        const auto teamRows = ShownRows<LeaderboardTeamItem>(*page);
        ASSERT_FALSE(teams ? teamRows.empty() : players.empty());
        const engine::Node& row = teams ? *teamRows[1]->GetNode() : *players[1]->GetNode();
        const engine::Vec2 from = engine::Pointer::ScreenRect(row).Center();
        engine::Input::Press(from);
        Frames();
        for (int step = 1; step <= 10; ++step) {
            // Ten steps of 30, one in each frame, carry the finger 300 in all, so the list sees a
            // drag and not a jump. The check below asks for more than 100, which leaves room for
            // the distance that passes before a drag is recognised.
            engine::Input::Move(from + engine::Vec2(0, 30.0f * static_cast<float>(step)));
            Frames();
        }
        engine::Input::Release(from + engine::Vec2(0, 300));
        Frames(30);
        EXPECT_GT(Scroll(*page), 100) << "the list followed the finger";
        EXPECT_FALSE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm")) << "a drag is no press";
    }
}

TEST_F(BoardPage, ATabReturnsTheSwitchToTheWorldAndTheSwitchKeepsTheTab) {
    LogCapture log;
    SignInMidway();
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    Tap(*page->_Teams1);
    EXPECT_EQ(page->Tab(), CategoryEnum::team);
    EXPECT_EQ(page->Region(), LocalOrGlobalEnum::Global);
    EXPECT_TRUE(page->_Teams2->ActiveSelf());
    // The pin belongs to the players' tab, so it has to go when the teams are shown.
    EXPECT_FALSE(page->_SelfItem->GetNode()->ActiveSelf());
    const auto teams = ShownRows<LeaderboardTeamItem>(*page);
    ASSERT_FALSE(teams.empty());
    // Category 4 is the world's teams, and the order of the cached list is the order on the page,
    // so cached[0] must match the row at place 0. The count joins members and limit: 3 of 30 reads
    // "3/30".
    const auto& cached = *Cache().GetTeamTopInfo(4);
    EXPECT_EQ(teams[0]->_Name->text, cached[0].name);
    EXPECT_EQ(teams[0]->_Num->text, fmt::format("{}/{}", cached[0].curMemberCount, cached[0].maxMemberCount));
    EXPECT_EQ(teams[0]->_LevelNum->text, std::to_string(cached[0].score));
    EXPECT_EQ(teams[0]->_ItemImg->sprite, app::ui_links::LoadSprite("Texture/Team/Item/" + cached[0].logo));
    // Two missing sprites would compare equal above, so the picture must also exist.
    EXPECT_TRUE(static_cast<bool>(teams[0]->_ItemImg->sprite));

    Tap(*page->_Region);
    EXPECT_EQ(page->Tab(), CategoryEnum::team);
    EXPECT_EQ(page->Region(), LocalOrGlobalEnum::Local);
    // In _BtnImg2 the picture at 1 marks the chosen side of the switch and the one at 0 the other
    // side.
    EXPECT_EQ(page->_RegionBtn->sprite, page->_BtnImg2[1]);
    EXPECT_EQ(page->_WorldBtn->sprite, page->_BtnImg2[0]);
    // The switch stands on Local here and is not touched again, so its return to Global comes from
    // the tab alone.
    Tap(*page->_Player1);
    EXPECT_EQ(page->Tab(), CategoryEnum::ordinary);
    EXPECT_EQ(page->Region(), LocalOrGlobalEnum::Global);
    EXPECT_EQ(page->_WorldBtn->sprite, page->_BtnImg2[1]);
}

TEST_F(BoardPage, ATeamRowOpensABubbleThatShowsTheTeamAndAJoinTurnsTheHomeScreenToItsTeamPage) {
    LogCapture log;
    SignInMidway();
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    // Teams still locked: a press on a player in a team, or on a team, only sounds.
    const auto players = ShownRows<LeaderboardItem>(*page);
    ASSERT_FALSE(players.empty());
    Tap(*players[0]->GetNode());
    EXPECT_FALSE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm"));
    Tap(*page->_Teams1);
    auto teams = ShownRows<LeaderboardTeamItem>(*page);
    ASSERT_GE(teams.size(), 4u);
    Tap(*teams[0]->GetNode());
    EXPECT_FALSE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm"));

    // Once they are unlocked, a player in a team opens that team's bubble too.
    app::GetService<meta::teams::TeamServices>()->Unlocked();
    Tap(*page->_Player1);
    Tap(*ShownRows<LeaderboardItem>(*page).at(0)->GetNode());
    ASSERT_TRUE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm"));
    // ShowUIForms gives the form by its type, which is how the test reaches OnClose. The bubble is
    // closed before the next tap so that the tap meets the page.
    Forms()->ShowUIForms<EnterTeamUIForm>()->OnClose();
    Tap(*page->_Teams1);
    teams = ShownRows<LeaderboardTeamItem>(*page);

    std::optional<std::string> shownTeam;
    std::function<void()> join;
    // This hook takes the place of showing the team: it keeps the id from the reply and the
    // callback for a join, so the test decides when the join happens. Both are locals captured by
    // reference, so the hook may be called only while they live.
    meta::online::TeamLinks().showTeamInfo = [&](const sdk::Res_TeamQueryInfo& reply, bool own,
                                                  std::function<void()> joined) {
        EXPECT_FALSE(own);
        shownTeam = reply.team.id.value_or("");
        join = std::move(joined);
    };
    Tap(*teams[0]->GetNode());
    auto bubble = Forms()->ShowUIForms<EnterTeamUIForm>();
    ASSERT_TRUE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm"));
    EXPECT_TRUE(bubble->Below()) << "a row high on the screen has its bubble below";
    // The rate belongs to the scroll view around the row. It is 0 while the bubble is open and
    // must be positive again once the bubble closes, or the list would stop dead after later
    // drags.
    const auto list = meta::online::ListOfRow(*teams[0]->GetNode());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->decelerationRate, 0) << "the list stops gliding under the bubble";

    Tap(*bubble->_Btn);
    EXPECT_FALSE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm"));
    EXPECT_GT(list->decelerationRate, 0);
    // The bubble closes with the tap, but the team is shown only when the query has been answered
    // some frames later, so the test waits for the hook to be called.
    ASSERT_TRUE(StepFramesUntil([&] { return shownTeam.has_value(); }));
    EXPECT_EQ(*shownTeam, Cache().GetTeamTopInfo(4)->at(0).id);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    // The listener has to exist before join is called, because the message is sent during that
    // call.
    Heard heard{"Message_Map_Team"};
    ASSERT_TRUE(join);
    join();
    EXPECT_EQ(heard.Names(), std::vector<std::string>{"Message_Map_Team"});

    // The last row wholly in view lies low on the screen, and has its bubble above it.
    teams = ShownRows<LeaderboardTeamItem>(*page);
    const engine::Rect view = engine::Pointer::ScreenRect(*page->_SlideList->Parent());
    // Both edges of the row must lie inside the view. The centre of a row that is cut off may be
    // outside it, where a tap would not reach the row.
    const auto inView = [&](const Ref<LeaderboardTeamItem>& row) {
        const engine::Rect rect = engine::Pointer::ScreenRect(*row->GetNode());
        return rect.min.y >= view.min.y && rect.max.y <= view.max.y;
    };
    // The rows are sorted by place, so the first match from the back is the lowest one.
    const auto lowest = std::ranges::find_if(teams.rbegin(), teams.rend(), inView);
    ASSERT_NE(lowest, teams.rend());
    Tap(*(*lowest)->_Btn);
    bubble = Forms()->ShowUIForms<EnterTeamUIForm>();
    EXPECT_FALSE(bubble->Below());
    bubble->OnClose();
    EXPECT_FALSE(Forms()->GetCurrentShowUIForm("EnterTeamUIForm"));
}

TEST_F(BoardPage, ATeamThatCannotBeShownIsAToastAndThePlayerStaysOnThePage) {
    LogCapture log;
    SignInMidway();
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    Tap(*page->_Teams1);
    const auto teams = ShownRows<LeaderboardTeamItem>(*page);
    ASSERT_FALSE(teams.empty());
    const auto bubble = Forms()->ShowUIForms<EnterTeamUIForm>();
    // The bubble is filled by hand because the rows carry ids of teams that the backend knows. The
    // unknown id makes the query fail once the button is tapped.
    bubble->Init("no-such-team", teams[0]->_EnterTeam, teams[0]->GetNode(), nullptr, nullptr);
    Frames();
    Tap(*bubble->_Btn);
    ASSERT_TRUE(StepFramesUntil([&] { return Forms()->GetCurrentShowUIForm("ErrorPromptUIForm") != nullptr; }));
    // A failed query must also leave no loading form counted, just as an answered one does in the
    // test above.
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_EQ(page->Tab(), CategoryEnum::team);
}

TEST_F(BoardPage, WithoutABackendUserThePlayersListIsEmptyAndWithNothingCachedTheNoticeShows) {
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->_NoNetwork->ActiveSelf());
    EXPECT_TRUE(ShownRows<LeaderboardItem>(*page).empty());
    EXPECT_FALSE(Pinned(*page));
}

TEST_F(BoardPage, ThePinnedRowShowsTheFirstMedalForFirstPlaceAndOneHundredPlusBeyondTheList) {
    userId = "me";
    ReachLevel(400);
    // List 1 is there but empty, which is not the same as having no list: the page still gets a
    // view, with the player's own row alone in it. That row is at place 0 and therefore wears the
    // first medal.
    Cache().SetLeaderboardService({{1, {}}}, {}, 60);
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    const LeaderboardItem& pinned = *page->_SelfItem;
    EXPECT_TRUE(pinned._RankImg->GetNode()->ActiveSelf());
    EXPECT_EQ(pinned._RankImg->sprite, pinned._Ranks[0]);
    const auto view = app::GetService<meta::online::LeaderboardServices>();
    // Places count from 0, so 100 is the 101st. The list has just one row here, so the place is
    // handed to the pinned row directly.
    page->_SelfItem->SetSelf(100, view->Self());
    EXPECT_EQ(pinned._RankTxt->text, "100+");
    EXPECT_TRUE(pinned._RankTxt->GetNode()->ActiveSelf());
    EXPECT_FALSE(pinned._RankImg->GetNode()->ActiveSelf());
    page->ShowSelfItem(*page->_SelfItem->GetNode(), 100);
    EXPECT_FALSE(Pinned(*page)) << "a place past the hundredth is never pinned";
}

TEST_F(BoardPage, APlayerWhoHasWonEveryLevelStandsOnTheLastNotPastIt) {
    userId = "me";
    const int last = app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>();
    ASSERT_GT(last, 1);
    // Winning a level moves the player on to the next number. With 500 levels in the table the
    // player would have reached 501, and both the pinned row and the row in the list must show
    // 500.
    ReachLevel(last + 1);  // the last level won
    Cache().SetLeaderboardService({{1, {}}}, {}, 60);
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->_SelfItem->_LevelNum->text, std::to_string(last));
    // So does the player's own row in the list.
    const auto rows = ShownRows<LeaderboardItem>(*page);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]->_LevelNum->text, std::to_string(last));
}

TEST_F(BoardPage, ATeamNameIsShownAsItStandsNeverAsMarkUp) {
    userId = "me";
    nlohmann::json record = {
        {"PlayerLevel", 9}, {"TeamId", "t"}, {"TeamName", "<color=red>Red"}, {"UserNickName", "UGlh"}};
    sdk::TopInfo row;
    row.encryptUserId = "rival";
    row.topData = record.dump();
    // A team's values stand in the order id, name, logo, members, limit and score. The single list
    // 1 holds the rival, and list 4 holds the team.
    Cache().SetLeaderboardService({{1, {row}}}, {{4, {{"t", "<b>Bold</b>", "Item3", 1, 30, 2}}}}, 60);
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    const auto rows = ShownRows<LeaderboardItem>(*page);
    // The rival's level 9 puts it above the player, who has been given no level in this test, so
    // rows[0] is the rival's row.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]->_TeamName->text, "<color=red>Red");
    // Equal text alone proves little, since a label that reads mark-up keeps the same string and
    // only draws it differently. The flag has to be off as well.
    EXPECT_FALSE(rows[0]->_TeamName->richText);
    // The guide to the teams finds the home's tab by the name "team": a row must not take it first.
    EXPECT_FALSE(page->GetNode()->FindDescendant("team"));
    Tap(*page->_Teams1);
    const auto teams = ShownRows<LeaderboardTeamItem>(*page);
    ASSERT_FALSE(teams.empty());
    EXPECT_EQ(teams[0]->_Name->text, "<b>Bold</b>");
    EXPECT_FALSE(teams[0]->_Name->richText);
}

TEST_F(BoardPage, ARivalsRowShowsNoCountBelowNothingAndNoNamePastTheLongestThatThePlayersMayChoose) {
    userId = "me";
    const std::string longest(200, 'W');
    // The ellipsis counts towards the limit: with a limit of 20 the name would be 19 letters and
    // the ellipsis. The string has two bytes more than it has characters, as the ellipsis takes
    // three bytes in UTF-8.
    const std::string cut = std::string(app::kLongestPeerName - 1, 'W') + "\u2026";
    nlohmann::json record = {{"PlayerLevel", -3},
                             {"PlayerStars", -99999},
                             {"TeamId", "t"},
                             {"TeamName", longest},
                             {"UserNickName", meta::online::Base64Helper::Base64Encode(longest)}};
    sdk::TopInfo row;
    row.encryptUserId = "rival";
    row.topData = record.dump();
    // Members, limit and score are all negative, so the row must read "0/0" and "0", not "-1/-30"
    // and "-2".
    Cache().SetLeaderboardService({{1, {row}}}, {{4, {{"t", longest, "Item3", -1, -30, -2}}}}, 60);
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    const auto* view = app::GetService<meta::online::LeaderboardServices>();
    const auto rows = ShownRows<LeaderboardItem>(*page);
    // The rival is found by its key and not by its place, because a level below zero puts it under
    // the player's own row. The Id of a shown row is also its index in the service's view.
    const auto rival = std::ranges::find_if(rows, [&](const Ref<LeaderboardItem>& shown) {
        return view->GetTopInfo(shown->Id())->encryptUserId == "rival";
    });
    ASSERT_NE(rival, rows.end());
    EXPECT_EQ((*rival)->_Star->text, "0");
    EXPECT_EQ((*rival)->_LevelNum->text, "0");
    EXPECT_EQ((*rival)->_TeamName->text, cut);
    EXPECT_EQ((*rival)->_Name->GetNode()->GetComponent<engine::Text>()->text, cut);
    Tap(*page->_Teams1);
    const auto teams = ShownRows<LeaderboardTeamItem>(*page);
    ASSERT_FALSE(teams.empty());
    EXPECT_EQ(teams[0]->_Name->text, cut);
    EXPECT_EQ(teams[0]->_Num->text, "0/0");
    EXPECT_EQ(teams[0]->_LevelNum->text, "0");
}

/// The page on each phone and language, with the bots' rows in it: the players, the teams and the bubble.
class BoardLook : public BoardPage, public testing::WithParamInterface<LookCase> {
protected:
    // The screen and language go to the fixture's constructor, since the screen is booted and the
    // language loaded there, before the test body runs.
    BoardLook() : BoardPage(GetParam().screen, GetParam().language) {}
};

TEST_P(BoardLook, ThePageFitsThePhoneWithThePlayersTheTeamsAndTheBubble) {
    LogCapture log;
    SignInMidway();
    const auto page = OpenPage();
    ASSERT_TRUE(page);
    const auto host = Forms()->GetCurrentShowUIForm("BoardHostForm");
    Frames(30);
    ExpectFormFits(*host, GetParam(), "leaderboard_players");
    Tap(*page->_Teams1);
    Frames(10);
    ExpectFormFits(*host, GetParam(), "leaderboard_teams");
    // Until the teams are unlocked a press on a team row opens no bubble, so this has to come
    // before the tap.
    app::GetService<meta::teams::TeamServices>()->Unlocked();
    const auto teams = ShownRows<LeaderboardTeamItem>(*page);
    ASSERT_GE(teams.size(), 2u);
    Tap(*teams[1]->_Btn);
    Frames(10);
    const auto bubble = Forms()->GetCurrentShowUIForm("EnterTeamUIForm");
    ASSERT_TRUE(bubble);
    ExpectFormFits(*bubble, GetParam(), "leaderboard_bubble");
    // The bubble is closed before the main screen opens, so that it does not lie over the picture
    // taken later.
    bubble->OnClose();

    // And on the main screen itself, where the page is the second of the pager's.
    Forms()->AddFormPath("MainUIForm", "UI/Forms/MainUIForm");
    const auto main = Forms()->ShowUIForms<meta::home::MainUIForm>("MainUIForm");
    ASSERT_TRUE(main);
    Frames(3);
    main->Pager()->SetPage(2, false);
    Frames(30);
    const auto shown = main->GetNode()->Find("pager/content/leaderboard")->GetComponent<LeaderboardUIForm>();
    ASSERT_TRUE(shown);
    // An empty page would also draw alike everywhere, so rows must be there before the renderers
    // are compared.
    EXPECT_FALSE(ShownRows<LeaderboardItem>(*shown).empty());
    // The name carries language and screen size, so the cases do not share a picture; for 540 by
    // 960 it ends in "540x960".
    const std::string name = fmt::format("leaderboard_home_{}_{}x{}", app::NameOf(GetParam().language),
                                         GetParam().screen.x, GetParam().screen.y);
    ExpectRenderersAgree(name);
    // Pictures are written only when the variable names a folder, so an ordinary run leaves no
    // files.
    if (const char* folder = std::getenv("ZODOZ_SHOTS"))
        engine::Display::OpenOffScreen()->Capture().SavePng(fmt::format("{}/{}.png", folder, name));
}

INSTANTIATE_TEST_SUITE_P(Phones, BoardLook, LookCases());

}  // namespace
