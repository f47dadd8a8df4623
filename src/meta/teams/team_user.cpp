/*
 * Works out whose id team requests carry. A source set for this world answers first and the
 * account's user comes second; the member key is hashed from whichever id results.
 */
#include "meta/teams/team_user.h"

#include <utility>

#include "engine/scene/world.h"
#include "meta/online/hashes.h"
#include "meta/online/server_service.h"

namespace meta::teams {
namespace {

struct TeamUserSlot {
    TeamUserSource source;
};

}  // namespace

std::optional<std::string> TeamUserId() {
    const TeamUserSource& source = engine::World::Shared<TeamUserSlot>().source;
    // A set source has the final say: when it returns nothing, the account is not asked.
    if (source) return source();
    std::optional<online::UserInfo> user = online::ServerService::GetUserInfo();
    if (!user || user->Userid.empty()) return std::nullopt;
    return std::move(user->Userid);
}

void SetTeamUserSource(TeamUserSource source) {
    engine::World::Shared<TeamUserSlot>().source = std::move(source);
}

std::optional<std::string> TeamMemberKey() {
    const std::optional<std::string> userId = TeamUserId();
    if (!userId) return std::nullopt;
    return online::Utility::GetMD5Hash(*userId);
}

}  // namespace meta::teams
