// Teams: their records, membership, the message feed with its digest, and lives given between team mates.

#include <charconv>

#include "engine/base/utf8.h"

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

// Written into the row of each new team. JoinTeam compares against the stored max_members, so a
// change here reaches only teams created afterwards.
constexpr int kMaxMembers = 30;
/// The feed shows this many of the newest messages.
constexpr int kMessagesShown = 50;
// Caps the rows of both Suggest and Search.
constexpr int kSuggestedTeams = 20;
// In UTF-16 units, as the game counts what a player types, so that the longest line or description that it lets a
// player type is taken in every script.
constexpr std::size_t kLongestChat = 500;
// Holds for a team's logo, name, description and extra data through CheckedTeamText, and for the
// text that Search takes.
constexpr std::size_t kLongestTeamText = 200;
constexpr int kMostLivesAsked = 10;

// The numbers are stored in teams.status and sent to the client, and the SQL in Suggest spells
// kOpen out as 1, so they must stay as they are.
enum TeamStatus { kOpen = 1, kClosed = 2 };

std::string NicknameOf(const UserRow& user) {
    return UserDataText(user, "UserNickName");
}

// Turns a missing membership into a thrown refusal, so that callers go on with a plain team id and
// need no check of their own.
std::string RequireTeamOf(Context& context, const UserRow& user) {
    std::optional<std::string> team = TeamOf(context.db, user.id);
    if (!team) throw Refusal{Code::kTeamMembership};
    return std::move(*team);
}

/// What a team mate shows of itself in the team's member list.
Json MemberRecord(const UserRow& user, std::int64_t weeklyHelps) {
    return {{"PlayerLevel", UserDataNumber(user, "PlayerLevel")},
            {"PlayerStars", std::to_string(UserDataNumber(user, "PlayerStars"))},
            {"UserPictureUri", UserDataText(user, "UserPictureUri")},
            {"UserNickName", NicknameOf(user)},
            {"HeadName", UserDataText(user, "HeadName")},
            {"weeklyHelps", weeklyHelps}};
}

/// The eleven fields of a team, flat, as the client reads them after the code.
void PackTeam(Context& context, Reply& reply, std::string_view teamId) {
    // The columns are read by position below, so a new one belongs at the end or every index after
    // it shifts. A help count left from an earlier week reads as 0 here without being written
    // back.
    Statement team = context.db.Query(
        "SELECT t.logo, t.name, t.description, t.max_members, t.min_level,"
        " CASE WHEN t.helps_week = ?2 THEN t.week_helps ELSE 0 END, t.leader, t.status,"
        // Each member's stars within 32 bits, as they are written: a value beyond them in a damaged database would
        // overflow the sum and fail every request that shows the team.
        " (SELECT COALESCE(SUM(MIN(MAX(u.stars, -2147483648), 2147483647)), 0)"
        " FROM members m JOIN users u ON u.id = m.user_id WHERE m.team_id = t.id)"
        " FROM teams t WHERE t.id = ?1",
        {teamId, WeekStart(context.now)});
    // Thrown before the first field is added. QueryInfo relies on this to refuse an unknown team
    // id.
    if (!team.Step()) throw Refusal{Code::kNoSuchTeam};
    reply.Add().Text(teamId);
    reply.Add().Text(team.Text(0));
    reply.Add().Text(team.Text(1));
    reply.Add().Text(team.Text(2));
    reply.Add().Int32(static_cast<std::int32_t>(team.Int(3)));
    reply.Add().Int32(static_cast<std::int32_t>(team.Int(4)));
    // The reply's order differs from the SELECT's: the sum of stars, column 8, goes out before the
    // week's helps, column 5.
    reply.Add().Int32(static_cast<std::int32_t>(team.Int(8)));
    reply.Add().Int32(static_cast<std::int32_t>(team.Int(5)));
    // Players are shown to others by the MD5 of their id. The keys of the member map below are
    // made the same way, so the leader can be found among them.
    reply.Add().Text(Md5Hex(team.Text(6)));
    reply.Add().Int32(static_cast<std::int32_t>(team.Int(7)));

    // The map announces its size before its entries, so the rows are gathered first.
    std::vector<std::pair<std::string, std::int64_t>> members;
    for (Statement row = context.db.Query(
             "SELECT user_id, CASE WHEN helps_week = ? THEN weekly_helps ELSE 0 END FROM members WHERE team_id = ?"
             " ORDER BY joined, user_id",
             {WeekStart(context.now), teamId});
         row.Step();)
        members.emplace_back(row.Text(0), row.Int(1));
    Packer& map = reply.Add().Map(members.size());
    for (const auto& [userId, helps] : members) {
        // A member whose user row is not found still gets an entry, with an empty object, because
        // the map has already promised members.size() pairs.
        const std::optional<UserRow> member = FindUser(context.db, userId);
        map.Text(Md5Hex(userId)).Text(RecordText(member ? MemberRecord(*member, helps) : Json::object()));
    }
}

