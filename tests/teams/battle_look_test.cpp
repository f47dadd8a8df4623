// The team battle's screens as a player sees them, on both phone sizes and in the languages of the longest lines.
// ZODOZ_SHOTS names a folder for PNGs.
#include <functional>

#include "battle_session.h"
#include "engine/assets/templates.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "meta/events/icon_fly.h"
#include "meta/home/home_messages.h"
#include "meta/online/account.h"
#include "support/form_look.h"

/// A home page's right column that holds the battle's icon.
class BattleIconHost : public app::BaseUIForm {
public:
    // The host adds no fields of its own, but the template below sets uiType under this class's
    // name, so the base class's fields have to be visited here.
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
ENGINE_COMPONENT(BattleIconHost);

namespace {

using meta::teams::RegimentalWarfareUIForm;

// The backdrop's anchors span the form and its size of zero adds nothing to that, so it fills the
// screen of either phone. The column hangs from the top right corner, 200 units down, whatever the
// screen's size.
constexpr const char* kIconHost = R"(
BattleIconHost:
  extends: _ui_form
  BattleIconHost: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    right:
      RectTransform: {anchor: [1, 1], pivot: [1, 1], size: [130, 760]}
      position: [0, -200]
      children:
        icon: {extends: _battle_entrance}
)";

// BattleGames already brings the test base class, so the parameter comes in through
// WithParamInterface. One object plays all the pictures of a case in turn, which is why the
// players' names are numbered.
class BattleLook : public BattleGames, public testing::WithParamInterface<LookCase> {
public:
    BattleLook() { screen = GetParam().screen; }

    /// Bea's team of eight in a battle of six teams, with her medals and her mates'.
    void InTheBattle() {
        const app::LanguageType language = GetParam().language;
        // The count goes up before any name is made, since Bea() reads it: the first round has
        // ann1, bea1 and Midnight Owls 1. The pictures that use plain ann and lone don't share a
        // player with them.
        const std::string round = std::to_string(++teams);
        Open("ann" + round, 30, language);
        Named("Ann");
        const std::string team = Found("Midnight Owls " + round);
        Open(Bea(), 30, language);
        Named("Bea");
        JoinTeam(team);
        JoinBattle();
        Win(app::LevelBtnEnum::Hard);
        // The medals travel in a request that is answered some frames later, so the battle counts
        // as ready only when none is left to upload.
        ASSERT_TRUE(StepUntil([] { return War().GetRegimentalWarfareData().notUploaded == 0; }));
        Seconds(1);
    }

    /// The rankings as a full battle has them, with the own team and the own player among them.
    void FullRankings() {
        // The reply is built by hand and given straight to ParsingData, without a request. It
        // needs a battle that has been joined: the battle's id and the team's id are taken from
        // it, and with the player's own key they mark which rows are the player's.
        const meta::teams::RegimentalWarfareData& battle = War().GetRegimentalWarfareData();
        sdk::Res_TeamBattleInfo reply;
        reply.code = 200;
        reply.battleId = battle.treasureId;
        reply.teamMemberList.emplace();
        const std::string own = meta::teams::TeamMemberKey().value_or("");
        // The own row has no nickname in its record. The others include accented and Cyrillic
        // names and two members tied at zero medals.
        const std::vector<std::tuple<std::string, std::string, int>> members = {
            {"a1", "Sunny Sam", 31}, {"a2", "Léa", 24}, {own, "", 18}, {"a3", "Mika", 12},
            {"a4", "Kofi", 7},      {"a5", "Олег", 0},  {"a6", "Anna", 0}};
        for (const auto& [key, name, medals] : members) {
            sdk::TeamBattleMemberInfo member;
            member.md5UserId = key;
            // The user data is JSON held as text within the record, with the nickname in Base64 as
            // Named sends it. The head follows from the medals and stays within head1 to head9: 31
            // medals give 31 % 9 + 1, so head5.
            member.userData = app::json::Json{{"RegimentalWarfareNum", medals},
                                              {"UserNickName", meta::online::Base64Helper::Base64Encode(name)},
                                              {"HeadName", "head" + std::to_string(medals % 9 + 1)}}
                                  .dump();
            reply.teamMemberList->push_back(member);
        }
        reply.globalList.emplace();
        // The own team stands third, with rows above and below it. One name carries markup tags,
        // so the picture shows how the board draws a name that looks like rich text.
        const std::vector<std::tuple<std::string, std::string, std::string, int>> teams = {
            {"t1", "Dragon Riders", "Item44", 140}, {"t2", "Sweet Tooth", "Item3", 122},
            {battle.teamID.value_or(""), "Midnight Owls", "Item12", 92}, {"t4", "Star Catchers", "Item77", 80},
            {"t5", "Cozy Club", "Item21", 61}, {"t6", "<b>Bold</b> Bees", "Item90", 23}};
        for (const auto& [id, name, logo, contribution] : teams)
            reply.globalList->push_back(
                app::json::Json{{"teamId", id}, {"name", name}, {"logo", logo}, {"contribution", contribution}}.dump());
        War().ParsingData(reply);
    }

    /// The nickname in the player's game and in the record that team mates read.
    void Named(const std::string& name) {
        app::ui_links::PlayerLinks links;
        // The name is captured by value, as the link can be called after this function's argument
        // is gone.
        links.ownNickName = [name] { return name; };
        app::ui_links::SetPlayerLinks(links);
        bool sent = false;
        // Send reads the current player's userId, so a game has to be open by now. The wait below
        // ends with the answer, whether or not it reports success.
        Send(app::json::Json{{"UserNickName", meta::online::Base64Helper::Base64Encode(name)}, {"HeadName", "head4"}},
             [&](bool) { sent = true; });
        ASSERT_TRUE(StepUntil([&] { return sent; }));
    }

