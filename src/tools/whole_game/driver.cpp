#include "tools/whole_game/driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/core/data_mgr.h"
#include "app/core/store/save_database.h"
#include "app/core/date_time.h"
#include "app/ui/ui_mgr.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "server/embedded.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/render/display.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tools {

using namespace core;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kMostFramesAtOnce = 1'000'000;
/// The class through which scripts steer the desktop's stand-ins for the phone's plug-ins.
constexpr std::string_view kDesktopScript = "DesktopScript";
/// Ten years, more than any event of the game spans.
constexpr int kLongestCalendarMove = 10 * 366 * 24 * 3600;

Json TextOf(const Node& node) {
    if (const Ref<engine::Text> text = node.GetComponent<engine::Text>()) return text->text;
    if (const Ref<engine::TextMesh> text = node.GetComponent<engine::TextMesh>()) return text->text;
    return nullptr;
}

/// Left, bottom, width and height in screen pixels; null for what is no widget.
Json RectOf(const Node& node) {
    if (!node.GetComponent<engine::RectTransform>() || !engine::Canvas::RootOf(node)) return nullptr;
    const engine::Rect rect = engine::Pointer::ScreenRect(node);
    return {std::lround(rect.min.x), std::lround(rect.min.y), std::lround(rect.Size().x), std::lround(rect.Size().y)};
}

void Describe(const Node& node, Json& nodes) {
    if (!node.ActiveInHierarchy()) return;
    nodes.push_back({{"path", node.Path()}, {"text", TextOf(node)}, {"rect", RectOf(node)}});
    for (const auto& child : node.Children()) Describe(*child, nodes);
}

/// The whole game's core, whose levels come from where the game reads them: the downloaded before the shipped.
Game::Watching WatchingTheGame() {
    return {.levels = [](const std::string& path) { return meta::levelflow::Neighbours().LoadLevel(path); }};
}

}  // namespace

/// One command line being carried out. Word 0 is the command's name.
struct Driver::Commands {
    Json Run() {
        static constexpr struct {
            std::string_view name;
            std::string_view usage;
            int leastArguments, mostArguments;
            Json (Commands::*run)();
        } kCommands[] = {
            {"level", "N|FILE [TIMES]", 1, 2, &Commands::Level},
            {"step", "N", 1, 1, &Commands::Step},
            {"settle", "", 0, 0, &Commands::Settle},
            {"swap", "H W H W", 4, 4, &Commands::Swap},
            {"tap", "H W", 2, 2, &Commands::Tap},
            {"click", "NODE/PATH", 1, 9, &Commands::Click},
            {"board", "", 0, 0, &Commands::Board},
            {"tree", "[NODE/PATH]", 0, 9, &Commands::Tree},
            {"shot", "FILE.png", 1, 9, &Commands::Shot},
            {"restart", "", 0, 0, &Commands::Restart},
            {"save", "KEY", 1, 1, &Commands::Save},
            {"clock", "+SECONDS|-SECONDS|ISO", 0, 1, &Commands::Clock},
            {"forms", "", 0, 0, &Commands::Forms},
            {"back", "", 0, 0, &Commands::Back},
            {"store", "approve|cancel|fail|sheet", 1, 1, &Commands::Store},
            {"advert", "watch|close|none|play", 1, 1, &Commands::Advert},
            {"social", "NAME|cancel|error|sheet", 1, 9, &Commands::Social},
            {"online", "on|off", 1, 1, &Commands::Online},
            {"disk", "full|free", 1, 1, &Commands::Disk},
            {"keys", "KEY...", 1, 9, &Commands::Keys},
            {"draw", "X Y [X Y]...", 2, 400, &Commands::Draw},
            {"type", "TEXT", 1, 9, &Commands::Type},
        };
        for (const auto& command : kCommands) {
            if (words.empty() || words[0] != command.name) continue;
            if (words.Count() <= command.leastArguments || words.Count() > command.mostArguments + 1)
                throw std::runtime_error(fmt::format("usage: {} {}", command.name, command.usage));
            return (this->*command.run)();
        }
        throw std::runtime_error(
            "unknown command; try level, step, settle, swap, tap, click, board, tree, shot, keys, draw, type or, with --game, restart, save, clock, forms, back, store, advert, social, online or disk");
    }

    int Number(int word, int least, int most) const {
        const std::string& text = words[word];
        int number = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        if (result.ec != std::errc() || *result.ptr || number < least || number > most)
            throw std::runtime_error(fmt::format("\"{}\" is not a number from {} to {}", text, least, most));
        return number;
    }

    Cell CellAt(int word) const { return {Number(word, 0, kRows - 1), Number(word + 1, 0, kColumns - 1)}; }

    /// All the arguments as one, since names may hold spaces.
    std::string Path() const {
        std::string path = words[1];
        for (int word = 2; word < words.Count(); ++word) path += " " + words[word];
        return path;
    }

