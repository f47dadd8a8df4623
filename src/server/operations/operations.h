#pragma once

#include "server/backend.h"
#include "server/users.h"

// The operations by subject, and what one subject asks of another.

namespace server {

using OperationTable = std::unordered_map<std::string_view, Operation>;

void AddAccountOperations(OperationTable& table);
void AddLaunchOperations(OperationTable& table);
void AddTeamOperations(OperationTable& table);
void AddMailOperations(OperationTable& table);
void AddRankingOperations(OperationTable& table);
void AddGroupOperations(OperationTable& table);
void AddCompetitionOperations(OperationTable& table);
void AddSeniorGroupOperations(OperationTable& table);
void AddTransactionOperations(OperationTable& table);

/// The player's senior groups that have not handed out its awards, as a list value.
void PackSeniorGroupInfos(Context& context, Packer& pack, std::string_view userId);

/// The kinds of team message.
enum TeamMessageCategory { kJoin = 1, kLeave = 2, kKick = 3, kHelp = 4, kChat = 5 };
inline constexpr int kLifeMailCategory = 6;

/// Adds a message to a team's feed, from a member.
void PostTeamMessage(Context& context, std::string_view teamId, int category, const UserRow& sender,
                     const Json& content);
/// One life from `user` for the request with this message id in its team: the request notes the giver, the asker
/// gets a mail with the life. Refuses a request of the giver's own, one already given to or full.
void GiveLifeTo(Context& context, const UserRow& user, std::string_view teamId, std::int64_t messageId);

/// The id of the player's team, if it has one.
std::optional<std::string> TeamOf(Database& db, std::string_view userId);
/// Takes the player out of its team, with the notice for the others, and passes the lead on or closes the team.
void LeaveTeamOf(Context& context, const UserRow& user);

/// Sends a mail. `content` is the JSON object that the game reads: title, content, category, items, strategy.
void SendMail(Database& db, std::string_view userId, int category, const Json& content, std::int64_t now);
/// The player's mail that is not completed, newest first, as a list value.
void PackMails(Context& context, Packer& pack, std::string_view userId);

/// The leaderboards of the categories asked for, as a map value from category to rows.
void PackLeaderboards(Context& context, Packer& pack, const UserRow& user, const std::vector<std::int32_t>& categories);
inline constexpr int kRefreshSeconds = 300;

/// Monday 00:00 UTC of the week of a moment, in milliseconds: the week of the team competitions and the helps.
std::int64_t WeekStart(std::int64_t now);

/// Counts what a save added to the delta members towards the competitions that run now.
void AddCompetitionPoints(Context& context, const UserRow& user, const Deltas& deltas);

}  // namespace server
