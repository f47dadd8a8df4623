// Senior groups: groups of a category that run for a week, then are counted for an hour, then hand out their awards.
// Members rank by the "score" of the data that they store.

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

// Places players in groups of limited size that run for a week, stores the data they send, and
// ranks them by the score in it. A group's phase is not stored: StatusAt works it out from the end
// time, and it decides when SaveToSenior and AwardSenior are allowed. JoinSenior comes first, as
// the other operations demand membership through RequireSeniorGroupOf. Every ranking comes from
// Ranked, which reads the stored data anew each time.
constexpr int kSeniorGroupSize = 20;
constexpr int kSeniorLevel = 1;
// This length is used once, to store the end of a new group, so changing it leaves existing groups
// as they are.
constexpr std::int64_t kRunMilliseconds = 7 * 24 * 3600 * 1000LL;
// Unlike the run, this is added to the end on each reading, so changing it moves the awarding of
// existing groups too.
constexpr std::int64_t kCountingMilliseconds = 3600 * 1000LL;
constexpr std::size_t kCodeLength = 6;
// The client receives these numbers from PackSeniorGroupInfos.
enum SeniorStatus { kRunning = 1, kCounting = 2, kAwarding = 3 };

struct SeniorGroupRow {
    std::string id, code;
    std::int64_t category = 0, level = 0, start = 0, end = 0;
};

std::optional<SeniorGroupRow> FindSeniorGroup(Context& context, std::string_view groupId) {
    Statement row = context.db.Query("SELECT id, code, category, level, start, end FROM senior_groups WHERE id = ?",
                                     {groupId});
    if (!row.Step()) return std::nullopt;
    return SeniorGroupRow{row.Text(0), row.Text(1), row.Int(2), row.Int(3), row.Int(4), row.Int(5)};
}

// Moments in the past give 0 and parts of a second are dropped: 1,999 ms left gives 1, and 999 ms
// gives 0 although the moment has not come.
int SecondsUntil(std::int64_t moment, std::int64_t now) {
    return static_cast<int>(std::max<std::int64_t>(0, moment - now) / 1000);
}

// Each phase ends just before its limit. With an end of 1,000,000, the group runs up to 999,999,
// is counted from 1,000,000 to 4,599,999, and awards from 4,600,000 on.
int StatusAt(const SeniorGroupRow& group, std::int64_t now) {
    return now < group.end ? kRunning : now < group.end + kCountingMilliseconds ? kCounting : kAwarding;
}

struct SeniorMember {
    std::string userId, data;
    bool awarded;
};

/// The members, best "score" first; those that tie keep the order in which they joined.
std::vector<SeniorMember> Ranked(Context& context, std::string_view groupId) {
    std::vector<std::pair<std::int64_t, SeniorMember>> members;
    for (Statement row = context.db.Query(
             "SELECT user_id, data, awarded FROM senior_members WHERE group_id = ? ORDER BY joined, user_id", {groupId});
         row.Step();) {
        // Data that is no object, lacks a score or has one that is no number counts as 0, so such
        // a member still ranks, ahead of negative scores.
        const Json data = ParseJson(row.Text(1));
        const Json score = data.is_object() ? data.value("score", Json(0)) : Json(0);
        members.emplace_back(score.is_number() ? score.get<std::int64_t>() : 0,
                             SeniorMember{row.Text(0), row.Text(1), row.Int(2) != 0});
    }
    // Only the score is compared, and the stable sort keeps the query's order for ties. Members A,
    // B, C who joined in that order with 5, 9, 5 rank B, A, C.
    std::ranges::stable_sort(members, std::greater{}, &std::pair<std::int64_t, SeniorMember>::first);
    std::vector<SeniorMember> ranked;
    for (auto& [score, member] : members) ranked.push_back(std::move(member));
    return ranked;
}

// The place counts from zero, with -1 for a user who is not in the list. SeniorGroupReply sends it
// like that, while AwardSenior adds one.
int PlaceOf(const std::vector<SeniorMember>& ranked, std::string_view userId) {
    const auto found = std::ranges::find(ranked, userId, &SeniorMember::userId);
    return found == ranked.end() ? -1 : static_cast<int>(found - ranked.begin());
}

