#include "server/bots.h"

#include <openssl/evp.h>

#include <array>

#include "engine/net/backend_settings.h"
#include "server/codes.h"
#include "server/operations/operations.h"

namespace server {
namespace {

constexpr int kBotsPerTeam = 6;
/// The avatars that the game draws: "head1" to "head8".
constexpr int kHeads = 8;
constexpr int kRaceCategory = 3;
constexpr std::string_view kSyllables[] = {"ka", "ri", "mo", "lu", "sa", "ne", "to", "vi", "ra", "po",
                                           "mi", "ze", "da", "fi", "no", "be", "ya", "el", "an", "or"};
constexpr std::string_view kCountries[] = {"DE", "FR", "US", "GB", "JP", "BR", "IT", "ES"};
constexpr std::string_view kTeamWords[] = {"Bees", "Owls", "Comets", "Berries", "Foxes", "Rockets", "Gems"};
/// The team logos that the game draws, "Item1" to "Item104".
constexpr int kTeamLogos = 104;

/// What bots say in their team's chat, in each language of the game.
struct ChatLanguage {
    std::string_view language;
    std::array<std::string_view, 8> lines;
    /// For a player who has just joined.
    std::string_view welcome;
};
constexpr ChatLanguage kChatLanguages[] = {
    {"en", {"Hi team!", "Who needs lives? Just ask.", "Finally beat that level!", "Good luck everyone!",
            "That hard level is driving me crazy...", "Thanks for the life!", "Out of moves again, ugh",
            "Let's win the team battle this week!"}, "Welcome to the team!"},
    {"de", {"Hallo Team!", "Wer braucht Leben? Einfach fragen.", "Endlich das Level geschafft!", "Viel Glück euch allen!",
            "Dieses schwere Level macht mich fertig ...", "Danke für das Leben!", "Schon wieder keine Züge mehr, menno",
            "Holen wir uns diese Woche den Teamkampf!"}, "Willkommen im Team!"},
    {"fr", {"Salut l'équipe !", "Qui a besoin de vies ? Demandez !", "Enfin réussi ce niveau !", "Bonne chance à tous !",
            "Ce niveau difficile me rend fou...", "Merci pour la vie !", "Encore à court de coups, pff",
            "On gagne la bataille d'équipe cette semaine !"}, "Bienvenue dans l'équipe !"},
    {"es", {"¡Hola, equipo!", "¿Quién necesita vidas? Pedid sin miedo.", "¡Por fin pasé ese nivel!",
            "¡Suerte a todos!", "Ese nivel difícil me está volviendo loco...", "¡Gracias por la vida!",
            "Otra vez sin movimientos, uf", "¡A ganar la batalla de equipos esta semana!"}, "¡Bienvenido al equipo!"},
    {"it", {"Ciao squadra!", "Chi ha bisogno di vite? Chiedete pure.", "Finalmente ho passato quel livello!",
            "In bocca al lupo a tutti!", "Quel livello difficile mi fa impazzire...", "Grazie per la vita!",
            "Di nuovo senza mosse, uffa", "Vinciamo la battaglia a squadre questa settimana!"}, "Benvenuto in squadra!"},
    {"pt", {"Oi, equipe!", "Quem precisa de vidas? É só pedir.", "Finalmente passei daquela fase!", "Boa sorte, pessoal!",
            "Essa fase difícil está me deixando louco...", "Valeu pela vida!", "Fiquei sem jogadas de novo, aff",
            "Vamos vencer a batalha de equipes esta semana!"}, "Bem-vindo à equipe!"},
    {"ru", {"Всем привет!", "Кому нужны жизни? Просите.", "Наконец-то прошёл этот уровень!", "Всем удачи!",
            "Этот сложный уровень меня доконает...", "Спасибо за жизнь!", "Опять ходы кончились, эх",
            "Давайте выиграем командную битву на этой неделе!"}, "Добро пожаловать в команду!"},
    {"ja", {"みなさん、こんにちは！", "ライフが必要な人いる？気軽にどうぞ。", "やっとあのレベルをクリアした！",
            "みんな頑張ろう！", "あの難しいレベル、ほんとに手ごわい…", "ライフありがとう！", "また手数が足りなかった…",
            "今週のチームバトル、勝とうね！"}, "チームへようこそ！"},
    {"ko", {"팀원 여러분 안녕하세요!", "생명 필요한 분? 편하게 요청하세요.", "드디어 그 레벨 깼어요!", "다들 화이팅!",
            "그 어려운 레벨 때문에 미치겠어요...", "생명 고마워요!", "또 이동 횟수가 모자랐어요, 아휴",
            "이번 주 팀 배틀 꼭 이겨요!"}, "팀에 오신 걸 환영해요!"},
    {"zh-CN", {"大家好！", "谁需要生命？尽管说。", "终于过了那一关！", "大家加油！", "那个困难关卡太难了……",
               "谢谢你送的生命！", "又差一步就过了，唉", "这周团队战一起拿下！"}, "欢迎加入团队！"},
    {"zh-TW", {"大家好！", "誰需要生命？儘管說。", "終於過了那一關！", "大家加油！", "那個困難關卡太難了……",
               "謝謝你送的生命！", "又差一步就過了，唉", "這週團隊戰一起拿下！"}, "歡迎加入團隊！"},
};

/// The language of a country's players; the server keeps no player's language, only the country of its sign-up.
std::string_view LanguageOfCountry(std::string_view country) {
    static constexpr std::pair<std::string_view, std::string_view> kSpoken[] = {
        {"DE", "de"}, {"AT", "de"}, {"CH", "de"}, {"LI", "de"}, {"FR", "fr"}, {"BE", "fr"}, {"LU", "fr"},
        {"MC", "fr"}, {"ES", "es"}, {"MX", "es"}, {"AR", "es"}, {"CO", "es"}, {"CL", "es"}, {"PE", "es"},
        {"VE", "es"}, {"IT", "it"}, {"SM", "it"}, {"BR", "pt"}, {"PT", "pt"}, {"AO", "pt"}, {"MZ", "pt"},
        {"RU", "ru"}, {"BY", "ru"}, {"KZ", "ru"}, {"KG", "ru"}, {"JP", "ja"}, {"KR", "ko"}, {"CN", "zh-CN"},
        {"SG", "zh-CN"}, {"TW", "zh-TW"}, {"HK", "zh-TW"}, {"MO", "zh-TW"}};
    for (const auto& [code, language] : kSpoken)
        if (code == country) return language;
    return "en";
}

/// The lines in the language of the team's newest player, or of the bot's own country in a team of bots.
const ChatLanguage& ChatLanguageOf(Database& db, std::string_view teamId, const UserRow& bot) {
    const std::string country =
        db.Text("SELECT u.country FROM members m JOIN users u ON u.id = m.user_id WHERE m.team_id = ? AND u.bot = 0"
                " ORDER BY m.joined DESC, m.user_id LIMIT 1",
                {teamId})
            .value_or(bot.record.value("country", std::string()));
    const std::string_view language = LanguageOfCountry(country);
    for (const ChatLanguage& lines : kChatLanguages)
        if (lines.language == language) return lines;
    return kChatLanguages[0];
}
// How likely each thing is in one round, in percent.
/// A bot wins a level about every three minutes of play, as a player does between two levels; faster, a team of bots
/// would fill a week's race and battle in minutes, and nothing the player did would count.
constexpr int kWinChance = 3;
/// Of a bot's wins, the share that are new levels and bring a crown.
constexpr int kCrownChance = 90;
constexpr int kChatChance = 3;
constexpr int kWelcomeChance = 30;
constexpr int kAskChance = 3;
constexpr int kGiveChance = 15;
constexpr int kLivesAsked = 5;
/// A racer of the balloon race wins a new level in a round this often, and loses one, back to the ground, this often:
/// about a level every two minutes, with a fall every few wins, as a player between two levels.
constexpr int kRaceWinChance = 4;
constexpr int kRaceFallChance = 2;
/// The game's dates are 64-bit counts of 100 ns from year 1.
constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
constexpr std::int64_t kTicksPerMillisecond = 10'000;

/// A racer's count and when it changed, as the game reads a member of its race.
Json RaceProgress(int level, std::int64_t now) {
    return {{"HotAirBalloonLevel", level}, {"HotAirBalloonDateTimeTicks", kTicksAtUnixEpoch + now * kTicksPerMillisecond}};
}

std::string Base64(std::string_view text) {
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    encoded.resize(static_cast<std::size_t>(size));
    return encoded;
}

/// The text of a Base64 text; the text itself when it is not Base64.
std::string Base64Decoded(std::string_view text) {
    std::string decoded(3 * (text.size() / 4) + 3, '\0');
    const int size = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size < 0 || text.size() % 4 != 0) return std::string(text);
    std::size_t length = static_cast<std::size_t>(size);
    // The decoder counts the padding as bytes of nothing.
    for (std::size_t pad = text.size(); pad > 0 && text[pad - 1] == '=' && length > 0; --pad) --length;
    decoded.resize(length);
    return decoded;
}

bool Chance(engine::Generator& random, int percent) {
    return random.Range(0, 100) < percent;
}

template <class T, std::size_t N>
const T& Pick(engine::Generator& random, const T (&items)[N]) {
    return items[random.Range(0, static_cast<int>(N))];
}

template <class T, std::size_t N>
const T& Pick(engine::Generator& random, const std::array<T, N>& items) {
    return items[random.Range(0, static_cast<int>(N))];
}

}  // namespace

