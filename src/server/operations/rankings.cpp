// Leaderboards, from the players' own records, and the hall of fame.

#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

// Builds the leaderboards from the users and teams tables and packs them as a map from category to
// rows. PackLeaderboards drives this: the friends board is made anew for the player who asks,
// while the other four are packed once, kept in the backend's ranking cache and copied into later
// replies as raw bytes. Player boards pass through Players or Friends into PlayerRow values and
// then PackPlayers; team boards come straight from PackTeams. QueryTop wraps the map with the
// refresh interval and the server's time.
enum Category { kGlobal = 1, kLocal = 2, kFriends = 3, kTeams = 4, kLocalTeams = 5 };
constexpr int kRowsShown = 100;
/// What a player's row shows of its record: never its id, its accounts or its friends.
constexpr std::string_view kShownMembers[] = {"PassCheckVip", "PlayerStars", "PlayerLevel", "UserNickName",
                                              "HeadName",     "TeamId",      "TeamName",    "UserPictureUri"};

// The md5 is taken from the user id and stands for it in the reply. The record is the JSON text of
// TopData, and the team is the team's id, empty for a player without one.
struct PlayerRow {
    std::string md5;
    std::string record;
    std::string team;
};

// Null members are left out rather than sent as null, so two rows may carry different sets of
// members.
Json TopData(const UserRow& user) {
    Json data = Json::object();
    for (const std::string_view member : kShownMembers) {
        const Json& value = UserDataMember(user, member);
        if (!value.is_null()) data[std::string(member)] = value;
    }
    return data;
}

// The order of the rows is the order of the query, so the caller's ORDER BY decides the ranking.
std::vector<PlayerRow> Players(Context& context, Statement rows) {
    // All ids are read before the lookups below start queries of their own.
    std::vector<std::string> ids;
    while (rows.Step()) ids.push_back(rows.Text(0));
    std::vector<PlayerRow> players;
    for (const std::string& id : ids) {
        const std::optional<UserRow> user = FindUser(context.db, id);
        if (user) players.push_back({Md5Hex(id), RecordText(TopData(*user)), TeamOf(context.db, id).value_or("")});
    }
    return players;
}

/// The friends that the player's record names by their social account, and the player.
std::vector<PlayerRow> Friends(Context& context, const UserRow& user) {
    // The player comes first and counts towards kRowsShown, so at most 99 friends join it. Being
    // in the list already, it is not added twice if its own account is among its friends.
    std::vector<std::string> ids{user.id};
    const Json& friends = UserDataMember(user, "FacebookFriends");
    if (friends.is_array())
        for (const Json& uid : friends)
            if (uid.is_string())
                if (const std::optional<std::string> id =
                        context.db.Text("SELECT user_id FROM accounts WHERE category = 'facebook' AND uid = ?",
                                        {uid.get<std::string>()});
                    id && std::ranges::find(ids, *id) == ids.end() && ids.size() < kRowsShown)
                    ids.push_back(*id);
    // The stars come from each player's record here, whereas the cached player boards sort by the
    // stars column.
    std::vector<std::pair<std::int64_t, PlayerRow>> ranked;
    for (const std::string& id : ids)
        if (const std::optional<UserRow> member = FindUser(context.db, id))
            ranked.emplace_back(
                UserDataNumber(*member, "PlayerStars"),
                PlayerRow{Md5Hex(id), RecordText(TopData(*member)), TeamOf(context.db, id).value_or("")});
    // The sort compares stars only and is stable, so the player stays ahead of friends with as
    // many. With the player at 50 and friends at 70 and 50, the order is the friend with 70, the
    // player, the other friend.
    std::ranges::stable_sort(ranked, std::greater{}, &std::pair<std::int64_t, PlayerRow>::first);
    std::vector<PlayerRow> players;
    for (auto& [stars, row] : ranked) players.push_back(std::move(row));
    return players;
}

void PackPlayers(Context& context, Packer& pack, const std::vector<PlayerRow>& players) {
    pack.Array(players.size());
    for (const PlayerRow& row : players) {
        // The name is looked up in the teams table; the TeamName inside the record text goes out
        // as the record has it and may differ.
        const std::optional<std::string> teamName =
            row.team.empty() ? std::nullopt : context.db.Text("SELECT name FROM teams WHERE id = ?", {row.team});
        pack.Array(4).Text(row.md5).Text(teamName.value_or("")).Text(row.team).Text(row.record);
    }
}

