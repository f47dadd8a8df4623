/*
 * Checks how cached replies become the ranked lists that the leaderboard shows. Rows come either
 * from a real refresh against the backend or from made-up replies put straight into the cache. The
 * board service then picks a list by tab and region, drops repeated and unreadable rows, adds the
 * player's own row where there is room, and sorts. Tests of saved data restart the boards, so that
 * what they read afterwards comes from storage.
 */
#include <gmock/gmock.h>

#include "app/core/data_mgr.h"
#include "board_session.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/hashes.h"
#include "support/log_capture.h"

namespace {

using meta::online::CategoryEnum;
using meta::online::LeaderboardRow;
using meta::online::LocalOrGlobalEnum;
using meta::online::Utility;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using testing::Contains;

class Leaderboards : public BoardSession {
protected:
    /// A backend row of a rival with that record.
    static sdk::TopInfo Rival(const std::string& key, int level, int stars, nlohmann::json record = {}) {
        record["PlayerLevel"] = level;
        record["PlayerStars"] = stars;
        sdk::TopInfo row;
        row.encryptUserId = key;
        row.topData = record.dump();
        row.teamName = "";
        return row;
    }
    static sdk::TopInfo Rival(int number, int level, int stars) { return Rival(fmt::format("rival{}", number), level, stars); }

    static void Cached(const sdk::Leaderboards<sdk::TopInfo>& players,
                       const sdk::Leaderboards<sdk::TeamTopInfo>& teams = {}) {
        Cache().SetLeaderboardService(players, teams, 60);
    }

    static std::vector<std::string> Keys(const std::vector<LeaderboardRow>& rows) {
        std::vector<std::string> keys;
        for (const LeaderboardRow& row : rows) keys.push_back(row->encryptUserId);
        return keys;
    }
    static std::vector<int> Levels(const std::vector<LeaderboardRow>& rows) {
        std::vector<int> levels;
        for (const LeaderboardRow& row : rows) levels.push_back(row->PlayerLevel);
        return levels;
    }

    // The own row is known by the MD5 of the user id, not by the id itself. The id is
    // dereferenced, so a test must have set userId before it asks.
    std::string SelfKey() const { return Utility::GetMD5Hash(*userId); }
};

TEST_F(Leaderboards, ARefreshCachesEveryListOfTheBackendWithThePlayerAmongTheBotsAndAnOfflineRestartShowsThem) {
    LogCapture log;
    ReachLevel(42);
    userId = Register({{"PlayerLevel", 42}, {"PlayerStars", 90}, {"UserNickName", "UGlh"}, {"HeadName", "head3"}});
    app::DataMgr::SaveObjectData<std::string>("UserNickName", "UGlh");

    ASSERT_TRUE(Refresh());
    EXPECT_THAT(log.lines, Contains("缓存排行榜成功，code->200"));
    for (const int category : {1, 2, 3}) EXPECT_NE(Cache().GetQueryTopInfo(category), nullptr) << category;
    for (const int category : {4, 5}) EXPECT_NE(Cache().GetTeamTopInfo(category), nullptr) << category;
    // The registered player comes back among the bots, hence one row more than there are bots.
    EXPECT_EQ(Cache().GetQueryTopInfo(1)->size(), kBots + 1u);
    EXPECT_FALSE(Cache().GetTeamTopInfo(4)->empty());

    const auto rows = Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), kBots + 1u);
    const int rank = Boards().GetSelfRank();
    ASSERT_GE(rank, 0);
    const LeaderboardRow self = Boards().GetTopInfo(rank);
    EXPECT_EQ(self, Boards().Self());
    EXPECT_EQ(self->encryptUserId, SelfKey());
    EXPECT_EQ(self->PlayerLevel, 42);
    EXPECT_EQ(self->UserNickName, "UGlh");
    const std::vector<int> levels = Levels(*rows);
    // Read from the back the levels must rise or stay equal, so equal levels are allowed.
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend())) << "highest level first";
    EXPECT_FALSE((*rows)[0]->UserNickName.empty());
    EXPECT_FALSE((*rows)[0]->HeadName.empty());

    // The backend is gone; the next start still shows what was cached, and a refresh changes nothing.
    const std::vector<std::string> before = Keys(*rows);
    // The backend stops before the restart, so the rows compared below can only come from the
    // saved cache.
    backend->Stop();
    RestartBoards();
    ReachLevel(42);
    ASSERT_TRUE(Boards().IsTopInfo());
    const auto offline = Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global);
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(Keys(*offline), before);
    Cache().CacheQueryTopInfo();
    // The failure is reported some frames after the call, so the test waits for its log line
    // before it checks that the cache is untouched.
    EXPECT_TRUE(StepFramesUntil([&] { return std::ranges::count(log.lines, "缓存排行榜失败，code->") == 1; }));
    EXPECT_EQ(Cache().GetQueryTopInfo(1)->size(), kBots + 1u);
}