// The reply holds one array of two: the group in ten values, then the ranking in three. Callers
// make sure that the user is a member, so the place is not -1.
Reply SeniorGroupReply(Context& context, const SeniorGroupRow& group, std::string_view userId) {
    const std::vector<SeniorMember> ranked = Ranked(context, group.id);
    Reply reply(Code::kOk);
    Packer& pack = reply.Add().Array(2);
    pack.Array(10).Text(group.id).Text(group.code).Int32(static_cast<std::int32_t>(group.category));
    pack.Int32(static_cast<std::int32_t>(group.level)).Int32(kSeniorGroupSize);
    // The first countdown runs to the end of the run, the second to the end of the counting.
    pack.Int32(SecondsUntil(group.end, context.now)).Int32(SecondsUntil(group.end + kCountingMilliseconds, context.now));
    pack.Map(ranked.size());
    for (const SeniorMember& member : ranked) pack.Text(Md5Hex(member.userId)).Text(member.data);
    // The map header needs the number of awarded members before the first of them is written.
    const auto awarded = std::ranges::count_if(ranked, &SeniorMember::awarded);
    pack.Map(static_cast<std::size_t>(awarded));
    for (const SeniorMember& member : ranked)
        if (member.awarded) pack.Text(Md5Hex(member.userId)).Text(member.data);
    pack.Map(0);  // no awards of its own: the game decides what a place is worth

    // This array repeats the members in rank order, which the place below refers to.
    pack.Array(3).Map(0).Array(ranked.size());
    for (const SeniorMember& member : ranked) pack.Array(2).Text(Md5Hex(member.userId)).Text(member.data);
    pack.Int32(PlaceOf(ranked, userId));
    return reply;
}

struct SeniorRequest {
    UserRow user;
    std::string groupId;
    std::string data;
    int category = 0;
};

// The flags must match what the operation's client sends: the arguments are read in sequence, so a
// wrong flag would make every later read take the wrong value. Fields that are not asked for stay
// empty.
SeniorRequest ReadSeniorRequest(Context& context, bool withGroup, bool withData) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    SeniorRequest request;
    const std::string userId = context.in.Text();
    if (withGroup) request.groupId = context.in.Text();
    if (withData) request.data = context.in.JsonText();
    request.category = context.in.Int32();
    RequireProject(context, project);
    request.user = RequireUser(context, userId);
    if (request.category <= 0) throw Refusal{Code::kBadRequest};
    return request;
}

// A group of another category is treated as unknown, while a known group that the user has not
// joined gives kNotAllowed.
SeniorGroupRow RequireSeniorGroupOf(Context& context, const SeniorRequest& request) {
    const std::optional<SeniorGroupRow> group = FindSeniorGroup(context, request.groupId);
    if (!group || group->category != request.category) throw Refusal{Code::kNoSuchRecord};
    if (!context.db.Int("SELECT 1 FROM senior_members WHERE group_id = ? AND user_id = ?", {group->id, request.user.id}))
        throw Refusal{Code::kNotAllowed};
    return *group;
}

Reply JoinSenior(Context& context) {
    const SeniorRequest request = ReadSeniorRequest(context, false, true);
    // The group that the player runs in now, or one with room, or a new one.
    std::optional<std::string> groupId = context.db.Text(
        "SELECT g.id FROM senior_groups g JOIN senior_members m ON m.group_id = g.id WHERE m.user_id = ? AND"
        " g.category = ? AND g.end > ? LIMIT 1",
        {request.user.id, std::int64_t{request.category}, context.now});
    // A player already in a running group skips this block: no second membership is made, and the
    // data sent with the request is not stored.
    if (!groupId) {
        // The oldest running group with fewer than 20 members is filled first. Whoever joins late
        // shares its end and so has less than a week.
        groupId = context.db.Text(
            "SELECT g.id FROM senior_groups g WHERE g.category = ? AND g.end > ? AND (SELECT COUNT(*) FROM"
            " senior_members m WHERE m.group_id = g.id) < ? ORDER BY g.start LIMIT 1",
            {std::int64_t{request.category}, context.now, std::int64_t{kSeniorGroupSize}});
        if (!groupId) {
            groupId = NewId();
            context.db.Run("INSERT INTO senior_groups(id, code, category, level, start, end) VALUES(?, ?, ?, ?, ?, ?)",
                           {*groupId, groupId->substr(0, kCodeLength), std::int64_t{request.category},
                            std::int64_t{kSeniorLevel}, context.now, context.now + kRunMilliseconds});
        }
        context.db.Run("INSERT INTO senior_members(group_id, user_id, data, joined) VALUES(?, ?, ?, ?)",
                       {*groupId, request.user.id, request.data, context.now});
    }
    // The group is read again because only its id is known here; it was either found above or just
    // inserted, so the result is present.
    return SeniorGroupReply(context, *FindSeniorGroup(context, *groupId), request.user.id);
}