std::string BotName(engine::Generator& random) {
    std::string name;
    for (int syllables = random.Range(2, 4); syllables > 0; --syllables) name += Pick(random, kSyllables);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // "no" and "ne" alone spell the word that a ranking shows where a name is missing; the last syllable gives way
    // to another, without a draw, so that every other name comes out as before.
    if (name == "None") name = "Nona";
    return name;
}

namespace {

std::vector<std::string> BotIds(Database& db) {
    std::vector<std::string> ids;
    for (Statement row = db.Query("SELECT id FROM users WHERE bot != 0 ORDER BY created, id"); row.Step();)
        ids.push_back(row.Text(0));
    return ids;
}

/// What a bot writes into a group of a competition when it joins.
Json BotGroupEntry(const UserRow& bot, int category, std::int64_t now) {
    if (category == kRaceCategory) return RaceProgress(0, now);
    // The crown contest shows its members' names as they stand, where the other groups keep them in Base64.
    return {{"id", nullptr}, {"name", Base64Decoded(UserDataText(bot, "UserNickName"))}, {"crown", 0}};
}

}  // namespace

Bots::Bots(Backend& backend, int count, std::uint64_t seed) : backend(backend), count(count), random(seed) {
    backend.Transact([this](Context& context) { MakeMissing(context); });
}