TEST_F(Leaderboards, NobodySignedInRefreshesNothingAndSeesNoPlayersButStillTheTeams) {
    LogCapture log;
    Cached({{1, {Rival(1, 10, 20)}}}, {{4, {{"t1", "Owls", "Item2", 3, 30, 99}}}});
    Cache().CacheQueryTopInfo();
    EXPECT_THAT(log.lines, Contains("用户未注册，更新数据失败"));
    EXPECT_THAT(log.errors, IsEmpty()) << "nobody signed in is no fault";
    // List 1 is cached, yet without a user there is no view of it. The teams do not depend on the
    // user and are still given.
    EXPECT_EQ(Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global), std::nullopt);
    EXPECT_THAT(Boards().Rows(), IsEmpty());
    EXPECT_EQ(Boards().GetSelfRank(), -1);
    EXPECT_EQ(Boards().GetTeamTopInfo(LocalOrGlobalEnum::Global).size(), 1u);
}

TEST_F(Leaderboards, TheTabAndTheSwitchChooseTheList) {
    userId = "me";
    Cached({{1, {Rival(1, 1, 1)}}, {2, {Rival(2, 1, 1)}}, {3, {Rival(3, 1, 1)}}},
           {{4, {{"world", "W", "", 1, 30, 1}}}, {5, {{"region", "R", "", 1, 30, 1}}}});
    // The players' tab reads list 1 for the world and 2 for the region, while the friends' tab
    // reads list 3 for both. The keys are checked with Contains because the own row is in the list
    // too.
    const struct {
        CategoryEnum tab;
        LocalOrGlobalEnum region;
        const char* first;
    } cases[] = {
        {CategoryEnum::ordinary, LocalOrGlobalEnum::Global, "rival1"},
        {CategoryEnum::ordinary, LocalOrGlobalEnum::Local, "rival2"},
        {CategoryEnum::friend_fb, LocalOrGlobalEnum::Global, "rival3"},
        {CategoryEnum::friend_fb, LocalOrGlobalEnum::Local, "rival3"},
    };
    for (const auto& c : cases) {
        const auto rows = Boards().SetCategory(c.tab, c.region);
        ASSERT_TRUE(rows.has_value());
        EXPECT_THAT(Keys(*rows), Contains(c.first)) << c.first;
    }
    EXPECT_EQ(Boards().GetTeamTopInfo(LocalOrGlobalEnum::Global).at(0)->id, "world");
    EXPECT_EQ(Boards().GetTeamTopInfo(LocalOrGlobalEnum::Local).at(0)->id, "region");
}

TEST_F(Leaderboards, ThePlayerIsAddedToAListOf99ButNotToOneOf100) {
    userId = "me";
    ReachLevel(3);
    for (const int rivals : {99, 100}) {
        sdk::List<sdk::TopInfo> list;
        // The levels fall from 200, to 102 for 99 rivals and to 101 for 100, so a player at level
        // 3 belongs at the very end. With 99 rivals that is place 99; with 100 the list is full,
        // the rank is -1 and there is no own row.
        for (int i = 0; i < rivals; ++i) list.push_back(Rival(i, 200 - i, 10));
        Cached({{1, list}});
        const auto rows = Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->size(), 100u) << rivals;
        if (rivals == 99) {
            EXPECT_EQ(Boards().GetSelfRank(), 99);
            EXPECT_EQ(rows->back()->encryptUserId, SelfKey());
            EXPECT_EQ(rows->back()->PlayerLevel, 3);
        } else {
            EXPECT_EQ(Boards().GetSelfRank(), -1);
            EXPECT_EQ(Boards().Self(), nullptr);
        }
    }
    // No list cached at all: the own row alone, and no view.
    Cached({});
    EXPECT_EQ(Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global), std::nullopt);
    EXPECT_EQ(Keys(Boards().Rows()), std::vector<std::string>{SelfKey()});
    EXPECT_FALSE(Boards().IsTopInfo());
    // Only index 0 exists here, and an index past the end gives null.
    EXPECT_EQ(Boards().GetTopInfo(1), nullptr);
}