// The code is a parameter because Create also sends a full team record along with kTeamMembership,
// when the player already has a team.
Reply TeamReply(Context& context, int code, std::string_view teamId) {
    Reply reply(code);
    PackTeam(context, reply, teamId);
    return reply;
}

// One row of team_messages. The sender is an MD5, not a user id, the nickname is the one held at
// posting time, and the content is a JSON record as text whose shape depends on the category.
struct Message {
    std::int64_t id;
    int category;
    std::string sender;
    std::string nickname;
    std::string content;
    std::int64_t created;
};

// Newest first by id. A team without messages gives an empty feed, which is still packed as an
// array of size 0.
std::vector<Message> Feed(Context& context, std::string_view teamId) {
    std::vector<Message> feed;
    for (Statement row = context.db.Query(
             "SELECT id, category, sender, nickname, content, created FROM team_messages WHERE team_id = ?"
             " ORDER BY id DESC LIMIT ?",
             {teamId, std::int64_t{kMessagesShown}});
         row.Step();)
        feed.push_back({row.Int(0), static_cast<int>(row.Int(1)), row.Text(2), row.Text(3), row.Text(4), row.Int(5)});
    return feed;
}

/// Changes whenever a message comes, goes or changes its content (a life given).
std::string Digest(const std::vector<Message>& feed) {
    std::string all;
    // Ids 8 and 7 with contents a and b hash the text "8:a\n7:b\n". The id catches messages that
    // come or drop out of the newest 50, the content catches the list of givers that GiveLifeTo
    // extends.
    for (const Message& message : feed) all += fmt::format("{}:{}\n", message.id, message.content);
    return Md5Hex(all);
}

// Each message is an array of exactly six values. A field added here must raise that count too.
// The id travels as text and comes back as text in GiveLife.
void PackFeed(Packer& pack, const std::vector<Message>& feed) {
    pack.Array(feed.size());
    for (const Message& message : feed) {
        pack.Array(6).Text(std::to_string(message.id)).Int32(message.category).Text(message.sender);
        pack.Text(message.nickname).Text(message.content).Int64(message.created);
    }
}

// Answers Chat and AskForLives. The feed is read after they have posted, so it already holds the
// new message. Unlike QueryMessages it sends no digest.
Reply FeedReply(Context& context, std::string_view teamId) {
    Reply reply(Code::kOk);
    reply.Add().Int64(context.now);
    PackFeed(reply.Add(), Feed(context, teamId));
    return reply;
}

// Expects a player without a team: Create returns early for a member, and JoinTeam first takes the
// player out of the old team. TeamOf reads a single membership for each player, so a second row
// would make its answer ambiguous.
void Join(Context& context, const UserRow& user, std::string_view teamId) {
    context.db.Run("INSERT INTO members(user_id, team_id, joined) VALUES(?, ?, ?)", {user.id, teamId, context.now});
    PostTeamMessage(context, teamId, kJoin, user, Json::object());
}