    /// Each picture is a new pair of players.
    int teams = 0;
    std::string Bea() const { return "bea" + std::to_string(teams); }

    // Shows the board and sets it up afresh on each call, so a picture that needs it twice keeps
    // the first result.
    static engine::Ref<RegimentalWarfareUIForm> Board() {
        const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>();
        board->Init(false, nullptr);
        return board;
    }
};

TEST_P(BattleLook, EveryBattleScreenFitsTheScreenAndItsTexts) {
    struct Picture {
        const char* name;
        std::function<void(BattleLook&)> open;
    };
    // Each entry brings the game to one screen and leaves it on top, where the loop below picks it
    // up.
    const Picture pictures[] = {
        {"battle_start",
         [](BattleLook& test) {
             const app::LanguageType language = GetParam().language;
             test.Open("ann", 30, language);
             test.Found("Midnight Owls");
             test.QueueOpens();
         }},
        {"battle_start_without_team",
         [](BattleLook& test) {
             test.Open("lone", 30, GetParam().language);
             test.QueueOpens();
         }},
        {"battle_icon",
         [](BattleLook& test) {
             test.InTheBattle();
             test.FullRankings();
             engine::Templates::Define(kIconHost, "battle_icon_host.yaml");
             app::UIMgr::GetInstance()->AddFormPath("BattleIconHost", "BattleIconHost");
             app::UIMgr::GetInstance()->ShowUIForms<BattleIconHost>();
             Frames(2);
             int answers = 0;
             app::Subscriptions heard;
             // Listening starts before the collect message goes out, so that no answer is missed.
             // The subscription is declared after the counter it writes to and so is destroyed
             // before it.
             heard.Add(meta::home::kMainIconServicesMessage,
                       app::ListenAs(&test, "answer", [&](const app::Payload&) { ++answers; }));
             app::MessageCenter::SendMessage(Battle::kCollectMessage);
             Frames(1);
             const auto fly = app::UIMgr::GetInstance()->ShowUIForms<BattleIconHost>()->GetNode()
                                  ->GetComponentInChildren<meta::events::PassCheckIconAni>(true);
             ASSERT_TRUE(fly);
             // Counted one frame after the message, before the three seconds that let the flight
             // end: one flying item for each medal.
             EXPECT_EQ(static_cast<int>(fly->FlyItems().size()), War().CrownNum()) << "a hard level's two medals";
             Seconds(3);
             EXPECT_EQ(answers, 1) << "the flight answers the return home once";
         }},
        {"battle_board_teams",
         [](BattleLook& test) {
             test.InTheBattle();
             test.FullRankings();
             Board();
         }},
        {"battle_board_members",
         [](BattleLook& test) {
             test.InTheBattle();
             test.FullRankings();
             Tap(Board()->_PersonalRanking->GetNode());
         }},
        {"battle_board_reward",
         [](BattleLook& test) {
             test.InTheBattle();
             // The end time is read from the running battle before the game starts again, a minute
             // past that end. The service then reaches Reward some frames later, hence the wait
             // below. FullRankings is not used here, so the board has no made-up rows.
             test.ComeBackAt(test.Bea(), War().GetRegimentalWarfareData().endTime.AddSeconds(60));
             test.Named("Bea");
             ASSERT_TRUE(StepUntil([] { return War().State() == State::Reward; }));
             Tap(Board()->_PersonalRanking->GetNode());
         }},
        {"battle_reward",
         [](BattleLook& test) {
             test.InTheBattle();
             test.ComeBackAt(test.Bea(), War().GetRegimentalWarfareData().endTime.AddSeconds(60));
             test.Named("Bea");
             ASSERT_TRUE(StepUntil([] { return War().State() == State::Reward; }));
             const auto board = Board();
             Tap(board->_PersonalRanking->GetNode());
             const meta::teams::BattleReward reward = War().GetRewarded();
             // One item of the personal part, collected on its tab, flies out of the board.
             app::GiftData one = reward.gift;
             // The copy keeps the gift's other fields but drops its items, then takes the first
             // one back under key 1. The reward must hold at least one item, or begin() has
             // nothing to point at.
             one.Content.emplace();
             (*one.Content)[1] = reward.gift.Content->begin()->second;
             const auto popup = app::UIMgr::GetInstance()->ShowUIForms<meta::teams::RegimentalWarfareRewardUIForm>();
             popup->Init(one, board->_Rewards->GetNode(), nullptr);
             Seconds(1);
             EXPECT_TRUE(popup->WaitsForTap());
         }},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        picture.open(*this);
        Seconds(1);
        const auto top = app::UIMgr::GetInstance()->CurrentShowUIFormsTop();
        // With no form on top the whole test ends here and the pictures that follow are not taken.
        ASSERT_TRUE(top);
        ExpectFormFits(*top, GetParam(), picture.name);
    }
}

// The prefix becomes part of each test's name and has to differ from the one below, which runs the
// same fixture.
INSTANTIATE_TEST_SUITE_P(Phones, BattleLook, LookCases());
// French and Korean, whose team texts run long or set apart from the rest.
INSTANTIATE_TEST_SUITE_P(MoreLanguages, BattleLook,
                         testing::Values(LookCase{{540, 960}, app::LanguageType::FR},
                                         LookCase{{540, 960}, app::LanguageType::KR}));

}  // namespace
