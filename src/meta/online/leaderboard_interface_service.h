#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"
#include "sdk/records.h"

namespace meta::online {

/// The backend's list numbers.
enum class TopCategory {
    PlayersWorld = 1,
    PlayersRegion = 2,
    Friends = 3,
    TeamsWorld = 4,
    TeamsRegion = 5,
};

/// One cached row of a players' list.
struct TopInfo {
    /// The player's member key: the MD5 of the backend user id.
    std::string encryptUserId;
    /// The JSON text of the row's `LeaderboardData`.
    std::string topData;
    std::string teamName;

    void Fields(auto& field) {
        field("encryptUserId", encryptUserId);
        field("topData", topData);
        field("teamName", teamName);
    }
};

/// One cached row of a teams' list.
struct TeamTopInfo {
    std::string id;
    std::string name;
    /// The badge's sprite name.
    std::string logo;
    int curMemberCount = 0;
    int maxMemberCount = 0;
    int score = 0;

    void Fields(auto& field) {
        field("id", id);
        field("name", name);
        field("logo", logo);
        field("curMemberCount", curMemberCount);
        field("maxMemberCount", maxMemberCount);
        field("score", score);
    }
};

using TopInfoDictionary = std::map<int, std::vector<TopInfo>>;
using TeamTopInfoDictionary = std::map<int, std::vector<TeamTopInfo>>;

/// The cache of the leaderboards that the backend sends: the players' and the teams' lists by category, kept in the
/// current user's save so that the page has something to show at once after a start.
class LeaderboardInterfaceService : public app::Service {
public:
    static constexpr std::string_view kPlayersKey = "Leaderboard_Data";
    static constexpr std::string_view kTeamsKey = "Leaderboard_Team_Data";
    static constexpr std::string_view kUpdateMessage = "Message_Update_Leaderboard";
    /// Every list that a refresh asks for.
    static constexpr int kAllCategories[] = {1, 2, 3, 4, 5};

    /// Whose lists these are: the signed-in backend user's id, or nothing. By default the account's current user.
    using UserIdSource = std::function<std::optional<std::string>()>;
    /// Replaces the source for this world; an empty one goes back to the account's.
    static void SetUserIdSource(UserIdSource source);
    static std::optional<std::string> CurrentUserId();

    /// Loads the current user's saved lists; whatever was held before is dropped.
    void Init() override;
    /// Starts a refresh of every list and returns at once.
    void CacheQueryTopInfo();
    /// Replaces the cache with a backend reply.
    void SetLeaderboardService(const sdk::Leaderboards<sdk::TopInfo>& topInfoDictionary,
                               const sdk::Leaderboards<sdk::TeamTopInfo>& teamTopInfoDictionary, int refreshSecond);

    /// Null when the category is not cached.
    const std::vector<TopInfo>* GetQueryTopInfo(int topCategory) const;
    const std::vector<TeamTopInfo>* GetTeamTopInfo(int topCategory) const;
    /// Whether any list of either kind is cached; an empty list counts.
    bool IsTopInfo() const;

private:
    TopInfoDictionary topInfos;
    TeamTopInfoDictionary TeamTopInfos;
};

}  // namespace meta::online