/// What other players see is UTF-8: no game could show or keep anything else.
std::string CheckedTeamText(std::string text) {
    // The encoding is checked first, so the units are counted only in valid UTF-8. A character
    // outside the basic plane counts as two units: 100 such emoji fill the limit of 200. Empty
    // text passes, and callers that need some must check for it.
    if (!engine::IsUtf8(text) || engine::Utf16Units(text) > kLongestTeamText) throw Refusal{Code::kBadRequest};
    return text;
}

// Arguments are taken from the request one after another, so the order of these reads is the wire
// format. The texts are checked while they are read, which means that a bad one is refused before
// the project and the player are looked up.
Reply Create(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string logo = CheckedTeamText(context.in.Text());
    const std::string name = CheckedTeamText(context.in.Text());
    const std::string description = CheckedTeamText(context.in.Text());
    const int status = context.in.Int32();
    const int minLevel = context.in.Int32();
    const std::string data = CheckedTeamText(context.in.JsonText());
    const UserRow user = RequireProjectUser(context, project, userId);
    // Only the name must not be empty; a team may go without a logo or a description.
    if (name.empty() || (status != kOpen && status != kClosed)) throw Refusal{Code::kBadRequest};
    // A player who already has a team gets that team's record under the refusing code, and nothing
    // is created.
    if (const std::optional<std::string> team = TeamOf(context.db, user.id))
        return TeamReply(context, Code::kTeamMembership, *team);
    const std::string teamId = NewId();
    // The creator is written as leader here and becomes a member only through Join below. Both are
    // needed: leadership is read from teams, membership from members.
    context.db.Run(
        "INSERT INTO teams(id, name, logo, description, max_members, min_level, status, leader, data, created)"
        " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {teamId, name, logo, description, std::int64_t{kMaxMembers}, std::int64_t{minLevel}, std::int64_t{status},
         user.id, data, context.now});
    Join(context, user, teamId);
    return TeamReply(context, Code::kOk, teamId);
}

// Only the leader may edit, admins may not. The name is not among the arguments and so stays as
// created. A raised minimum level affects later joins, not the members already in.
Reply Edit(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string logo = CheckedTeamText(context.in.Text());
    const std::string description = CheckedTeamText(context.in.Text());
    const int status = context.in.Int32();
    const int minLevel = context.in.Int32();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    if (status != kOpen && status != kClosed) throw Refusal{Code::kBadRequest};
    // If no team row is found, the empty optional differs from every user id, so that case is
    // refused too.
    if (context.db.Text("SELECT leader FROM teams WHERE id = ?", {teamId}) != user.id) throw Refusal{Code::kNotAllowed};
    context.db.Run("UPDATE teams SET logo = ?, description = ?, status = ?, min_level = ? WHERE id = ?",
                   {logo, description, std::int64_t{status}, std::int64_t{minLevel}, teamId});
    return Reply(Code::kOk);
}

Reply JoinTeam(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string teamId = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    // Limits and the current member count come from one query, so the checks below judge the same
    // state of the team.
    Statement team = context.db.Query(
        "SELECT status, min_level, max_members, (SELECT COUNT(*) FROM members WHERE team_id = teams.id) FROM teams"
        " WHERE id = ?",
        {teamId});
    if (!team.Step()) return Reply(Code::kNoSuchTeam);
    const std::int64_t status = team.Int(0), minLevel = team.Int(1), maxMembers = team.Int(2), count = team.Int(3);
    const std::optional<std::string> current = TeamOf(context.db, user.id);
    // Comes before the checks on room, status and level, so that asking again for one's own team
    // succeeds even when it is full or closed by now.
    if (current == teamId) return TeamReply(context, Code::kOk, teamId);
    // With a maximum of 30, the join is accepted at 29 members and refused at 30.
    if (count >= maxMembers) return Reply(Code::kTeamFull);
    if (status != kOpen) return Reply(Code::kTeamClosed);
    // The minimum itself is enough: level 20 may enter a team that asks for 20.
    if (UserDataNumber(user, "PlayerLevel") < minLevel) return Reply(Code::kLevelTooLow);
    // The old team is left only once all checks have passed, so a refused join costs the player
    // nothing. Leaving can delete the old team, but that is a different one from teamId, as the
    // case of equal ids has returned above.
    if (current) LeaveTeamOf(context, user);
    Join(context, user, teamId);
    return TeamReply(context, Code::kOk, teamId);
}