// A team belongs to its leader's country, and the stars of members from elsewhere still count. The
// inner joins leave out a team without members. Teams with equal scores are ordered by age, oldest
// first.
void PackTeams(Context& context, Packer& pack, std::string_view country) {
    struct TeamRow {
        std::string id, name, logo;
        std::int64_t count, max, score;
    };
    std::vector<TeamRow> teams;
    for (Statement row = context.db.Query(
             // Each member's stars within 32 bits, as they are written, so that a damaged row cannot overflow the sum.
             "SELECT t.id, t.name, t.logo, COUNT(m.user_id), t.max_members,"
             " COALESCE(SUM(MIN(MAX(u.stars, -2147483648), 2147483647)), 0) AS score"
             " FROM teams t JOIN members m ON m.team_id = t.id JOIN users u ON u.id = m.user_id"
             " WHERE ?1 = '' OR t.leader IN (SELECT id FROM users WHERE country = ?1)"
             " GROUP BY t.id ORDER BY score DESC, t.created LIMIT ?2",
             {country, std::int64_t{kRowsShown}});
         row.Step();)
        teams.push_back({row.Text(0), row.Text(1), row.Text(2), row.Int(3), row.Int(4), row.Int(5)});
    pack.Array(teams.size());
    for (const TeamRow& team : teams) {
        pack.Array(6).Text(team.id).Text(team.name).Text(team.logo).Int32(static_cast<std::int32_t>(team.count));
        pack.Int32(static_cast<std::int32_t>(team.max)).Int32(static_cast<std::int32_t>(team.score));
    }
}

Reply QueryTop(Context& context) {
    const std::string project = context.in.Text();
    const std::string userId = context.in.Text();
    context.in.Int32();  // the platform
    const std::vector<std::int32_t> categories = context.in.Int32s();
    // The check runs after all arguments are read, and it yields the user whose country and
    // friends shape the boards.
    const UserRow user = RequireProjectUser(context, project, userId);
    Reply reply(Code::kOk);
    reply.Add().Int32(kRefreshSeconds);
    PackLeaderboards(context, reply.Add(), user, categories);
    reply.Add().Int64(context.now);
    return reply;
}

/// No hall of fame is kept: the list is empty.
Reply QueryFame(Context& context) {
    const std::string project = context.in.Text();
    context.in.Int32();  // the platform
    RequireProject(context, project);
    Reply reply(Code::kOk);
    reply.Add().Map(0);
    return reply;
}

}  // namespace

void PackLeaderboards(Context& context, Packer& pack, const UserRow& user, const std::vector<std::int32_t>& asked) {
    // Unknown and repeated categories are dropped before the map header is written, as its size
    // must equal the pairs that follow. Asking for 1, 1, 9, 3 leaves 1 and 3, and a map of two.
    std::vector<std::int32_t> categories;
    for (const std::int32_t category : asked)
        if (category >= kGlobal && category <= kLocalTeams &&
            std::ranges::find(categories, category) == categories.end())
            categories.push_back(category);
    const std::string country = user.record.value("country", std::string());
    pack.Map(categories.size());
    for (const std::int32_t category : categories) {
        pack.Int32(category);
        // This board differs from player to player, so it bypasses the cache, whose keys name no
        // player.
        if (category == kFriends) {
            PackPlayers(context, pack, Friends(context, user));
            continue;
        }
        // The other boards are the same for every player of a country, and reused for a moment.
        const std::string key =
            fmt::format("{}/{}", category, category == kGlobal || category == kTeams ? "" : country);
        // A local board's key carries the country, so players of "FR" share "2/FR" and never see
        // another country's copy.
        std::optional<std::string> packed = context.backend.CachedRanking(key);
        if (!packed) {
            // The board gets a packer of its own so that its bytes can be cached apart from the
            // reply around them.
            Packer board;
            // The filter above admits only known categories, and friends are handled already, so
            // the four cases suffice. A new category needs a case here, or its key would be
            // followed by no value.
            switch (category) {
                case kGlobal:
                    PackPlayers(context, board,
                                Players(context, context.db.Query("SELECT id FROM users ORDER BY stars DESC,"
                                                                  " level DESC, created LIMIT ?",
                                                                  {std::int64_t{kRowsShown}})));
                    break;
                case kLocal:
                    PackPlayers(context, board,
                                Players(context, context.db.Query("SELECT id FROM users WHERE country = ? ORDER BY"
                                                                  " stars DESC, level DESC, created LIMIT ?",
                                                                  {country, std::int64_t{kRowsShown}})));
                    break;
                case kTeams: PackTeams(context, board, ""); break;
                // An empty country would switch off the filter in PackTeams and show every team,
                // so a dash is passed in its place.
                case kLocalTeams: PackTeams(context, board, country.empty() ? std::string_view("-") : country); break;
            }
            // The bytes are copied into a string because the board ends with this block, while
            // they are still needed below.
            packed = std::string(board.Bytes());
            context.backend.CacheRanking(key, *packed);
        }
        // The bytes must hold exactly one packed value, since the map expects one after each key.
        pack.Raw(*packed);
    }
}

void AddRankingOperations(OperationTable& table) {
    table.emplace("v4/queryTopInfo", &QueryTop);
    table.emplace("v1/queryFameInfo", &QueryFame);
}

}  // namespace server
