#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"

namespace meta::online {

/// The leaderboard page's tabs.
enum class CategoryEnum { friend_fb = 0, team = 1, ordinary = 2 };
/// The region switch.
enum class LocalOrGlobalEnum { Global = 0, Local = 1 };

/// The backend list that a tab and a switch show.
int TopCategoryOf(CategoryEnum categoryEnum, LocalOrGlobalEnum localOrGlobalEnum);

/// A row of the leaderboard page. For players it is also what a cached row's `topData` holds, under these names,
/// which are the members that the player's user data uploads.
struct LeaderboardData {
    std::string encryptUserId;
    int Competitiontrophy = 0;
    /// The end of the player's VIP time.
    app::DateTime PassCheckVip;
    app::DateTime CompetitionEndTime;
    int PlayerStars = 0;
    int PlayerLevel = 0;
    /// Base64 of the UTF-8 nickname.
    std::string UserNickName;
    std::string HeadName;
    std::string TeamId;
    std::string TeamName;
    // Team rows only.
    std::string id;
    std::string name;
    std::string logo;
    int curMemberCount = 0;
    int maxMemberCount = 0;
    int score = 0;

    void Fields(auto& field) {
        field("encryptUserId", encryptUserId);
        field("Competitiontrophy", Competitiontrophy);
        field("PassCheckVip", PassCheckVip);
        field("CompetitionEndTime", CompetitionEndTime);
        field("PlayerStars", PlayerStars);
        field("PlayerLevel", PlayerLevel);
        field("UserNickName", UserNickName);
        field("HeadName", HeadName);
        field("TeamId", TeamId);
        field("TeamName", TeamName);
        field("id", id);
        field("name", name);
        field("logo", logo);
        field("curMemberCount", curMemberCount);
        field("maxMemberCount", maxMemberCount);
        field("score", score);
    }
};

using LeaderboardRow = std::shared_ptr<LeaderboardData>;

/// The view model of the leaderboard page: for a tab and a region it turns a cached list into rows, finds or adds the
/// player's own row and keeps a players' list in the client's own order.
class LeaderboardServices : public app::Service {
public:
    /// A players' list of this many rows or more gets no row added for the player.
    static constexpr int kMaxRows = 100;

    /// Wires the level flow's refresh after a won level.
    void Init() override;

    /// A players' view: null when nobody is signed in or the list is not cached (the rows then hold the own row).
    std::optional<std::vector<LeaderboardRow>> SetCategory(CategoryEnum categoryEnum,
                                                           LocalOrGlobalEnum localOrGlobalEnum);
    /// A teams' view, in the backend's order.
    std::vector<LeaderboardRow> GetTeamTopInfo(LocalOrGlobalEnum localOrGlobalEnum);
    /// The own row takes the player's present level and stars, and the rows are sorted again.
    void UpdateSelf();
    /// Where the own row stands in the rows, -1 when there is none.
    int GetSelfRank() const;
    /// Null at or past the end.
    LeaderboardRow GetTopInfo(int indx) const;
    bool IsTopInfo() const;

    const std::vector<LeaderboardRow>& Rows() const { return _LeaderboardDatas; }
    const LeaderboardRow& Self() const { return _Self; }

private:
    /// The player's own looks on a row: nickname, avatar, no trophies, the team.
    static void MakeOwn(LeaderboardData& row);

    std::vector<LeaderboardRow> _LeaderboardDatas;
    LeaderboardRow _Self;
};

}  // namespace meta::online