void Bots::MakeMissing(Context& context) {
    const std::vector<std::string> existing = BotIds(context.db);
    for (int made = static_cast<int>(existing.size()); made < count; ++made) {
        UserRow bot{NewId(), Json::object(), 0, "bots"};
        const int level = random.Range(5, engine::backend::kLevelsShipped);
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
                 fmt::format("Item{}", random.Range(1, kTeamLogos + 1)), bot.id, context.now + made});
            context.db.Run("INSERT INTO members(user_id, team_id, joined) VALUES(?, ?, ?)", {bot.id, teamId, context.now});
        } else if (const std::optional<std::string> team = context.db.Text(
                       "SELECT t.id FROM teams t JOIN users u ON u.id = t.leader WHERE u.bot != 0"
                       " ORDER BY t.created DESC LIMIT 1");
                   team) {
            context.db.Run("INSERT INTO members(user_id, team_id, joined) VALUES(?, ?, ?)", {bot.id, *team, context.now});
        }
        // As a player's game does, the bot's user data names its team, which its leaderboard row shows.
        if (const std::optional<std::string> team = TeamOf(context.db, bot.id)) {
            Json& data = bot.record["userData"];
            data["TeamId"] = *team;
            data["TeamName"] = context.db.Text("SELECT name FROM teams WHERE id = ?", {*team}).value_or("");
            StoreUser(context.db, bot);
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
    PlayRaces(context, bot->id);
    if (Chance(random, kWinChance)) {
        Json& data = bot->record["userData"];
        // At the last level a bot plays it again, as a player would: no new level, and no more than three stars each.
        const std::int64_t level = UserDataNumber(*bot, "PlayerLevel");
        const bool newLevel = level < engine::backend::kLevelsShipped;
        data["PlayerLevel"] = newLevel ? level + 1 : level;
        data["PlayerStars"] = std::min<std::int64_t>(UserDataNumber(*bot, "PlayerStars") + random.Range(1, 4),
                                                     3 * std::int64_t{engine::backend::kLevelsShipped});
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
            // The balloon races go at their own pace.
            if (category == kRaceCategory) continue;
            Json entry = ParseJson(text);
            if (!entry.is_object()) continue;
            if (!newLevel || !Chance(random, kCrownChance)) continue;
            const char* counter = "crown";
            entry[counter] = entry.value(counter, 0) + 1;
            context.db.Run("UPDATE group_members SET data = ? WHERE group_id = ? AND user_id = ?",
                           {RecordText(entry), groupId, bot->id});
        }
    }
    if (!team) return;
    // A player's join is the newest message: one of the team greets them.
    const bool playerJoined =
        context.db
            .Int("SELECT 1 FROM team_messages m JOIN users u ON u.md5 = m.sender WHERE m.team_id = ? AND u.bot = 0"
                 " AND m.category = ? AND m.id = (SELECT MAX(id) FROM team_messages WHERE team_id = m.team_id)",
                 {*team, std::int64_t{kJoin}})
            .has_value();
    if (playerJoined && Chance(random, kWelcomeChance))
        PostTeamMessage(context, *team, kChat, *bot, {{"chatContent", ChatLanguageOf(context.db, *team, *bot).welcome}});
    if (Chance(random, kChatChance))
        PostTeamMessage(context, *team, kChat, *bot,
                        {{"chatContent", Pick(random, ChatLanguageOf(context.db, *team, *bot).lines)}});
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