Reply Leave(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    // Called just for its refusal: LeaveTeamOf returns silently for a player without a team, and
    // the client would be told that all went well.
    RequireTeamOf(context, user);
    LeaveTeamOf(context, user);
    return Reply(Code::kOk);
}

/// The member of the actor's team that a digest names, or a refusal.
UserRow RequireTeamMate(Context& context, std::string_view teamId, std::string_view md5) {
    // An unknown digest, a player without a team and a member of another team all end in the same
    // refusal. The actor's own digest is accepted, so callers that must rule it out, such as Kick,
    // compare for themselves.
    const std::optional<std::string> targetId = UserIdOfMd5(context.db, md5);
    if (!targetId || TeamOf(context.db, *targetId) != teamId) throw Refusal{Code::kNotAllowed};
    return RequireUser(context, *targetId);
}

// Leadership lives in teams.leader and is separate from the admin flag in members, so a leader
// need not be an admin.
bool Leads(Context& context, std::string_view teamId, const UserRow& user) {
    return context.db.Text("SELECT leader FROM teams WHERE id = ?", {teamId}) == user.id;
}

Reply Kick(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string kickMd5 = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    const UserRow target = RequireTeamMate(context, teamId, kickMd5);
    const bool isAdmin = context.db.Int("SELECT admin FROM members WHERE user_id = ?", {user.id}).value_or(0) != 0;
    // Leader and admins may kick, and an admin may kick another admin, but nobody can kick the
    // leader or themselves. The team therefore keeps its leader and at least the actor, and the
    // plain delete below needs no heir as LeaveTeamOf does.
    if (target.id == user.id || Leads(context, teamId, target) || !(Leads(context, teamId, user) || isAdmin))
        throw Refusal{Code::kNotAllowed};
    context.db.Run("DELETE FROM members WHERE user_id = ?", {target.id});
    // The message is sent in the name of the one who kicks. The kicked player's nickname is stored
    // in the content, so the feed can show it without looking for a member who is gone.
    PostTeamMessage(context, teamId, kKick, user, {{"md5UserId", kickMd5}, {"kickedNickname", NicknameOf(target)}});
    return Reply(Code::kOk);
}

// Takes over the statement and steps it to its end. It expects the five columns of kTeamRow in
// their order, and collects them first because the array needs its size up front. No rows give an
// empty array.
void PackTeamRows(Reply& reply, Statement rows) {
    std::vector<std::array<std::string, 3>> teams;
    std::vector<std::pair<std::int64_t, std::int64_t>> counts;
    while (rows.Step()) {
        teams.push_back({rows.Text(0), rows.Text(1), rows.Text(2)});
        counts.emplace_back(rows.Int(3), rows.Int(4));
    }
    Packer& list = reply.Add().Array(teams.size());
    for (std::size_t i = 0; i < teams.size(); ++i) {
        list.Array(5).Text(teams[i][0]).Text(teams[i][1]).Text(teams[i][2]);
        list.Int32(static_cast<std::int32_t>(counts[i].first)).Int32(static_cast<std::int32_t>(counts[i].second));
    }
}

// Suggest and Search append their conditions to this. They use the alias count, and PackTeamRows
// reads the columns by position, so a change here touches all three.
constexpr std::string_view kTeamRow =
    "SELECT t.id, t.logo, t.name, t.max_members, (SELECT COUNT(*) FROM members m WHERE m.team_id = t.id) AS count"
    " FROM teams t";

