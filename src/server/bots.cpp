#include "server/bots.h"

#include <openssl/evp.h>

#include "engine/net/backend_settings.h"
#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

constexpr int kBotsPerTeam = 6;
constexpr int kHeads = 12;
constexpr int kRaceCategory = 3;
constexpr std::string_view kSyllables[] = {"ka", "ri", "mo", "lu", "sa", "ne", "to", "vi", "ra", "po",
                                           "mi", "ze", "da", "fi", "no", "be", "ya", "el", "an", "or"};
constexpr std::string_view kCountries[] = {"DE", "FR", "US", "GB", "JP", "BR", "IT", "ES"};
constexpr std::string_view kTeamWords[] = {"Bees", "Owls", "Comets", "Berries", "Foxes", "Rockets", "Gems"};
constexpr std::string_view kChatLines[] = {"Hi team!", "Who needs lives?", "Level done, finally!", "Good luck all",
                                           "That hard level...", "Thanks for the life!"};
// How likely each thing is in one round, in percent.
constexpr int kWinChance = 25;
constexpr int kChatChance = 3;
constexpr int kAskChance = 3;
constexpr int kGiveChance = 15;
constexpr int kLivesAsked = 5;

std::string Base64(std::string_view text) {
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    encoded.resize(static_cast<std::size_t>(size));
    return encoded;
}

bool Chance(engine::Generator& random, int percent) {
    return random.Range(0, 100) < percent;
}

template <class T, std::size_t N>
const T& Pick(engine::Generator& random, const T (&items)[N]) {
    return items[random.Range(0, static_cast<int>(N))];
}

std::string BotName(engine::Generator& random) {
    std::string name;
    for (int syllables = random.Range(2, 4); syllables > 0; --syllables) name += Pick(random, kSyllables);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::vector<std::string> BotIds(Database& db) {
    std::vector<std::string> ids;
    for (Statement row = db.Query("SELECT id FROM users WHERE bot != 0 ORDER BY created, id"); row.Step();)
        ids.push_back(row.Text(0));
    return ids;
}

/// What a bot writes into a group of a competition when it joins.
Json BotGroupEntry(const UserRow& bot, int category, std::int64_t now) {
    if (category == kRaceCategory) return {{"HotAirBalloonLevel", 0}, {"HotAirBalloonDateTimeTicks", now}};
    return {{"id", nullptr}, {"name", UserDataText(bot, "UserNickName")}, {"crown", 0}};
}

}  // namespace

Bots::Bots(Backend& backend, int count, std::uint64_t seed) : backend(backend), count(count), random(seed) {
    backend.Transact([this](Context& context) { MakeMissing(context); });
}

void Bots::MakeMissing(Context& context) {
    const std::vector<std::string> existing = BotIds(context.db);
    for (int made = static_cast<int>(existing.size()); made < count; ++made) {
        UserRow bot{NewId(), Json::object(), 0, "bots"};
        const int level = random.Range(5, 160);
        bot.record = {{"projectId", context.backend.GetSettings().projectId},
                      {"userId", bot.id},
                      {"country", Pick(random, kCountries)},
                      {"userCategory", "None"},
                      {"registerTime", context.now},
                      {"userData",
                       {{"UserNickName", Base64(BotName(random))},
                        {"HeadName", fmt::format("head{}", random.Range(1, kHeads + 1))},
                        {"PlayerLevel", level},
                        {"PlayerStars", level * 2 + random.Range(0, level)}}}};
        context.db.Run("INSERT INTO users(id, md5, record, bot, created) VALUES(?, ?, '{}', 1, ?)",
                       {bot.id, Md5Hex(bot.id), context.now + made});
        // The first bots have social accounts that every local player counts among its friends.
        if (made < engine::backend::kBotSocialFriends) {
            const std::string social = fmt::format("{}{}", engine::backend::kBotSocialIdPrefix, made + 1);
            bot.record["uidData"] = {{"facebook", social}};
            context.db.Run("INSERT OR IGNORE INTO accounts(category, uid, user_id) VALUES('facebook', ?, ?)",
                           {social, bot.id});
        }
        StoreUser(context.db, bot);
        // Every sixth bot leads a team; the others after it join it.
        if (made % kBotsPerTeam == 0) {
            const std::string teamId = NewId();
            context.db.Run(
                "INSERT INTO teams(id, name, logo, description, max_members, min_level, status, leader, data, created)"
                " VALUES(?, ?, ?, '', 30, 0, 1, ?, '', ?)",
                {teamId, fmt::format("{} {}", BotName(random), Pick(random, kTeamWords)),
                 fmt::format("logo{}", random.Range(1, 9)), bot.id, context.now + made});
            context.db.Run("INSERT INTO members(user_id, team_id, joined) VALUES(?, ?, ?)", {bot.id, teamId, context.now});
        } else if (const std::optional<std::string> team = context.db.Text(
                       "SELECT t.id FROM teams t JOIN users u ON u.id = t.leader WHERE u.bot != 0"
                       " ORDER BY t.created DESC LIMIT 1");
                   team) {
            context.db.Run("INSERT INTO members(user_id, team_id, joined) VALUES(?, ?, ?)", {bot.id, *team, context.now});
        }
    }
}