    Json Level() {
        const int times = words.Count() > 2 ? Number(2, 0, std::numeric_limits<int>::max()) : 1;
        constexpr const char* kStates[] = {"OK", "LEVEL_DATA_ERROR", "RESOURCE_NOT_READY", "AREADY_SHOWING"};
        return {{"state", kStates[static_cast<int>(game.Show(LevelChoice::Parse(words[1]), times))]}};
    }

    Json Step() {
        Game::Step(Number(1, 0, kMostFramesAtOnce));
        return Json::object();
    }

    Json Settle() {
        const Game::Settling settling = game.Settle();
        return {{"settled", settling.settled}, {"frames", settling.frames}};
    }

    Json Swap() {
        game.Swap(CellAt(1), CellAt(3));
        return Json::object();
    }

    Json Tap() {
        game.Tap(CellAt(1));
        return Json::object();
    }

    Json Click() {
        Game::Click(Path());
        return Json::object();
    }

    /// Presses the keys together, as a chord, and lets them go: "ctrl", "escape", "enter", "tab", "backspace" or one
    /// character.
    Json Keys() {
        List<engine::Key> keys;
        for (int word = 1; word < words.Count(); ++word) {
            static constexpr std::pair<std::string_view, engine::Key> kNamed[] = {
                {"ctrl", engine::Key::LeftCtrl}, {"escape", engine::Key::Escape},       {"enter", engine::Key::Enter},
                {"tab", engine::Key::Tab},       {"backspace", engine::Key::Backspace}};
            const std::string& name = words[word];
            const auto named = std::ranges::find(kNamed, name, &std::pair<std::string_view, engine::Key>::first);
            if (named != std::end(kNamed)) {
                keys.push_back(named->second);
            } else if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
                keys.push_back(engine::Key{std::tolower(static_cast<unsigned char>(name[0]))});
            } else {
                throw std::runtime_error(
                    fmt::format("\"{}\" is no key: ctrl, escape, enter, tab, backspace or one character", name));
            }
        }
        for (const engine::Key key : keys) engine::Input::PressKey(key);
        Game::Step(2);
        for (const engine::Key key : keys) engine::Input::ReleaseKey(key);
        Game::Step(2);
        return Json::object();
    }

    /// Types the text into the field that is being edited.
    Json Type() {
        engine::Input::Type(Path());
        Game::Step(2);
        return Json::object();
    }

    /// The mouse pressed at the first point, moved through the others, a tenth of a second at each, and let go at the
    /// last. Points are screen pixels from the bottom left.
    Json Draw() {
        if (words.Count() % 2 == 0) throw std::runtime_error("usage: draw X Y [X Y]...");
        constexpr int kFramesEach = 6;
        constexpr int kMostPixels = 100'000;
        List<engine::Vec2> points;
        for (int word = 1; word < words.Count(); word += 2)
            points.push_back({Number(word, -kMostPixels, kMostPixels), Number(word + 1, -kMostPixels, kMostPixels)});
        engine::Input::Press(points.front());
        Game::Step(1);
        for (const engine::Vec2 point : points) {
            engine::Input::Move(point);
            Game::Step(kFramesEach);
        }
        engine::Input::Release(points.back());
        Game::Step(2);
        return Json::object();
    }

    Json Board() {
        Json targets = Json::object();
        for (const auto& [type, left] : game.Targets()) targets[std::to_string(static_cast<int>(type))] = left;
        Json pieces = Json::array();
        for (const PieceState& piece : game.Pieces())
            pieces.push_back(
                {{"h", piece.h}, {"w", piece.w}, {"layer", piece.layer}, {"type", piece.type}, {"life", piece.life}});
        return {{"moves", game.Moves()},
                {"score", game.Score()},
                {"won", game.Won()},
                {"lost", game.Lost()},
                {"errors", Log::ErrorCount() - driver.errorsBefore},
                {"targets", targets},
                {"pieces", pieces}};
    }

    Json Tree() {
        Json nodes = Json::array();
        if (words.Count() == 1) {
            for (const auto& root : World::Roots()) Describe(*root, nodes);
        } else if (const Ref<Node> top = Node::FindInScene(Path())) {
            Describe(*top, nodes);
        } else {
            throw std::runtime_error("there is no active node at " + Path());
        }
        return {{"nodes", nodes}};
    }

    GameSession& Session() const {
        if (!driver.session) throw std::runtime_error("only the whole game restarts: drive --game");
        return *driver.session;
    }

    Json Restart() {
        // The old world's display goes with it.
        driver.display.reset();
        Session().Restart();
        driver.game = std::make_unique<Game>(WatchingTheGame());
        return Json::object();
    }

    /// The shown forms, the top one first.
    Json Forms() {
        Session();
        const engine::Ref<app::UIMgr> manager = app::UIMgr::GetInstance();
        std::vector<std::pair<int, std::string>> shown;
        for (const std::string& name : manager->CurrentShowUIFormNames()) {
            const engine::Ref<app::BaseUIForm> form = manager->GetCurrentShowUIForm(name);
            shown.emplace_back(form ? form->SortingOrder() : 0, name);
        }
        // The later of two forms on the same order lies on top, as the back key sees it.
        std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        Json names = Json::array();
        for (auto it = shown.begin(); it != shown.end();) {
            auto tie = std::find_if(it, shown.end(), [&](const auto& form) { return form.first != it->first; });
            for (auto later = tie; later != it;) names.push_back((--later)->second);
            it = tie;
        }
        return {{"forms", names}};
    }

    /// The phone's back key, which the desktop's Escape stands for.
    Json Back() {
        Session();
        engine::Input::PressKey(engine::Key::Escape);
        Game::Step(2);
        return Forms();
    }

    /// How the desktop's store and advert stand-ins answer from now on; a sheet or an advert on screen is answered at
    /// once. The frames that follow deliver the answer.
    Json Store() { return StandIn("store"); }
    Json Advert() { return StandIn("advert"); }
    Json Social() { return StandIn("social"); }

    Json StandIn(std::string_view command) {
        Session();
        const std::string refused = engine::Native::Call(kDesktopScript, command, {Path()}).value_or("no stand-in");
        if (!refused.empty()) throw std::runtime_error(refused);
        Game::Step(2);
        return Forms();
    }

    /// Moves the calendar of the game and its backend by whole seconds, or puts it at a moment; answers where both
    /// stand.
    Json Clock() {
        GameSession& session = Session();
        if (words.Count() == 2) {
            const std::string& to = words[1];
            if (to[0] == '+' || to[0] == '-') {
                // `from_chars` takes no plus sign.
                if (to[0] == '+') words[1].erase(0, 1);
                const int seconds = Number(1, -kLongestCalendarMove, kLongestCalendarMove);
                session.SetUnixMilliseconds(engine::Time::UnixMilliseconds() + std::int64_t{seconds} * 1000);
            } else if (const auto moment = app::DateTime::Parse(to)) {
                session.SetUnixMilliseconds(moment->UnixMilliseconds());
            } else {
                throw std::runtime_error(fmt::format("\"{}\" is neither +SECONDS nor an ISO 8601 moment", to));
            }
        }
        return {{"calendar", app::DateTime::FromUnixMilliseconds(engine::Time::UnixMilliseconds()).ToIso()},
                {"server", app::DateTime::FromUnixMilliseconds(session.Backend().Now()).ToIso()}};
    }

    /// Takes the network away from the game, or gives it back: the backend stops listening and the device reports no
    /// network, or both come back. The backend's records stay.
    Json Online() {
        GameSession& session = Session();
        if (words[1] != "on" && words[1] != "off") throw std::runtime_error("usage: online on|off");
        session.SetOnline(words[1] == "on");
        return {{"online", session.IsOnline()}};
    }

    /// Fills the disk under the save file, or frees it: from now on every write to the save file fails as on a full
    /// disk, or none does. Answers whether the saves are held in memory.
    Json Disk() {
        Session();
        if (words[1] != "full" && words[1] != "free") throw std::runtime_error("usage: disk full|free");
        app::store::SaveDatabase::LimitDisk(words[1] == "full" ? std::optional<std::int64_t>(0) : std::nullopt);
        return {{"disk", words[1]}, {"inMemory", app::store::Database().HoldsInMemory()}};
    }

    /// The current user's stored value of a key, as JSON; null when the store has none.
    Json Save() {
        Session();
        const std::optional<Json> stored = app::DataMgr::ReadJson(words[1], {});
        return {{"value", stored ? *stored : Json(nullptr)}};
    }

    Json Shot() {
        if (!driver.display) driver.display = engine::Display::OpenOffScreen();
        driver.display->SavePng(Path());
        return Json::object();
    }

    Driver& driver;
    Game& game;
    List<std::string> words;
};

Driver::Driver() : game(std::make_unique<Game>()), errorsBefore(Log::ErrorCount()) {}

Driver::Driver(GameOptions options)
    : session(std::make_unique<GameSession>(std::move(options))),
      game(std::make_unique<Game>(WatchingTheGame())),
      errorsBefore(Log::ErrorCount()) {}

Driver::~Driver() = default;

std::string Driver::Execute(const std::string& line) {
    std::istringstream words(line);
    Json answer;
    try {
        answer = Commands{*this, *game, List<std::string>(std::istream_iterator<std::string>(words), {})}.Run();
    } catch (const std::bad_alloc&) {
        // No command can go on without memory: the tool says so once and ends.
        throw;
    } catch (const std::exception& error) {
        answer = {{"error", error.what()}};
    }
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tools