Reply Suggest(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    // The query always binds its first parameter, so a player without a team passes an empty text
    // for it.
    const std::string own = TeamOf(context.db, user.id).value_or("");
    Reply reply(Code::kOk);
    // The conditions mirror the checks of JoinTeam: open, level reached and room left, so what is
    // suggested can be joined. Fuller teams come first, and among equally full ones the newest.
    static const std::string sql = std::string(kTeamRow) +
                                   " WHERE t.status = 1 AND t.id != ? AND t.min_level <= ? AND count < t.max_members"
                                   " ORDER BY count DESC, t.created DESC LIMIT ?";
    PackTeamRows(reply,
                 context.db.Query(sql, {own, UserDataNumber(user, "PlayerLevel"), std::int64_t{kSuggestedTeams}}));
    return reply;
}

/// The text as a LIKE pattern that matches it literally anywhere in a name.
std::string ContainsPattern(std::string_view text) {
    // "50%_a" becomes "%50\%\_a%". Going byte by byte is fine for UTF-8, whose multi-byte
    // characters contain no ASCII bytes. The query must name the backslash in its ESCAPE clause,
    // or the added ones would be matched as text.
    std::string pattern = "%";
    for (const char letter : text) {
        if (letter == '%' || letter == '_' || letter == '\\') pattern += '\\';
        pattern += letter;
    }
    return pattern + "%";
}

// Looks names up by any part but ids only as a whole. Closed and full teams are found as well,
// unlike in Suggest, so JoinTeam may still refuse what is listed here.
Reply Search(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    const std::string name = context.in.Text();
    RequireProject(context, project);
    // An empty name would become the pattern "%%" and match every team.
    if (name.empty() || engine::Utf16Units(name) > kLongestTeamText) throw Refusal{Code::kBadRequest};
    Reply reply(Code::kOk);
    static const std::string sql =
        std::string(kTeamRow) + " WHERE t.name LIKE ? ESCAPE '\\' OR t.id = ? ORDER BY count DESC LIMIT ?";
    PackTeamRows(reply, context.db.Query(sql, {ContainsPattern(name), name, std::int64_t{kSuggestedTeams}}));
    return reply;
}

Reply QueryInfo(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    const std::string teamId = context.in.Text();
    RequireProject(context, project);
    return TeamReply(context, Code::kOk, teamId);
}

Reply QueryMessages(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string digest = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    // Read once and used for both the digest and the packed feed, so the digest sent always
    // belongs to the messages sent with it.
    const std::vector<Message> feed = Feed(context, teamId);
    const std::string current = Digest(feed);
    Reply reply(Code::kOk);
    reply.Add().Int64(context.now);
    reply.Add().Text(current);
    reply.Add().Bool(current != digest);
    // When the client's digest still matches, the feed is left out and the reply is one field
    // shorter. The flag before it tells the client whether to read on.
    if (current != digest) PackFeed(reply.Add(), feed);
    return reply;
}

Reply Chat(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string content = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    // The limit of 500 units applies to what the player typed, not to the JSON record that wraps
    // it.
    if (content.empty() || !engine::IsUtf8(content) || engine::Utf16Units(content) > kLongestChat)
        throw Refusal{Code::kBadRequest};
    PostTeamMessage(context, teamId, kChat, user, {{"chatContent", content}});
    return FeedReply(context, teamId);
}

Reply AskForLives(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const int wanted = context.in.Int32();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    if (wanted < 1 || wanted > kMostLivesAsked) throw Refusal{Code::kBadRequest};
    // sumProgress is the number of lives asked for, and curProgress collects the MD5 of each
    // giver. GiveLifeTo depends on both names and on curProgress starting as an array.
    PostTeamMessage(context, teamId, kHelp, user, {{"sumProgress", wanted}, {"curProgress", Json::array()}});
    return FeedReply(context, teamId);
}

