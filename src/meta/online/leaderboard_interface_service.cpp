/*
 * Caches the players' and teams' rankings in memory and in the save, so there are rows to show
 * before the backend answers. `Init` fills both maps from the save and hooks the refresh into the
 * home screen. `CacheQueryTopInfo` asks the backend for all categories; a good reply goes through
 * `SetLeaderboardService`, which replaces both maps and saves them, and only then is the update
 * message sent. A failed request leaves memory and save as they were.
 */
#include "meta/online/leaderboard_interface_service.h"

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/json_record.h"
#include "app/core/message_center.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/server_service.h"
#include "sdk/ossilune_sdk.h"

namespace meta::online {
namespace {

// Kept in the world's shared storage, so a source set in one world does not reach another. An
// empty `source` means the account's user is asked.
struct BoardsUserSeam {
    LeaderboardInterfaceService::UserIdSource source;
};

/// A saved dictionary of lists, entry by entry: an entry that does not read is left out, and the rest stay.
template <class Row>
std::map<int, std::vector<Row>> BoardsReadSaved(std::string_view key) {
    std::map<int, std::vector<Row>> lists;
    // A missing key yields the default null JSON, which is no object, so the result is an empty
    // map.
    const app::json::Json saved = app::DataMgr::GetObjectData<app::json::Json>(key, app::json::Json());
    if (!saved.is_object()) return lists;
    for (const auto& [category, rows] : saved.items()) {
        int number = 0;
        try {
            // JSON object keys are texts, so category 4 is saved as "4" and turned back into a
            // number here. A key such as "abc" makes `stoi` throw and loses only its own list.
            number = std::stoi(category);
        } catch (const std::exception&) {
            engine::Log::Error("Leaderboard: the saved list {} of {} is no category", category, key);
            continue;
        }
        // The list is created before its rows are looked at, so a category whose value is no array
        // still counts as cached, with no rows.
        std::vector<Row>& list = lists[number];
        if (!rows.is_array()) continue;
        for (const app::json::Json& row : rows) {
            Row entry;
            try {
                app::json::Read(row, entry);
            } catch (const std::exception& error) {
                engine::Log::Error("Leaderboard: a saved row of {} is skipped: {}", key, error.what());
                continue;
            }
            list.push_back(std::move(entry));
        }
    }
    return lists;
}

}  // namespace

void LeaderboardInterfaceService::SetUserIdSource(UserIdSource source) {
    engine::World::Shared<BoardsUserSeam>().source = std::move(source);
}

std::optional<std::string> LeaderboardInterfaceService::CurrentUserId() {
    // Once a source is set it answers alone: if it returns nothing, the account's user is not
    // tried.
    if (const UserIdSource& source = engine::World::Shared<BoardsUserSeam>().source) return source();
    if (const std::optional<UserInfo> user = ServerService::GetUserInfo()) return user->Userid;
    return std::nullopt;
}

void LeaderboardInterfaceService::Init() {
    topInfos = BoardsReadSaved<TopInfo>(kPlayersKey);
    TeamTopInfos = BoardsReadSaved<TeamTopInfo>(kTeamsKey);
    // The home screen refreshes the lists through this whenever its pager rests on the leaderboard page.
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // A hook that is already set stays. The lambda looks the service up on each call instead of
    // capturing `this`, and does nothing when there is none.
    if (!hooks.cacheQueryTopInfo)
        hooks.cacheQueryTopInfo = [] {
            if (auto* boards = home::OptionalService<LeaderboardInterfaceService>()) boards->CacheQueryTopInfo();
        };
}

void LeaderboardInterfaceService::CacheQueryTopInfo() {
    const std::optional<std::string> userId = CurrentUserId();
    if (!userId) {
        engine::Log::Warning("用户未注册，更新数据失败");
        return;
    }
    const sdk::List<int> categories(std::begin(kAllCategories), std::end(kAllCategories));
    sdk::OssiluneSdk::QueryTopInfo(
        *userId, categories, sdk::Completion<sdk::Res_TopInfo>::Unowned([this](std::optional<sdk::Res_TopInfo> reply) {
            if (!reply) {
                engine::Log::Warning("缓存排行榜失败，code->");
                return;
            }
            if (reply->code != sdk::Constants::code_200) {
                engine::Log::Warning("缓存排行榜失败，code->{}", reply->code);
                return;
            }
            // The lists must be replaced before the message goes out, so that a listener calling
            // the getters at once sees the new rows.
            SetLeaderboardService(reply->topInfoDictionary, reply->teamTopInfoDictionary, reply->refreshSecond);
            app::MessageCenter::SendMessage(kUpdateMessage);
            engine::Log::Info("缓存排行榜成功，code->{}", reply->code);
        }));
}

void LeaderboardInterfaceService::SetLeaderboardService(const sdk::Leaderboards<sdk::TopInfo>& topInfoDictionary,
                                                        const sdk::Leaderboards<sdk::TeamTopInfo>& teamTopInfoDictionary,
                                                        int) {
    // Every request asks for every list again, so the period between refreshes is not kept.
    TopInfoDictionary players;
    for (const auto& [category, rows] : topInfoDictionary) {
        // The list is made even when the reply has no rows for the category, so the getter then
        // returns an empty list and not null.
        std::vector<TopInfo>& list = players[category];
        for (const sdk::TopInfo& row : rows) list.push_back({row.encryptUserId.value_or(""), row.topData.value_or(""), row.teamName.value_or("")});
    }
    TeamTopInfoDictionary teams;
    for (const auto& [category, rows] : teamTopInfoDictionary) {
        std::vector<TeamTopInfo>& list = teams[category];
        for (const sdk::TeamTopInfo& row : rows)
            list.push_back({row.id.value_or(""), row.name.value_or(""), row.logo.value_or(""), row.curMemberCount,
                            row.maxMemberCount, row.score});
    }
    // Both maps are replaced whole: a category that the reply lacks disappears, and pointers
    // handed out earlier by the getters no longer hold.
    topInfos = std::move(players);
    TeamTopInfos = std::move(teams);
    app::DataMgr::SaveObjectData(kPlayersKey, topInfos);
    app::DataMgr::SaveObjectData(kTeamsKey, TeamTopInfos);
}

// The pointer leads into the cache and lasts only until the next reply or `Init` replaces the
// maps, so callers should not keep it.
const std::vector<TopInfo>* LeaderboardInterfaceService::GetQueryTopInfo(int topCategory) const {
    const auto found = topInfos.find(topCategory);
    return found == topInfos.end() ? nullptr : &found->second;
}

const std::vector<TeamTopInfo>* LeaderboardInterfaceService::GetTeamTopInfo(int topCategory) const {
    const auto found = TeamTopInfos.find(topCategory);
    return found == TeamTopInfos.end() ? nullptr : &found->second;
}

bool LeaderboardInterfaceService::IsTopInfo() const { return !topInfos.empty() || !TeamTopInfos.empty(); }

APP_SERVICE(LeaderboardInterfaceService);

}  // namespace meta::online