void Bots::PlayRaces(Context& context, const std::string& botId) {
    std::vector<std::pair<std::string, std::string>> races;
    for (Statement row = context.db.Query(
             "SELECT g.id, m.data FROM group_members m JOIN player_groups g ON g.id = m.group_id"
             " WHERE m.user_id = ?1 AND g.category = ?2 AND g.start <= ?3 AND g.end > ?3",
             {botId, std::int64_t{kRaceCategory}, context.now});
         row.Step();)
        races.emplace_back(row.Text(0), row.Text(1));
    // A bot plays one level at a time: the same win or loss shows in every race it stands in.
    if (races.empty()) return;
    const int draw = random.Range(0, 100);
    if (draw >= kRaceWinChance + kRaceFallChance) return;
    const bool won = draw < kRaceWinChance;
    for (const auto& [groupId, text] : races) {
        Json entry = ParseJson(text);
        if (!entry.is_object()) continue;
        const int level = won ? entry.value("HotAirBalloonLevel", 0) + 1 : 0;
        const Json progress = RaceProgress(level, context.now);
        for (const auto& [key, value] : progress.items()) entry[key] = value;
        entry.erase("HotAirBalloonDateTime");
        context.db.Run("UPDATE group_members SET data = ? WHERE group_id = ? AND user_id = ?",
                       {RecordText(entry), groupId, botId});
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