Reply QuerySenior(Context& context) {
    const SeniorRequest request = ReadSeniorRequest(context, true, false);
    return SeniorGroupReply(context, RequireSeniorGroupOf(context, request), request.user.id);
}

Reply SaveToSenior(Context& context) {
    const SeniorRequest request = ReadSeniorRequest(context, true, true);
    const SeniorGroupRow group = RequireSeniorGroupOf(context, request);
    // Saving stops when the run ends, so scores no longer change while the group is counted and
    // awarded.
    if (StatusAt(group, context.now) != kRunning) throw Refusal{Code::kNotAllowed};
    context.db.Run("UPDATE senior_members SET data = ? WHERE group_id = ? AND user_id = ?",
                   {request.data, group.id, request.user.id});
    return Reply(Code::kOk);
}

/// Once a group is counted, each member takes its awards once: its place in the group and in the ranking.
Reply AwardSenior(Context& context) {
    const SeniorRequest request = ReadSeniorRequest(context, true, false);
    const SeniorGroupRow group = RequireSeniorGroupOf(context, request);
    if (StatusAt(group, context.now) != kAwarding) throw Refusal{Code::kNotAllowed};
    // The condition on awarded joins the check and the mark in one statement: a repeated request
    // changes no row and is refused.
    if (context.db.Run("UPDATE senior_members SET awarded = 1 WHERE group_id = ? AND user_id = ? AND awarded = 0",
                       {group.id, request.user.id}) == 0)
        throw Refusal{Code::kNotAllowed};
    // Marking a member as awarded does not take it out of the ranking, so places stay the same
    // whoever asks first.
    const int place = PlaceOf(Ranked(context, group.id), request.user.id) + 1;
    Reply reply(Code::kOk);
    reply.Add().Array(2).Int32(static_cast<std::int32_t>(group.level)).Text(std::to_string(group.level));
    reply.Add().Array(2).Int32(place).Text(std::to_string(place));
    return reply;
}

}  // namespace

// A group stays listed after its run until this player has taken its awards, however long that
// takes. By then the status is kAwarding and both countdowns are 0.
void PackSeniorGroupInfos(Context& context, Packer& pack, std::string_view userId) {
    std::vector<SeniorGroupRow> groups;
    for (Statement row = context.db.Query(
             "SELECT g.id, g.code, g.category, g.level, g.start, g.end FROM senior_groups g JOIN senior_members m"
             " ON m.group_id = g.id WHERE m.user_id = ? AND m.awarded = 0 ORDER BY g.start",
             {userId});
         row.Step();)
        groups.push_back({row.Text(0), row.Text(1), row.Int(2), row.Int(3), row.Int(4), row.Int(5)});
    pack.Array(groups.size());
    for (const SeniorGroupRow& group : groups) {
        pack.Array(5).Int32(static_cast<std::int32_t>(group.category)).Text(group.code).Int32(StatusAt(group, context.now));
        pack.Int32(SecondsUntil(group.end, context.now)).Int32(SecondsUntil(group.end + kCountingMilliseconds, context.now));
    }
}

void AddSeniorGroupOperations(OperationTable& table) {
    table.emplace("v1/joinSeniorGroup", &JoinSenior);
    table.emplace("v1/querySeniorGroup", &QuerySenior);
    table.emplace("v1/saveDataSeniorGroup", &SaveToSenior);
    table.emplace("v1/completeAwardSeniorGroup", &AwardSenior);
}

}  // namespace server