/// One life for a team mate's request, from the player whose team it is.
Reply GiveLife(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string messageId = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    std::int64_t id = 0;
    // PackFeed sends ids as text, so they are parsed back here. A text that does not start with a
    // number, or a number beyond 64 bits, is answered like an id that does not exist.
    if (std::from_chars(messageId.data(), messageId.data() + messageId.size(), id).ec != std::errc())
        throw Refusal{Code::kNoSuchRecord};
    GiveLifeTo(context, user, teamId, id);
    return Reply(Code::kOk);
}

// Lists the members whose admin flag is set, longest-standing first. The leader appears only if
// flagged as well.
Reply PackAdmins(Context& context, std::string_view teamId) {
    std::vector<std::string> admins;
    for (Statement row =
             context.db.Query("SELECT user_id FROM members WHERE team_id = ? AND admin != 0 ORDER BY joined", {teamId});
         row.Step();)
        admins.push_back(Md5Hex(row.Text(0)));
    Reply reply(Code::kOk);
    Packer& list = reply.Add().Array(admins.size());
    for (const std::string& admin : admins) list.Text(admin);
    return reply;
}

// Serves both adding and removing. Only the leader may do either, and the target must be in the
// same team. Setting a flag that is already set changes nothing, and the reply carries the whole
// list as it stands after the update.
Reply SetAdmin(Context& context, bool admin) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    const std::string selected = context.in.Text();
    const UserRow user = RequireProjectUser(context, project, userId);
    const std::string teamId = RequireTeamOf(context, user);
    if (!Leads(context, teamId, user)) throw Refusal{Code::kNotAllowed};
    const UserRow target = RequireTeamMate(context, teamId, selected);
    context.db.Run("UPDATE members SET admin = ? WHERE user_id = ?", {std::int64_t{admin}, target.id});
    return PackAdmins(context, teamId);
}

Reply AddAdmin(Context& context) {
    return SetAdmin(context, true);
}

Reply RemoveAdmin(Context& context) {
    return SetAdmin(context, false);
}

}  // namespace

// Stores the sender's MD5 and nickname as they are now, so a later change of name leaves old
// messages alone. It needs only the user's row, not a membership, which lets LeaveTeamOf post
// after the member row is gone.
void PostTeamMessage(Context& context, std::string_view teamId, int category, const UserRow& sender,
                     const Json& content) {
    context.db.Run(
        "INSERT INTO team_messages(team_id, category, sender, nickname, content, created) VALUES(?, ?, ?, ?, ?, ?)",
        {teamId, std::int64_t{category}, Md5Hex(sender.id), NicknameOf(sender), RecordText(content), context.now});
}

