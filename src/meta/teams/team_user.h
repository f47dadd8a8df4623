#pragma once

#include <functional>
#include <optional>
#include <string>

namespace meta::teams {

/// Who the team requests are sent for: the signed-in backend user's id, or nothing while nobody is signed in.
using TeamUserSource = std::function<std::optional<std::string>()>;

/// The id from the source of this world; by default the account's current user (`ServerService::GetUserInfo`).
std::optional<std::string> TeamUserId();
/// Replaces the source for this world; an empty one restores the account's.
void SetTeamUserSource(TeamUserSource source);

/// The member key of the signed-in user (the MD5 text of its id), or nothing.
std::optional<std::string> TeamMemberKey();

}  // namespace meta::teams
