// Groups of players for the solo competitions: the crown competition (category 2) shares a group per period, the
// balloon race (category 3) forms a new group for each join.

#include "server/bots.h"
#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

constexpr int kCrownCategory = 2;
constexpr int kRaceCategory = 3;
constexpr int kCrownGroupSize = 30;
constexpr int kRaceGroupSize = 5;
/// A new crown group starts with this many rivals, and the players who join after them.
constexpr int kCrownBotsInAGroup = 9;
/// What the server adds to each member's text from the member's own record, so that the group shows who it is.
constexpr std::string_view kShownIdentity[] = {"UserNickName", "HeadName", "PassCheckVip"};

bool IsGroupCategory(int category) {
    return category == kCrownCategory || category == kRaceCategory;
}

/// A member's text as the group shows it: what the member stored, with its name, avatar and VIP end.
std::string ShownMember(const UserRow& user, const std::string& stored) {
    Json data = ParseJson(stored);
    if (!data.is_object()) return stored;
    for (const std::string_view member : kShownIdentity) {
        const Json& value = UserDataMember(user, member);
        if (!value.is_null() && !data.contains(member)) data[std::string(member)] = value;
    }
    return RecordText(data);
}

Reply GroupReply(Context& context, std::string_view groupId) {
    const std::optional<std::int64_t> level = context.db.Int("SELECT level FROM player_groups WHERE id = ?", {groupId});
    if (!level) throw Refusal{Code::kNoSuchRecord};
    std::vector<std::pair<std::string, std::string>> members;
    for (Statement row = context.db.Query("SELECT user_id, data FROM group_members WHERE group_id = ? ORDER BY joined",
                                          {groupId});
         row.Step();)
        members.emplace_back(row.Text(0), row.Text(1));
    Reply reply(Code::kOk);
    reply.Add().Text(groupId);
    Packer& map = reply.Add().Map(members.size());
    for (const auto& [userId, data] : members) {
        const std::optional<UserRow> user = FindUser(context.db, userId);
        map.Text(Md5Hex(userId)).Text(user ? ShownMember(*user, data) : data);
    }
    reply.Add().Int32(static_cast<std::int32_t>(*level));
    return reply;
}

/// The player's group of a category for a window, if it has joined one.
std::optional<std::string> GroupOf(Context& context, std::string_view userId, int category, std::int64_t start,
                                   std::int64_t end) {
    return context.db.Text(
        "SELECT g.id FROM player_groups g JOIN group_members m ON m.group_id = g.id WHERE m.user_id = ? AND g.category = ?"
        " AND g.start = ? AND g.end = ? ORDER BY g.created DESC LIMIT 1",
        {userId, std::int64_t{category}, start, end});
}

std::string NewGroupOf(Context& context, int category, int level, std::int64_t start, std::int64_t end) {
    const std::string id = NewId();
    context.db.Run("INSERT INTO player_groups(id, category, level, start, end, created) VALUES(?, ?, ?, ?, ?, ?)",
                   {id, std::int64_t{category}, std::int64_t{level}, start, end, context.now});
    return id;
}

void AddGroupMember(Context& context, std::string_view groupId, std::string_view userId, std::string_view data) {
    context.db.Run("INSERT OR REPLACE INTO group_members(group_id, user_id, data, joined) VALUES(?, ?, ?, ?)",
                   {groupId, userId, data, context.now});
}

/// The racers who joined a race of the same window and stage last, with what they last stored, to race against.
std::vector<std::pair<std::string, std::string>> RecentRacers(Context& context, std::string_view userId, int level,
                                                              std::int64_t start, std::int64_t end) {
    std::vector<std::pair<std::string, std::string>> racers;
    for (Statement row = context.db.Query(
             "SELECT m.user_id, m.data, MAX(m.joined) AS last FROM group_members m JOIN player_groups g"
             " ON g.id = m.group_id JOIN users u ON u.id = m.user_id WHERE g.category = ? AND g.level = ?"
             " AND g.start = ? AND g.end = ? AND m.user_id != ? AND u.bot = 0 GROUP BY m.user_id ORDER BY last DESC"
             " LIMIT ?",
             {std::int64_t{kRaceCategory}, std::int64_t{level}, start, end, userId, std::int64_t{kRaceGroupSize - 1}});
         row.Step();)
        racers.emplace_back(row.Text(0), row.Text(1));
    return racers;
}

