#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/core/game_data.h"
#include "engine/ui/text.h"
#include "app/core/time_mgr.h"
#include "meta/competitions/racing/racing_activity_services.h"
#include "meta/competitions/racing/racing_forms.h"
#include "meta/levelflow/level_messages.h"
#include "sdk/ossilune_sdk.h"
#include "team_screens_session.h"

/// A player's club race against the local backend, whose clock the test moves with the game's calendar.
class RacingGames : public TeamScreens {
protected:
    /// Tuesday 29 December 2026, 02:00 UTC: the race of the week that began on Monday runs.
    static constexpr std::int64_t kTuesday = kStart;
    static constexpr std::int64_t kMonday = kTuesday - 26 * 3600 * 1000LL;
    /// The race ends on Sunday at 20:00, and its end shows an hour later.
    static constexpr std::int64_t kRaceEnd = kMonday + (6 * 24 + 20) * 3600 * 1000LL;
    static constexpr std::int64_t kEndShows = kRaceEnd + 3600 * 1000LL;
    static constexpr std::int64_t kHour = 3600 * 1000LL;

    using Race = meta::competitions::RacingActivityServices;
    using State = meta::competitions::RacingActivityEnum;
    using Box = meta::competitions::RacingBoxEnum;

    explicit RacingGames(int bots = 0) : TeamScreens(bots) {
        // The same backend, but on the test's calendar.
        backend.reset();
        server::Settings settings;
        settings.port = 0;
        settings.databasePath = (root / "race.db").string();
        settings.bots = bots;
        settings.clock = [this] { return serverNow.load(); };
        backend = std::make_unique<server::Server>(settings);
    }

    /// The player's game with the race started as the boot starts it, at a level that opens the race, in a club.
    void PlayRace(const std::string& player, bool withClub = true) {
        PlayWithScreens(player);
        ReachLevel(30);
        StartRace();
        if (withClub && !Team().IsTeam()) {
            ASSERT_EQ(MakeTeam("Item7", "Hares " + player), 200);
            ASSERT_TRUE(Team().IsTeam());
        }
    }

    void StartRace() {
        // As the loading screen pools them.
        for (const auto& [pool, path] : {std::pair{"RacingItem", "UIPrefabs/UIPopUps/Racing/RacingItem"},
                                         std::pair{"NotGettingItem", "UIPrefabs/UIPopUps/Racing/NotGettingItem"},
                                         std::pair{"RewardItemShow", "UIPrefabs/UIReward/RewardItemShow"},
                                         std::pair{"CollectRewardItem", "UIPrefabs/UIPopUps/CollectActivity/CollectRewardItem"}})
            app::ObjectPoolMgr::GetInstance()->Registered(pool, path);
        app::ServiceCatalogue::Create("RacingActivityServices");
        app::ServiceCatalogue::Run("RacingActivityServices.Init");
        UploadForReal();
    }

    /// The medals go up through the backend's user data, as the game's user-data upload sends them.
    void UploadForReal() {
        Racing().uploadMedals = [this](int sent, Race::Done done) {
            const std::string text =
                app::json::Json{{"userData", app::json::Json{{"RacingActivityDataNum", sent}}.dump()}}.dump();
            sdk::OssiluneSdk::UserSaveData(current->userId.value_or(""), text,
                                           sdk::Completion<sdk::Res_UserSaveData>::Unowned(
                                               [done](std::optional<sdk::Res_UserSaveData> reply) {
                                                   done(reply && reply->code == 200);
                                               }));
        };
    }

    /// Club mates who joined the player's club and won that many medals this week, each a new player of the backend.
    void ClubMates(const std::vector<int>& medals) {
        for (const int won : medals) {
            const std::string mate = SignUp();
            bool joined = false;
            sdk::OssiluneSdk::TeamJoin(mate, Team().GetTeamID(), sdk::Completion<sdk::Res_TeamJoin>::Unowned(
                                                                     [&joined](auto) { joined = true; }));
            ASSERT_TRUE(StepUntil([&] { return joined; }));
            if (won > 0) SaveMedals(mate, won);
        }
    }

    /// Medals that go up for a player as its game sends them.
    static void SaveMedals(const std::string& userId, int medals) {
        bool saved = false;
        const std::string text = app::json::Json{{"userData", app::json::Json{{"RacingActivityDataNum", medals}}.dump()}}.dump();
        sdk::OssiluneSdk::UserSaveData(userId, text, sdk::Completion<sdk::Res_UserSaveData>::Unowned(
                                                         [&saved](auto) { saved = true; }));
        ASSERT_TRUE(StepUntil([&] { return saved; }));
    }

    /// What the next start does with the race: the timers of this run are gone and `Init` arms them again.
    static void NextStart() {
        app::TimeMgr::GetInstance()->ClearTimers();
        app::ServiceCatalogue::Run("RacingActivityServices.Init");
    }

    /// The calendar of the game and of the backend, and the backend's time as the game has last heard it.
    void SetClock(std::int64_t milliseconds) {
        serverNow = milliseconds;
        engine::Time::SetUnixMilliseconds(milliseconds);
        constexpr std::int64_t kUtcPlus8 = 8 * 3600 * 1000LL;
        app::TimeMgr::GetInstance()->SetServerTime(
            app::DateTime::FromUnixMilliseconds(milliseconds + kUtcPlus8, app::DateTime::Kind::Unspecified));
        Seconds(1.2);
    }

    /// A win of the highest level (or of an older one) of a kind.
    static void Win(app::LevelBtnEnum kind = app::LevelBtnEnum::Normal, bool newLevel = true) {
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 30, .ClearanceNewLevel = newLevel, .Type = kind});
    }

    /// Waits for the race's refresh to come back.
    static bool Refreshed() {
        return Await<bool>([](auto done) { Racing().QueryMessage(done); }).value_or(false);
    }

    /// A reply of the club's race as the backend would send it: members by key and medals, in that order.
    static sdk::Res_TeamTreasureInfo Reply(int sum, const std::vector<std::pair<std::string, int>>& members, int level = 1,
                                           std::int64_t end = kRaceEnd) {
        sdk::Res_TeamTreasureInfo reply;
        reply.code = 200;
        reply.treasureId = std::to_string(kMonday) + ":club";
        reply.endTime = end;
        reply.level = level;
        reply.sumItemCount = sum;
        reply.teamMemberList.emplace();
        for (const auto& [key, medals] : members) {
            sdk::TeamTreasureMemberInfo row;
            row.md5UserId = key;
            row.userData = app::json::Json{{"RacingActivityDataNum", medals}, {"HeadName", "head3"},
                                           {"UserNickName", "UGlwcGE="}}.dump();
            row.isBan = false;
            reply.teamMemberList->push_back(row);
        }
        return reply;
    }

    std::string OwnKey() const { return MemberKey(current->userId.value_or("")); }

    static Race& Racing() { return *app::GetService<Race>(); }
    static meta::competitions::RacingActivityData& Record() { return Racing().GetRacingActivityData(); }
    static meta::competitions::RacingActivityData Saved() {
        return app::DataMgr::GetObjectData<meta::competitions::RacingActivityData>(Race::kSaveKey);
    }
    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }

    std::atomic<std::int64_t> serverNow = kStart;
};