TEST_F(Leaderboards, RowsGoByLevelThenEndThenTrophiesThenStarsAndTheOwnRowShowsTheLevelReachedNow) {
    userId = "me";
    ReachLevel(42);
    Cached({{1,
             {Rival("a", 50, 100), Rival("b", 50, 120), Rival("c", 60, 10), Rival("d", 41, 0),
              Rival("trophies", 41, 0, {{"Competitiontrophy", 5}}), Rival(SelfKey(), 40, 0), Rival("e", 42, 900)}}});
    const auto rows = Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global);
    ASSERT_TRUE(rows.has_value());
    // The own row was cached at level 40 but counts with the 42 reached now. It shares 42 with e,
    // which goes first with 900 stars. At 50 the 120 stars of b beat the 100 of a, and at 41 five
    // trophies beat none though the stars are equal.
    EXPECT_THAT(Keys(*rows), ElementsAre("c", "b", "a", "e", SelfKey(), "trophies", "d"));
    EXPECT_EQ(Boards().Self()->PlayerLevel, 42);
    EXPECT_EQ(Boards().GetSelfRank(), 4);

    // A won level moves the own row up among the rows of the view last built.
    ReachLevel(55);
    // The rows are sorted again without another SetCategory. Level 55 lies between 60 and 50, so
    // the rank goes from 4 to 1.
    meta::levelflow::Neighbours().LeaderboardUpdateSelf();
    EXPECT_THAT(Keys(Boards().Rows()), ElementsAre("c", SelfKey(), "b", "a", "e", "trophies", "d"));
    EXPECT_EQ(Boards().GetSelfRank(), 1);
}

TEST_F(Leaderboards, ARivalWhoseRecordDoesNotReadIsLeftOutAndTheRestStay) {
    LogCapture log;
    userId = "me";
    sdk::TopInfo broken = Rival("broken", 70, 1);
    // This text breaks off and cannot be parsed, while the next one is valid JSON with a word
    // where a number belongs. Each logs one error, and at level 70 either would have led the list.
    broken.topData = "{\"PlayerLevel\":";
    sdk::TopInfo wrongKind = Rival("wrong", 70, 1);
    wrongKind.topData = R"({"PlayerLevel":"seventy"})";
    Cached({{1, {Rival("a", 60, 1), broken, wrongKind, Rival("b", 50, 1)}}});
    const auto rows = Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global);
    ASSERT_TRUE(rows.has_value());
    EXPECT_THAT(Keys(*rows), ElementsAre("a", "b", SelfKey()));
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(Leaderboards, APlayerOrATeamThatAReplyRepeatsStandsInItsListOnce) {
    userId = "me";
    Cached(
        {{1, {Rival("a", 60, 1), Rival("a", 60, 1), Rival("b", 50, 1), Rival("a", 40, 1)}}},
        {{4, {{"t1", "Owls", "Item2", 3, 30, 99}, {"t1", "Owls", "Item2", 3, 30, 99}, {"t2", "Ants", "", 1, 30, 5}}}});
    const auto rows = Boards().SetCategory(CategoryEnum::ordinary, LocalOrGlobalEnum::Global);
    ASSERT_TRUE(rows.has_value());
    EXPECT_THAT(Keys(*rows), ElementsAre("a", "b", SelfKey()));
    const auto teams = Boards().GetTeamTopInfo(LocalOrGlobalEnum::Global);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[1]->id, "t2");
}

TEST_F(Leaderboards, AReplyReplacesTheWholeCacheAndTheSavedCacheComesBackAtTheNextStart) {
    userId = "me";
    Cached({{1, {Rival(1, 1, 1)}}, {3, {Rival(3, 1, 1)}}}, {{4, {{"t1", "Owls", "Item2", 3, 30, 99}, {"t2", "Ants", "", 1, 30, 5}}}});
    // This reply lacks list 3. The cache and its saved copy must both lose that list, which is why
    // it is looked for before and after the restart.
    Cached({{1, {Rival(1, 1, 1)}}}, {{4, {{"t1", "Owls", "Item2", 3, 30, 99}, {"t2", "Ants", "", 1, 30, 5}}}});
    EXPECT_EQ(Cache().GetQueryTopInfo(3), nullptr) << "a reply without the friends drops them";
    RestartBoards();
    EXPECT_NE(Cache().GetQueryTopInfo(1), nullptr);
    EXPECT_EQ(Cache().GetQueryTopInfo(3), nullptr);
    const auto teams = Boards().GetTeamTopInfo(LocalOrGlobalEnum::Global);
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0]->id, "t1");
    EXPECT_EQ(teams[0]->name, "Owls");
    EXPECT_EQ(teams[0]->logo, "Item2");
    EXPECT_EQ(teams[0]->curMemberCount, 3);
    EXPECT_EQ(teams[0]->score, 99);
    EXPECT_EQ(teams[1]->id, "t2") << "the backend's order is the rank";
    // No region's teams were in the reply, and that gives an empty list.
    EXPECT_THAT(Boards().GetTeamTopInfo(LocalOrGlobalEnum::Local), IsEmpty());
}

}  // namespace