void Bots::Play() {
    backend.Transact([this](Context& context) {
        for (const std::string& id : BotIds(context.db)) PlayOne(context, id);
    });
}

void Bots::PlayOne(Context& context, const std::string& botId) {
    std::optional<UserRow> bot = FindUser(context.db, botId);
    if (!bot) return;
    const std::optional<std::string> team = TeamOf(context.db, bot->id);
    if (Chance(random, kWinChance)) {
        Json& data = bot->record["userData"];
        data["PlayerLevel"] = UserDataNumber(*bot, "PlayerLevel") + 1;
        data["PlayerStars"] = UserDataNumber(*bot, "PlayerStars") + random.Range(1, 4);
        StoreUser(context.db, *bot);
        AddCompetitionPoints(context, *bot,
                             {{"RegimentalWarfareNum", random.Range(1, 4)}, {"RacingActivityDataNum", random.Range(1, 4)}});
        // One step further in every race and crown competition that runs now.
        std::vector<std::tuple<std::string, std::int64_t, std::string>> entries;
        for (Statement row = context.db.Query(
                 "SELECT g.id, g.category, m.data FROM group_members m JOIN player_groups g ON g.id = m.group_id"
                 " WHERE m.user_id = ?1 AND g.start <= ?2 AND g.end > ?2",
                 {bot->id, context.now});
             row.Step();)
            entries.emplace_back(row.Text(0), row.Int(1), row.Text(2));
        for (const auto& [groupId, category, text] : entries) {
            Json entry = Json::parse(text, nullptr, false);
            if (!entry.is_object()) continue;
            const char* counter = category == kRaceCategory ? "HotAirBalloonLevel" : "crown";
            entry[counter] = entry.value(counter, 0) + 1;
            context.db.Run("UPDATE group_members SET data = ? WHERE group_id = ? AND user_id = ?",
                           {RecordText(entry), groupId, bot->id});
        }
    }
    if (!team) return;
    if (Chance(random, kChatChance))
        PostTeamMessage(context, *team, kChat, *bot, {{"chatContent", Pick(random, kChatLines)}});
    if (Chance(random, kAskChance))
        PostTeamMessage(context, *team, kHelp, *bot, {{"sumProgress", kLivesAsked}, {"curProgress", Json::array()}});
    if (Chance(random, kGiveChance)) {
        // The newest request of a team mate that this bot has not given to yet.
        std::vector<std::int64_t> requests;
        for (Statement row = context.db.Query(
                 "SELECT id FROM team_messages WHERE team_id = ? AND category = ? AND sender != ? ORDER BY id DESC LIMIT 5",
                 {*team, std::int64_t{kHelp}, Md5Hex(bot->id)});
             row.Step();)
            requests.push_back(row.Int(0));
        for (const std::int64_t request : requests) {
            try {
                GiveLifeTo(context, *bot, *team, request);
                break;
            } catch (const Refusal&) {
                // Given already, or full: try the one before.
            }
        }
    }
}

void AddBotsToGroup(Context& context, std::string_view groupId, int category, int size) {
    // Which bots a group gets follows from its id, which is random: a fair draw that needs no generator.
    std::vector<std::string> chosen;
    for (Statement row = context.db.Query(
             "SELECT id FROM users WHERE bot != 0 AND id NOT IN (SELECT user_id FROM group_members WHERE group_id = ?1)"
             " ORDER BY md5 < ?3, md5 LIMIT MAX(0, ?2 - (SELECT COUNT(*) FROM group_members WHERE group_id = ?1))",
             {groupId, std::int64_t{size}, Md5Hex(groupId)});
         row.Step();)
        chosen.push_back(row.Text(0));
    for (const std::string& id : chosen) {
        const std::optional<UserRow> bot = FindUser(context.db, id);
        if (bot)
            context.db.Run("INSERT INTO group_members(group_id, user_id, data, joined) VALUES(?, ?, ?, ?)",
                           {groupId, bot->id, RecordText(BotGroupEntry(*bot, category, context.now)), context.now});
    }
}

}  // namespace server
