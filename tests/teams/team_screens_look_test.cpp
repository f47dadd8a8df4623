// The team screens as a player sees them, with the bots' teams and chat in them, on both phone sizes and in the
// languages of the longest lines. ZODOZ_SHOTS names a folder for PNGs.
#include <functional>

#include "meta/teams/details/chat_items.h"
#include "meta/teams/details/free_lives.h"
#include "meta/teams/details/team_info.h"
#include "support/form_look.h"
#include "team_screens_session.h"

// The class comes from a header that two test files include, so its registration stands here once;
// team_screens_test.cpp uses the host without repeating it.
ENGINE_COMPONENT(TeamScreensHost);

namespace {

using meta::teams::AskLivesItem;
using meta::teams::ChatBoxItem;
using meta::teams::SystemMessagesItem;
using meta::teams::TeamInfoUIForm;
using meta::teams::TeamItem;

// Each case brings a screen size and a language. The constructor sets the size before the test
// body starts a game, and the language goes in with PlayWithScreens. The helpers are public
// because the picture functions call them through a reference to this class.
class TeamScreensLook : public TeamScreens, public testing::WithParamInterface<LookCase> {
public:
    TeamScreensLook() { screen = GetParam().screen; }

    void BotsPlay() { backend->PlayBots(); }

    /// The player in the first suggested bots' team, with a few rounds of the bots' chat behind it.
    std::string JoinBotsTeam() {
        const std::vector<sdk::TeamBaseInfo> teams = Suggested();
        // EXPECT lets the function go on to return its string, so the next line has to cope with
        // an empty list and falls back to an empty id.
        EXPECT_FALSE(teams.empty());
        const std::string teamId = teams.empty() ? "" : teams.front().id.value_or("");
        EXPECT_TRUE(Await<std::optional<sdk::Res_TeamJoin>>(
            [&](auto done) { Team().TeamJoin("TeamInfo", teamId, done); }));
        // The bots talk first, so that the player's two lines below end up among the newest ones,
        // which ShowChat picks. The round after them gives the bots a chance to react to the life
        // request.
        for (int round = 0; round < 6; ++round) backend->PlayBots();
        // Long on purpose: the text has to wrap inside its bubble, which a short line would not
        // test.
        EXPECT_TRUE(Await<bool>([](auto done) { Team().TeamChat("Hi all! I am new here and I love long levels with lots of "
                                                                "boxes, so if you need lives, just ask me any time :)", done); }).value_or(false));
        EXPECT_TRUE(Await<bool>([](auto done) { Team().TeamApplyHelps(done); }).value_or(false));
        backend->PlayBots();
        return teamId;
    }

    /// The team page's chat column, filled as the page fills it, newest at the bottom.
    void ShowChat() {
        const auto messages = Await<std::optional<sdk::Res_TeamQueryMsg>>([](auto done) { Team().TeamQueryMsg(done); });
        ASSERT_TRUE(messages && *messages);
        // The ages count from the backend's clock, which its replies teach the game.
        constexpr std::int64_t kUtcPlus8Milliseconds = 8 * 3600 * 1000;
        // The game's clock runs on UTC+8, so 28,800,000 ms are added to the backend's UTC time.
        // Without them the clock would be eight hours behind and recent lines would all read "0s",
        // as times in the future do.
        app::TimeMgr::GetInstance()->SetServerTime(
            app::DateTime::FromUnixMilliseconds((*messages)->serverTime + kUtcPlus8Milliseconds, app::DateTime::Kind::Unspecified));
        const std::string me = meta::teams::TeamMemberKey().value_or("");
        // The newest lines, oldest at the top.
        const auto& list = (*messages)->teamMsgList;
        constexpr std::size_t kShownLines = 9;
        const std::size_t shown = std::min(list.size(), kShownLines);
        // The reply lists the newest message first, so counting down puts the oldest shown line at
        // the top. With 12 messages the rows come from index 8 down to 0. Testing before the
        // decrement keeps the unsigned index from wrapping when the list is empty.
        for (std::size_t at = shown; at-- > 0;) {
            const sdk::TeamMsg& message = list[at];
            const bool mine = message.md5SenderId == me;
            // The category picks the row's template and the way it is filled. A message of another
            // category adds no row.
            switch (message.category) {
                case 1: HostRow<SystemMessagesItem>("SystemMessagesItem")->JoinInit(message); break;
                case 2: HostRow<SystemMessagesItem>("SystemMessagesItem")->LeaveInit(message); break;
                case 3: HostRow<SystemMessagesItem>("SystemMessagesItem")->KickInit(message); break;
                case 4:
                    if (mine)
                        HostRow<AskLivesItem>("MyAskLivesItem")->MyAskLivesItem(message);
                    else
                        HostRow<AskLivesItem>("OtherAskLivesItem")->OtherAskLivesItem(message);
                    break;
                case 5: HostRow<ChatBoxItem>(mine ? "MyChatBoxItem" : "OtherChatBoxItem")->Init(message); break;
            }
        }
    }
};

TEST_P(TeamScreensLook, EveryTeamScreenFitsTheScreenAndItsTexts) {
    struct Picture {
        const char* name;
        std::function<void(TeamScreensLook&)> open;
    };
    const Picture pictures[] = {
        {"team_list",
         [](TeamScreensLook& test) {
             const auto teams = test.Suggested();
             // Init gets a row number and not a team: it reads the search list that Suggested()
             // has just stored, so that call must come first.
             for (int row = 0; row < static_cast<int>(teams.size()) && row < 6; ++row)
                 HostRow<TeamItem>("TeamItem")->Init(row, 0, 0);
         }},
        {"team_details_join",
         [](TeamScreensLook& test) {
             const auto teams = test.Suggested();
             // A failed ASSERT leaves this lambda alone; the loop below goes on to its own check
             // of the top form.
             ASSERT_FALSE(teams.empty());
             const auto form = app::UIMgr::GetInstance()->ShowUIForms<TeamInfoUIForm>();
             form->JoinInit(Details(teams.front().id.value_or("")), nullptr);
         }},
        {"team_details_own",
         [](TeamScreensLook& test) {
             const std::string teamId = test.JoinBotsTeam();
             const auto form = app::UIMgr::GetInstance()->ShowUIForms<TeamInfoUIForm>();
             form->TeamInfoInit(Details(teamId));
         }},
        {"life_mails",
         [](TeamScreensLook& test) {
             test.JoinBotsTeam();
             // Mails arrive over several rounds, so this repeats the bots' play, the query and a
             // few frames for the answer until three are there and the popup has a real list to
             // lay out.
             ASSERT_TRUE(StepUntil([&] {
                 test.BotsPlay();
                 Team().EmailQuery();
                 Frames(5);
                 return Team().GetUserEmailsList().size() >= 3;
             }));
             Seconds(1);
             meta::teams::OpenFreeLives();
         }},
        {"team_chat",
         [](TeamScreensLook& test) {
             test.JoinBotsTeam();
             test.ShowChat();
         }},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        // The picture's name is also the player's name, so each picture has a player of its own
        // and a team joined for one does not carry over to the next.
        PlayWithScreens(picture.name, GetParam().language);
        // A high level and the unlocked state keep the level limits and the unlock step out of the
        // way of joining.
        ReachLevel(60);
        Team().Unlocked();
        picture.open(*this);
        // The form gets time to finish opening before it is measured.
        Seconds(1.5);
        const auto top = app::UIMgr::GetInstance()->CurrentShowUIFormsTop();
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), picture.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TeamScreensLook, LookCases());
// French and Korean, whose team texts run long or set apart from the rest.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, TeamScreensLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
