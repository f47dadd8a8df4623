// The two weekly team competitions: the team battle, in which teams rank by their members' medals, and the team
// treasure (the club race), in which a team's medals open chests. Both start on Monday 00:00 UTC; the battle runs for
// the week, the treasure until Sunday 20:00, as the game's race table has it. The medals come as deltas in the
// players' saves.

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

constexpr std::int64_t kDayMilliseconds = 24 * 60 * 60 * 1000;
constexpr std::int64_t kWeekMilliseconds = 7 * kDayMilliseconds;
/// 1 January 1970 was a Thursday: three days after a Monday.
constexpr std::int64_t kDaysFromMonday = 3;
/// A team with fewer members does not take part in a battle.
constexpr std::int64_t kLeastBattleMembers = 2;
/// The treasure ends on Sunday at 20:00, the end of the game's race window ("time" of its race table).
constexpr std::int64_t kTreasureMilliseconds = (6 * 24 + 20) * 60 * 60 * 1000LL;
/// A treasure's level grows with the team: one level for every this many members who were in it when the week began,
/// up to the last level of the game's race table.
constexpr std::int64_t kMembersPerTreasureLevel = 6;
constexpr std::int64_t kLastTreasureLevel = 5;
constexpr int kTeamsShown = 50;
/// A member's medals of a week, at most: what a reply carries, far beyond any week's play, and small enough that no
/// sum over a team's members can overflow whatever their saves claim.
constexpr std::int64_t kMostPoints = std::numeric_limits<std::int32_t>::max();

enum Competition : std::int64_t { kBattle = 1, kTreasure = 2 };

/// Which competition a delta member of the user data counts for.
std::optional<Competition> CompetitionOf(std::string_view member) {
    if (member == "RegimentalWarfareNum") return kBattle;
    if (member == "RacingActivityDataNum") return kTreasure;
    return std::nullopt;
}

std::string TreasureId(std::int64_t period, std::string_view teamId) {
    return fmt::format("{}:{}", period, teamId);
}

/// The period and team that a treasure id names; a battle id names only its period.
std::optional<std::pair<std::int64_t, std::string>> ParseCompetitionId(std::string_view id) {
    const std::size_t colon = id.find(':');
    std::int64_t period = 0;
    const std::string_view number = id.substr(0, colon);
    if (std::from_chars(number.data(), number.data() + number.size(), period).ec != std::errc() || period < 0 ||
        period % kDayMilliseconds != 0)
        return std::nullopt;
    return std::pair(period, colon == std::string_view::npos ? std::string() : std::string(id.substr(colon + 1)));
}

std::int64_t Points(Context& context, Competition kind, std::int64_t period, std::string_view teamId,
                    std::string_view userId) {
    return context.db
        .Int("SELECT points FROM competition_points WHERE kind = ? AND period = ? AND team_id = ? AND user_id = ?",
             {std::int64_t{kind}, period, teamId, userId})
        .value_or(0);
}

/// A member's row: its digest, whether it is barred, and its record as the team sees it with its medals of this
/// competition.
void PackMembers(Context& context, Packer& pack, Competition kind, std::int64_t period, std::string_view teamId) {
    std::vector<std::string> members;
    for (Statement row = context.db.Query(
             "SELECT user_id FROM members WHERE team_id = ?1 UNION SELECT user_id FROM competition_points"
             " WHERE kind = ?2 AND period = ?3 AND team_id = ?1",
             {teamId, std::int64_t{kind}, period});
         row.Step();)
        members.push_back(row.Text(0));
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& userId : members) {
        const std::optional<UserRow> user = FindUser(context.db, userId);
        if (!user) continue;
        Json shown = Json::object();
        for (const std::string_view member : {"UserNickName", "HeadName", "PassCheckVip", "PlayerLevel"})
            if (const Json& value = UserDataMember(*user, member); !value.is_null()) shown[std::string(member)] = value;
        shown[kind == kBattle ? "RegimentalWarfareNum" : "RacingActivityDataNum"] =
            Points(context, kind, period, teamId, userId);
        rows.emplace_back(Md5Hex(userId), RecordText(shown));
    }
    pack.Array(rows.size());
    for (const auto& [md5, data] : rows) pack.Array(3).Text(md5).Bool(false).Text(data);
}