Reply JoinGroup(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    const std::string userId = context.in.Text();
    const std::int64_t start = context.in.Int64();
    const std::int64_t end = context.in.Int64();
    const std::string data = context.in.JsonText();
    const int category = context.in.Int32();
    const int level = context.in.Int32();
    const UserRow user = RequireProjectUser(context, project, userId);
    if (!IsGroupCategory(category) || end <= start) throw Refusal{Code::kBadRequest};
    if (category == kRaceCategory) {
        const std::string group = NewGroupOf(context, category, level, start, end);
        AddGroupMember(context, group, user.id, data);
        for (const auto& [racer, stored] : RecentRacers(context, user.id, level, start, end))
            AddGroupMember(context, group, racer, stored);
        AddBotsToGroup(context, group, category, kRaceGroupSize);
        return GroupReply(context, group);
    }
    if (const std::optional<std::string> joined = GroupOf(context, user.id, category, start, end))
        return GroupReply(context, *joined);
    std::optional<std::string> group = context.db.Text(
        "SELECT g.id FROM player_groups g WHERE g.category = ? AND g.start = ? AND g.end = ?"
        " AND (SELECT COUNT(*) FROM group_members m WHERE m.group_id = g.id) < ? ORDER BY g.created LIMIT 1",
        {std::int64_t{category}, start, end, std::int64_t{kCrownGroupSize}});
    if (!group) {
        group = NewGroupOf(context, category, level, start, end);
        AddBotsToGroup(context, *group, category, kCrownBotsInAGroup);
    }
    AddGroupMember(context, *group, user.id, data);
    return GroupReply(context, *group);
}

Reply QueryGroup(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    const std::string groupId = context.in.Text();
    const int category = context.in.Int32();
    RequireProject(context, project);
    if (context.db.Int("SELECT category FROM player_groups WHERE id = ?", {groupId}) != category)
        throw Refusal{Code::kNoSuchRecord};
    return GroupReply(context, groupId);
}

Reply QueryGroupByCode(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    const std::string userId = context.in.Text();
    const std::int64_t start = context.in.Int64();
    const std::int64_t end = context.in.Int64();
    const int category = context.in.Int32();
    context.in.Int32();  // the level, which the window and the player already decide
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::optional<std::string> group = GroupOf(context, user.id, category, start, end);
    if (!group) throw Refusal{Code::kNoSuchRecord};
    return GroupReply(context, *group);
}

Reply SaveToGroup(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    const std::string userId = context.in.Text();
    const std::string groupId = context.in.Text();
    const std::string data = context.in.JsonText();
    context.in.Int32();  // the category
    const UserRow user = RequireProjectUser(context, project, userId);
    if (context.db.Run("UPDATE group_members SET data = ? WHERE group_id = ? AND user_id = ?",
                       {data, groupId, user.id}) == 0)
        throw Refusal{Code::kNotAllowed};
    // A racer stands in the races of others who joined after it: its progress shows there too.
    context.db.Run(
        "UPDATE group_members SET data = ?1 WHERE user_id = ?2 AND group_id IN (SELECT o.id FROM player_groups o"
        " JOIN player_groups g ON g.id = ?3 WHERE g.category = ?4 AND o.category = g.category AND o.start = g.start"
        " AND o.end = g.end)",
        {data, user.id, groupId, std::int64_t{kRaceCategory}});
    return Reply(Code::kOk);
}

}  // namespace

void AddGroupOperations(OperationTable& table) {
    table.emplace("v3/joinGroup", &JoinGroup);
    table.emplace("v3/queryGroup", &QueryGroup);
    table.emplace("v3/queryGroupByCode", &QueryGroupByCode);
    table.emplace("v2/saveDataToGroup", &SaveToGroup);
}

}  // namespace server
