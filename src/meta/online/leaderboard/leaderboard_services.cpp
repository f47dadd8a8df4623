/*
 * Turns a cached leaderboard list into the rows that the page draws and keeps track of which one
 * is the player's. SetCategory and GetTeamTopInfo both empty the same store and fill it again, so
 * GetTopInfo and GetSelfRank speak only of the view built last. _Self shares its object with an
 * entry of that store: a change made through it shows in the list, and its rank is found by
 * comparing pointers. A players' view ends with UpdateSelf, which refreshes the player's level and
 * stars and sorts, while a teams' view is built in the order received.
 */
#include "meta/online/leaderboard/leaderboard_services.h"

#include <algorithm>
#include <set>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/json_record.h"
#include "app/ui/head_services.h"
#include "engine/host/log.h"
#include "meta/home/home_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/account.h"
#include "meta/online/hashes.h"
#include "meta/online/leaderboard_interface_service.h"
#include "meta/teams/team_services.h"

namespace meta::online {
namespace {

int BoardsHighestLevel() {
    auto* levels = home::OptionalService<levelflow::AllLevelData>();
    return levels ? levels->CurrentMaxLevel() : 0;
}

int BoardsTotalStars() {
    auto* levels = home::OptionalService<levelflow::AllLevelData>();
    return levels ? levels->GetTotalStars() : 0;
}

std::string BoardsTeamId() {
    auto* teams = home::OptionalService<teams::TeamServices>();
    return teams ? teams->GetTeamID() : std::string();
}

/// The client's order: level, then the competition's end, then trophies, then stars, each highest first.
bool BoardsRanksBefore(const LeaderboardRow& a, const LeaderboardRow& b) {
    // Level outweighs everything after it: level 40 with 10 stars stands before level 39 with 90
    // stars, and stars count only when the first three keys tie. Rows equal in all four give false
    // both ways, which the sort requires.
    if (a->PlayerLevel != b->PlayerLevel) return a->PlayerLevel > b->PlayerLevel;
    if (a->CompetitionEndTime != b->CompetitionEndTime) return a->CompetitionEndTime > b->CompetitionEndTime;
    if (a->Competitiontrophy != b->Competitiontrophy) return a->Competitiontrophy > b->Competitiontrophy;
    return a->PlayerStars > b->PlayerStars;
}

}  // namespace

// Friends have a single list, so the region switch makes no difference to them. The ordinary tab
// leaves the switch and takes the final return.
int TopCategoryOf(CategoryEnum categoryEnum, LocalOrGlobalEnum localOrGlobalEnum) {
    const bool local = localOrGlobalEnum == LocalOrGlobalEnum::Local;
    switch (categoryEnum) {
        case CategoryEnum::friend_fb: return static_cast<int>(TopCategory::Friends);
        case CategoryEnum::team:
            return static_cast<int>(local ? TopCategory::TeamsRegion : TopCategory::TeamsWorld);
        case CategoryEnum::ordinary: break;
    }
    return static_cast<int>(local ? TopCategory::PlayersRegion : TopCategory::PlayersWorld);
}

void LeaderboardServices::Init() {
    // Rows and the own row belong to the view last built; a new start builds them anew from the page.
    _LeaderboardDatas.clear();
    _Self = nullptr;
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // Set only while empty, so a repeated Init does not replace it. The lambda looks the service
    // up at each call instead of capturing this, so it never holds a pointer to an old instance.
    if (!hooks.leaderboardUpdateSelf)
        hooks.leaderboardUpdateSelf = [] {
            if (auto* boards = home::OptionalService<LeaderboardServices>()) boards->UpdateSelf();
        };
}

// Overwrites what the uploaded record said with what the device knows now. The VIP and competition
// end times are not touched, so a row taken from the list keeps the uploaded ones.
void LeaderboardServices::MakeOwn(LeaderboardData& row) {
    row.UserNickName = app::DataMgr::GetObjectData<std::string>(Account::kNickNameKey, "");
    if (auto* heads = home::OptionalService<app::HeadServices>()) row.HeadName = heads->GetName();
    row.Competitiontrophy = 0;
    const auto* teams = home::OptionalService<teams::TeamServices>();
    // With no team, or a team without a name, the text is empty and the row hides its team label.
    row.TeamName = teams && teams->GetMyTeam() ? teams->GetMyTeam()->name.value_or("") : std::string();
    row.TeamId = BoardsTeamId();
}

std::optional<std::vector<LeaderboardRow>> LeaderboardServices::SetCategory(CategoryEnum categoryEnum,
                                                                            LocalOrGlobalEnum localOrGlobalEnum) {
    // Both are dropped before any early return, so a signed-out player is left with an empty view
    // and not with the previous tab's rows.
    _Self = nullptr;
    _LeaderboardDatas.clear();
    const auto* boards = home::OptionalService<LeaderboardInterfaceService>();
    const std::vector<TopInfo>* list =
        boards ? boards->GetQueryTopInfo(TopCategoryOf(categoryEnum, localOrGlobalEnum)) : nullptr;
    const std::optional<std::string> userId = LeaderboardInterfaceService::CurrentUserId();
    if (!userId) return std::nullopt;
    const std::string self = Utility::GetMD5Hash(*userId);
    if (list) {
        // A player stands in a list once, whatever the reply repeats.
        std::set<std::string_view> listed;
        for (const TopInfo& info : *list) {
            // The first copy wins: ids A, B, A give rows A, B. An id is noted before its record is
            // read, so a repeat is skipped even when the first copy turns out unreadable. The
            // views point into the cached list, which outlives this set.
            if (!listed.insert(info.encryptUserId).second) continue;
            auto row = std::make_shared<LeaderboardData>();
            try {
                app::json::Read(app::json::ParseText(info.topData), *row);
            } catch (const std::exception& error) {
                // One rival's unreadable record costs only that rival's row.
                engine::Log::Error("Leaderboard: the row of {} is skipped: {}", info.encryptUserId, error.what());
                continue;
            }
            // Set after the record is read, because the record has a field of this name too and
            // the list entry's id must win.
            row->encryptUserId = info.encryptUserId;
            _LeaderboardDatas.push_back(row);
            if (row->encryptUserId == self) {
                _Self = row;
                MakeOwn(*row);
            }
        }
    }
    // Adds the player when the list lacks them. 99 rows become 100, but a list already at 100 gets
    // nothing, _Self stays null and GetSelfRank gives -1. This also runs with no cached list,
    // leaving the own row alone in the view.
    if (!_Self && static_cast<int>(_LeaderboardDatas.size()) < kMaxRows) {
        auto row = std::make_shared<LeaderboardData>();
        row->encryptUserId = self;
        row->PlayerLevel = BoardsHighestLevel();
        row->PlayerStars = BoardsTotalStars();
        MakeOwn(*row);
        _LeaderboardDatas.push_back(row);
        _Self = row;
    }
    // Tested only after the own row was added, so the pinned row has data even while the list is
    // not cached.
    if (!list) return std::nullopt;
    // Must come before the copy is returned: the page hands its items plain indexes, and these
    // have to mean the same row in the copy and in GetTopInfo.
    UpdateSelf();
    return _LeaderboardDatas;
}

std::vector<LeaderboardRow> LeaderboardServices::GetTeamTopInfo(LocalOrGlobalEnum localOrGlobalEnum) {
    _Self = nullptr;
    _LeaderboardDatas.clear();
    std::vector<LeaderboardRow> result;
    const auto* boards = home::OptionalService<LeaderboardInterfaceService>();
    const std::vector<TeamTopInfo>* list =
        boards ? boards->GetTeamTopInfo(TopCategoryOf(CategoryEnum::team, localOrGlobalEnum)) : nullptr;
    if (!list) return result;
    const std::string own = BoardsTeamId();
    std::set<std::string_view> listed;
    for (const TeamTopInfo& team : *list) {
        if (!listed.insert(team.id).second) continue;
        auto row = std::make_shared<LeaderboardData>();
        row->id = team.id;
        row->name = team.name;
        row->logo = team.logo;
        row->curMemberCount = team.curMemberCount;
        row->maxMemberCount = team.maxMemberCount;
        row->score = team.score;
        if (row->id == own) _Self = row;
        // The same pointer goes into both lists at the same position, so an index into the result
        // also fits GetTopInfo.
        result.push_back(row);
        _LeaderboardDatas.push_back(row);
    }
    return result;
}

void LeaderboardServices::UpdateSelf() {
    if (_Self) {
        _Self->PlayerLevel = BoardsHighestLevel();
        _Self->PlayerStars = BoardsTotalStars();
    }
    // A stable sort keeps tied rows in their earlier order, so they do not swap places at each
    // refresh.
    std::stable_sort(_LeaderboardDatas.begin(), _LeaderboardDatas.end(), BoardsRanksBefore);
}

int LeaderboardServices::GetSelfRank() const {
    if (!_Self) return -1;
    for (int i = static_cast<int>(_LeaderboardDatas.size()) - 1; i >= 0; --i)
        if (_LeaderboardDatas[i] == _Self) return i;
    return -1;
}

LeaderboardRow LeaderboardServices::GetTopInfo(int indx) const {
    // Negative indexes give null too, so the -1 from GetSelfRank can be passed in as it is.
    if (indx < 0 || indx >= static_cast<int>(_LeaderboardDatas.size())) return nullptr;
    return _LeaderboardDatas[indx];
}

bool LeaderboardServices::IsTopInfo() const {
    const auto* boards = home::OptionalService<LeaderboardInterfaceService>();
    return boards && boards->IsTopInfo();
}

APP_SERVICE(LeaderboardServices);

}  // namespace meta::online