// Makes every check before the first write, so a refusal leaves the request, the counters and the
// mailbox untouched.
void GiveLifeTo(Context& context, const UserRow& user, std::string_view teamId, std::int64_t id) {
    // Team and category are part of the condition: the id of a chat message, or of a request in
    // another team, counts as no record.
    Statement row =
        context.db.Query("SELECT sender, content FROM team_messages WHERE id = ? AND team_id = ? AND category = ?",
                         {id, teamId, std::int64_t{kHelp}});
    if (!row.Step()) throw Refusal{Code::kNoSuchRecord};
    const std::string askerMd5 = row.Text(0);
    Json content = ParseJson(row.Text(1));
    const std::string giverMd5 = Md5Hex(user.id);
    // The test for an object comes first because only an object can be asked for a key.
    if (!content.is_object() || !content["curProgress"].is_array()) throw Refusal{Code::kNoSuchRecord};
    // A reference into content: adding a giver changes the record that is written back below.
    Json& givers = content["curProgress"];
    // With 5 lives asked for, the fifth giver still finds 4 entries and is accepted, the sixth
    // finds 5 and is refused. A record without sumProgress counts as 0 and so as full.
    const bool full = static_cast<std::int64_t>(givers.size()) >= content.value("sumProgress", 0);
    if (askerMd5 == giverMd5 || full || std::ranges::find(givers, Json(giverMd5)) != givers.end())
        throw Refusal{Code::kNotAllowed};
    // The asker must still be in the team to be given anything.
    const UserRow asker = RequireTeamMate(context, teamId, askerMd5);
    givers.push_back(giverMd5);
    // The changed content also changes the feed's digest, so team mates who ask again receive the
    // new progress.
    context.db.Run("UPDATE team_messages SET content = ? WHERE id = ?", {RecordText(content), id});
    // The helps of a week start again from 0 on Monday.
    const std::int64_t week = WeekStart(context.now);
    // Both assignments see the row as it was before the update, so the CASE still compares the old
    // week. A count of 3 from this week becomes 4; one from an earlier week becomes 1.
    context.db.Run(
        "UPDATE members SET weekly_helps = CASE WHEN helps_week = ?1 THEN weekly_helps + 1 ELSE 1 END,"
        " helps_week = ?1 WHERE user_id = ?2",
        {week, user.id});
    // The team keeps its own count instead of summing its members, so helps given by someone who
    // leaves later stay in it.
    context.db.Run(
        "UPDATE teams SET week_helps = CASE WHEN helps_week = ?1 THEN week_helps + 1 ELSE 1 END,"
        " helps_week = ?1 WHERE id = ?2",
        {week, teamId});
    // The asker learns of the life through this mail; no user data is changed here.
    SendMail(context.db, asker.id, kLifeMailCategory,
             {{"title", "Life"},
              {"content", NicknameOf(user)},
              {"category", kLifeMailCategory},
              {"itemInfo", Json::object()},
              {"strategyInfo", {{"md5SenderId", giverMd5}, {"senderNickname", NicknameOf(user)}}}},
             context.now);
}

// Empty for a player without a team, which callers use as the test for membership.
std::optional<std::string> TeamOf(Database& db, std::string_view userId) {
    return db.Text("SELECT team_id FROM members WHERE user_id = ?", {userId});
}

void LeaveTeamOf(Context& context, const UserRow& user) {
    const std::optional<std::string> teamId = TeamOf(context.db, user.id);
    if (!teamId) return;
    // Must come before the search for an heir, which could otherwise pick the player who is
    // leaving.
    context.db.Run("DELETE FROM members WHERE user_id = ?", {user.id});
    // The longest-standing member inherits, with the user id deciding between equal times. Being
    // an admin gives no precedence.
    const std::optional<std::string> heir =
        context.db.Text("SELECT user_id FROM members WHERE team_id = ? ORDER BY joined, user_id LIMIT 1", {*teamId});
    // The last member has left, so the team goes too, and no message is posted as nobody remains
    // to read it.
    if (!heir) {
        context.db.Run("DELETE FROM teams WHERE id = ?", {*teamId});
        return;
    }
    // The condition on the leader makes this change nothing when an ordinary member leaves.
    context.db.Run("UPDATE teams SET leader = ? WHERE id = ? AND leader = ?", {*heir, *teamId, user.id});
    PostTeamMessage(context, *teamId, kLeave, user, Json::object());
}

// The version is part of the key. The four queries registered here are also listed by name in
// OnlyReads, so renaming one, or making it write, means changing that list as well.
void AddTeamOperations(OperationTable& table) {
    table.emplace("v1/createTeam", &Create);
    table.emplace("v1/editTeam", &Edit);
    table.emplace("v2/joinTeam", &JoinTeam);
    table.emplace("v1/leaveTeam", &Leave);
    table.emplace("v1/kickTeamMember", &Kick);
    table.emplace("v2/queryTeam", &Suggest);
    table.emplace("v2/queryTeamInfo", &QueryInfo);
    table.emplace("v2/searchTeam", &Search);
    table.emplace("v2/queryTeamMsg", &QueryMessages);
    table.emplace("v1/chatInTeam", &Chat);
    table.emplace("v2/applyHelpInTeam", &AskForLives);
    table.emplace("v1/givingLifeInTeam", &GiveLife);
    table.emplace("v1/addTeamAdmin", &AddAdmin);
    table.emplace("v1/removeTeamAdmin", &RemoveAdmin);
}

}  // namespace server