/// The teams of a battle, most medals first, with the player's own team among them.
void PackTeamTotals(Context& context, Packer& pack, std::int64_t period, std::string_view ownTeam) {
    std::vector<std::array<std::string, 3>> teams;
    std::vector<std::int64_t> totals;
    for (Statement row = context.db.Query(
             // Each row's points within 32 bits, as they are written, so that a damaged row cannot overflow the sum.
             "SELECT t.id, t.name, t.logo, COALESCE((SELECT SUM(MIN(MAX(points, -2147483648), 2147483647))"
             " FROM competition_points p WHERE p.kind = ?1"
             " AND p.period = ?2 AND p.team_id = t.id), 0) AS total FROM teams t WHERE t.id = ?3 OR EXISTS(SELECT 1"
             " FROM competition_points p WHERE p.kind = ?1 AND p.period = ?2 AND p.team_id = t.id)"
             " ORDER BY total DESC, t.created LIMIT ?4",
             {std::int64_t{kBattle}, period, ownTeam, std::int64_t{kTeamsShown}});
         row.Step();) {
        teams.push_back({row.Text(0), row.Text(1), row.Text(2)});
        totals.push_back(row.Int(3));
    }
    pack.Array(teams.size());
    for (std::size_t i = 0; i < teams.size(); ++i)
        pack.Text(RecordText(
            {{"teamId", teams[i][0]}, {"name", teams[i][1]}, {"logo", teams[i][2]}, {"contribution", totals[i]}}));
}

Reply BattleReply(Context& context, std::int64_t period, std::string_view teamId) {
    Reply reply(Code::kOk);
    reply.Add().Text(std::to_string(period));
    reply.Add().Int64(period + kWeekMilliseconds);
    reply.Add().Int32(
        static_cast<std::int32_t>(std::max<std::int64_t>(0, period + kWeekMilliseconds - context.now) / 1000));
    PackTeamTotals(context, reply.Add(), period, teamId);
    PackMembers(context, reply.Add(), kBattle, period, teamId);
    return reply;
}

/// The level of a team's treasure: fixed for the week by the members who were in the team when it began.
std::int32_t TreasureLevel(Context& context, std::int64_t period, std::string_view teamId) {
    const std::int64_t members =
        context.db.Int("SELECT COUNT(*) FROM members WHERE team_id = ? AND joined < ?", {teamId, period}).value_or(0);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(1 + (members - 1) / kMembersPerTreasureLevel, 1, kLastTreasureLevel));
}

Reply TreasureReply(Context& context, std::int64_t period, std::string_view teamId) {
    Reply reply(Code::kOk);
    PackMembers(context, reply.Add(), kTreasure, period, teamId);
    reply.Add().Text(TreasureId(period, teamId));
    reply.Add().Int64(period + kTreasureMilliseconds);
    reply.Add().Int32(
        static_cast<std::int32_t>(std::max<std::int64_t>(0, period + kTreasureMilliseconds - context.now) / 1000));
    reply.Add().Int32(TreasureLevel(context, period, teamId));
    const std::int64_t total = context.db
                                   .Int(
                                       "SELECT SUM(MIN(MAX(points, -2147483648), 2147483647)) FROM competition_points"
                                       " WHERE kind = ? AND period = ? AND team_id = ?",
                                       {std::int64_t{kTreasure}, period, teamId})
                                   .value_or(0);
    reply.Add().Int32(
        static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
    return reply;
}

/// The team whose medals the player counts in a period: its team now, or, without one, the last one it scored for.
std::optional<std::string> TeamOfPeriod(Context& context, Competition kind, std::int64_t period, const UserRow& user) {
    if (const std::optional<std::string> team = TeamOf(context.db, user.id)) return team;
    return context.db.Text(
        "SELECT team_id FROM competition_points WHERE kind = ? AND period = ? AND user_id = ? ORDER BY rowid DESC "
        "LIMIT 1",
        {std::int64_t{kind}, period, user.id});
}

struct CompetitionRequest {
    UserRow user;
    std::string id;
};

CompetitionRequest ReadCompetitionRequest(Context& context, bool withId, bool idFirst) {
    const std::string project = context.in.Text();
    std::string id, userId;
    if (withId && idFirst) id = context.in.Text();
    userId = context.in.Text();
    if (withId && !idFirst) id = context.in.Text();
    RequireProject(context, project);
    return {RequireUser(context, userId), id};
}

Reply QueryUserTeamData(Context& context) {
    const CompetitionRequest request = ReadCompetitionRequest(context, false, false);
    const std::optional<std::string> team = TeamOf(context.db, request.user.id);
    const std::int64_t members =
        team ? context.db.Int("SELECT COUNT(*) FROM members WHERE team_id = ?", {*team}).value_or(0) : 0;
    const std::int64_t period = WeekStart(context.now);
    const bool changedTeam =
        team &&
        context.db
            .Int("SELECT 1 FROM competition_points WHERE kind = ? AND period = ? AND user_id = ? AND team_id != ?",
                 {std::int64_t{kTreasure}, period, request.user.id, *team})
            .has_value();
    Reply reply(Code::kOk);
    // The battle's flags, then the treasure's: open, too few members, barred; open, counted for another team.
    reply.Add()
        .Array(5)
        .Bool(team.has_value())
        .Bool(team && members < kLeastBattleMembers)
        .Bool(false)
        .Bool(team.has_value())
        .Bool(changedTeam);
    return reply;
}

Reply QueryBattle(Context& context) {
    const CompetitionRequest request = ReadCompetitionRequest(context, false, false);
    const std::optional<std::string> team = TeamOf(context.db, request.user.id);
    if (!team) throw Refusal{Code::kTeamMembership};
    return BattleReply(context, WeekStart(context.now), *team);
}

Reply QueryBattleHistory(Context& context) {
    const CompetitionRequest request = ReadCompetitionRequest(context, true, true);
    const auto battle = ParseCompetitionId(request.id);
    if (!battle || !battle->second.empty() || battle->first > context.now) throw Refusal{Code::kNoSuchRecord};
    const std::optional<std::string> team = TeamOfPeriod(context, kBattle, battle->first, request.user);
    if (!team) throw Refusal{Code::kTeamMembership};
    return BattleReply(context, battle->first, *team);
}

Reply QueryTreasure(Context& context) {
    const CompetitionRequest request = ReadCompetitionRequest(context, false, false);
    const std::optional<std::string> team = TeamOf(context.db, request.user.id);
    if (!team) throw Refusal{Code::kTeamMembership};
    return TreasureReply(context, WeekStart(context.now), *team);
}

/// A treasure of the past, for the team that the id names, which the player must have scored for or be in.
Reply QueryTreasureHistory(Context& context) {
    const CompetitionRequest request = ReadCompetitionRequest(context, true, true);
    const auto treasure = ParseCompetitionId(request.id);
    if (!treasure || treasure->second.empty()) throw Refusal{Code::kNoSuchRecord};
    const bool belongs = TeamOf(context.db, request.user.id) == treasure->second ||
                         context.db
                             .Int(
                                 "SELECT 1 FROM competition_points WHERE kind = ? AND period = ? AND team_id = ?"
                                 " AND user_id = ?",
                                 {std::int64_t{kTreasure}, treasure->first, treasure->second, request.user.id})
                             .has_value();
    if (!belongs) throw Refusal{Code::kNotAllowed};
    return TreasureReply(context, treasure->first, treasure->second);
}

Reply CompleteTreasure(Context& context) {
    const CompetitionRequest request = ReadCompetitionRequest(context, true, false);
    const auto treasure = ParseCompetitionId(request.id);
    if (!treasure || treasure->second.empty()) throw Refusal{Code::kNoSuchRecord};
    context.db.Run("INSERT OR IGNORE INTO treasure_claims(treasure_id, user_id, claimed) VALUES(?, ?, ?)",
                   {request.id, request.user.id, context.now});
    return Reply(Code::kOk);
}

}  // namespace

std::int64_t WeekStart(std::int64_t now) {
    const std::int64_t day = now / kDayMilliseconds;
    return (day - (day + kDaysFromMonday) % 7) * kDayMilliseconds;
}

void AddCompetitionPoints(Context& context, const UserRow& user, const Deltas& deltas) {
    const std::optional<std::string> team = TeamOf(context.db, user.id);
    if (!team) return;
    const std::int64_t period = WeekStart(context.now);
    // Medals that arrive after the treasure's end count for nobody.
    const bool treasureOpen = context.now < period + kTreasureMilliseconds;
    for (const auto& [member, added] : deltas)
        if (const std::optional<Competition> kind = CompetitionOf(member);
            kind && added > 0 && (*kind != kTreasure || treasureOpen))
            context.db.Run(
                "INSERT INTO competition_points(kind, period, team_id, user_id, points) VALUES(?1, ?2, ?3, ?4, ?5)"
                " ON CONFLICT(kind, period, team_id, user_id) DO UPDATE SET points = MIN(points + excluded.points, ?6)",
                {std::int64_t{*kind}, period, *team, user.id, std::min(added, kMostPoints), kMostPoints});
}

void AddCompetitionOperations(OperationTable& table) {
    table.emplace("v1/queryUserTeamData", &QueryUserTeamData);
    table.emplace("v1/queryTeamBattleInfo", &QueryBattle);
    table.emplace("v1/queryHistoryTeamBattleInfo", &QueryBattleHistory);
    table.emplace("v1/queryTeamTreasureInfo", &QueryTreasure);
    table.emplace("v1/queryHistoryTeamTreasureInfo", &QueryTreasureHistory);
    table.emplace("v1/completeTeamTreasure", &CompleteTreasure);
}

}  // namespace server
