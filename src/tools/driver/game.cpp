/*
 * Loads levels into the core, plays them with simulated touches and reads the board back. A
 * LevelChoice supplies a level's text through the core's loading hook, and Game::Show offers it
 * just before asking the core for that number. Gestures turn cells or widgets into screen points,
 * queue the input and step the world until it is consumed; Settle then runs the frames in which
 * the board reacts. A hosting Game learns of wins and losses from callbacks, while a watching one
 * asks the manager.
 */
#include "tools/driver/game.h"

#include <memory>
#include <sstream>
#include <stdexcept>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "engine/host/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "tools/host_texts.h"
#include "tools/level/sketch.h"
#include "tools/log_redirect.h"

namespace tools {

using namespace core;
using engine::Input;

namespace {

/// A board can look at rest for a frame or two between a move's end and what follows from it.
constexpr int kFramesOfRest = 4;

void RunPendingInput() {
    while (Input::HasPending()) World::Step();
}

void Touch(Vec2 from, Vec2 to) {
    Input::Press(from);
    // A tap has equal ends and is sent as a press and a release with no move between them.
    if (to != from) Input::Move(to);
    Input::Release(to);
    RunPendingInput();
}

}  // namespace

namespace {

// Shared through the world, so the count starts again with each new world: 9999, then 10000, 10001
// and so on.
struct GuestNumbers {
    int next = LevelChoice::kGuestNumber;
};

int NextGuestNumber() {
    // Read before any world, as the automatic player reads its one file, a level has the first number.
    return World::Exists() ? World::Shared<GuestNumbers>().next++ : LevelChoice::kGuestNumber;
}


}  // namespace

LevelChoice LevelChoice::Parse(const std::string& numberOrFile) {
    const bool isNumber = !numberOrFile.empty() && numberOrFile.find_first_not_of("0123456789") == std::string::npos;
    // At most nine digits, so std::stoi cannot overflow. "12" is a shipped level, while an empty
    // string or ten digits are taken for a file's path.
    if (isNumber && numberOrFile.size() < 10) return {std::stoi(numberOrFile)};

    const std::string text = ReadLevelFile(numberOrFile, kLongestLevelFile);
    LevelChoice choice;
    choice.number = NextGuestNumber();
    choice.text = numberOrFile.ends_with(".yaml") ? CompileSketch(text, numberOrFile) : text;
    choice.source = numberOrFile;
    return choice;
}

LevelChoice LevelChoice::FromSketch(std::string_view sketch) {
    // Leaves the source unset, so Show does not rename anything in the log for it.
    return {NextGuestNumber(), CompileSketch(sketch, "sketch")};
}

std::string LevelChoice::Path() const {
    return fmt::format("Level/main/{}.txt", number);
}

void LevelChoice::Offer(std::function<std::string(const std::string& path)> otherwise) const {
    // The handler keeps its own copy of the choice, since the core may ask for text after this
    // object is gone. A shipped level has no text and goes to the fallback like any other path;
    // without a fallback the answer is an empty string.
    Eliminate::Instance().SetLoadLevelABData([choice = *this, otherwise = std::move(otherwise)](const std::string& path) {
        if (path == choice.Path() && choice.text) return *choice.text;
        return otherwise ? otherwise(path) : std::string();
    });
}

void LevelChoice::RequireLoads(const std::string& name, int times) const {
    std::string reason;
    const LogRedirect keepReason([&](Log::Level severity, std::string_view line) {
        // Keeps the first line above plain information as the reason and ignores those after it.
        if (severity != Log::Level::Info && reason.empty()) reason = fmt::format(": {}", line);
    });
    const World world({.draws = false});
    if (Game().Show(*this, times) != LoadingState::OK)
        throw std::runtime_error(fmt::format("{} does not load{}", name, reason));
}

Game::Game() {
    Eliminate& core = Eliminate::Instance();
    // A manager that already exists means the core was started in this world, so only the
    // callbacks below are added.
    if (!core.GetManager()) {
        // As a host would, waits for the start-up loading: the core reads its level tables at its end.
        const auto isLoaded = std::make_shared<bool>(false);
        // The flag is shared with the callback, which may outlive this constructor, and once true
        // it stays true.
        core.InitialEliminate(
            LoadingProgress::Unowned([isLoaded](float, bool isComplete) { *isLoaded = *isLoaded || isComplete; }));
        // A load that fails logs its error and never completes; memory running out is the usual cause.
        const int errorsBefore = Log::ErrorCount();
        // Loading advances as the world steps, so the wait has to drive the frames itself.
        while (!*isLoaded) {
            World::Step();
            if (Log::ErrorCount() != errorsBefore) throw std::runtime_error("the game's resources could not be loaded");
        }
    }
    core.AddGetLocalizationTextEvent(HostText);
    // The two flags set here are what Won and Lost go by when hosting; Show clears them for the
    // next level.
    core.AddGameWinnedEvent(Bind([this](int) { won = true; }));
    core.AddGameLosedEvent(Bind([this](const List<Ref<Node>>&, const List<int>&) { lossReported = true; }));
}

// Registers no callbacks, so the flags stay false and Won and Lost rely on the manager's state.
Game::Game(Watching watching) : hosting(false), otherLevels(std::move(watching.levels)) {}

bool Game::Won() const {
    if (hosting) return won;
    const Ref<EliminateManager> manager = Manager();
    return manager && manager->IsInWinState();
}

LoadingState Game::Show(const LevelChoice& level, int times, LevelDifficulty difficulty) {
    Eliminate& core = Eliminate::Instance();
    if (Manager()->IsShowing()) core.Close();
    // Cleared after the old level is closed, so that its outcome does not count for the new one.
    won = lossReported = false;

    // Has to come before core.Show, which asks for the level's text by its path.
    level.Offer(otherLevels);
    if (level.strategy) core.SetDynamicStrategy(level.strategy->type, level.strategy->level);
    LoadingState state;
    if (level.source) {
        // What the core says of a level from elsewhere names the user's file, not the core's own path for it.
        const std::string internal = level.Path();
        const Log::Rewrite previous = Log::SetRewrite([&](std::string_view line) {
            std::string renamed(line);
            // Moves on past the inserted name, so a source that itself contains the internal path
            // is not replaced again without end.
            for (std::size_t at = 0; (at = renamed.find(internal, at)) != std::string::npos; at += level.source->size())
                renamed.replace(at, internal.size(), *level.source);
            return renamed;
        });
        try {
            state = core.Show(level.number, times, difficulty);
        } catch (...) {
            // The rewrite refers to local variables of this call, so it must be taken back on the
            // way out by exception as well.
            Log::SetRewrite(previous);
            throw;
        }
        Log::SetRewrite(previous);
    } else {
        state = core.Show(level.number, times, difficulty);
    }
    // Sound, buttons and boosters are set only on a level that is really on show.
    if (state != LoadingState::OK) return state;
    core.SetMusicAndSound(true, true);
    core.SetUIPropUsable(true, true, true, true);
    for (const PropType booster : {PropType::Hammer, PropType::Horizon, PropType::Vertical, PropType::Shuffle})
        core.ChangePropCount(booster, kBoosterStock, 0);
    return state;
}

void Game::Step(int frames) {
    for (int i = 0; i < frames; ++i) World::Step();
}

// Steps frame by frame until four frames in a row await a move, so a board already at rest returns
// {true, 4}. A finished level, a hidden one or a missing manager counts as settled at once. False
// means that an allowance ran out.
Game::Settling Game::Settle() const {
    int rested = 0;
    int busy = 0;
    int bonus = 0;
    for (int frames = 0;; ++frames) {
        if (!Manager()) return {true, frames};
        if (Won() || Lost() || rested == kFramesOfRest || !Manager()->IsShowing()) return {true, frames};
        if (busy == kLongestSettle || bonus == kLongestBonus) return {false, frames};
        const Ref<core::EliminateManager> manager = Manager();
        // Charges each frame to one of two allowances: 18000 frames for the bonus phase after a
        // win, 3600 for everything else.
        ++(manager->IsInWinState() && !manager->IsWinBonusEnd() ? bonus : busy);
        World::Step();
        // A single busy frame starts the count of resting frames again.
        rested = Manager()->IsAwaitingMove() ? rested + 1 : 0;
    }
}

Vec2 Game::ScreenPoint(Cell cell) const {
    if (!Manager()->GetCurrentPage()) throw std::runtime_error("no level is on show");
    return Manager()->baseCamera->WorldToScreenPoint(Manager()->GetGridPosition(cell.h, cell.w));
}

void Game::Swap(Cell from, Cell to) const {
    Touch(ScreenPoint(from), ScreenPoint(to));
}

void Game::Tap(Cell cell) const {
    Swap(cell, cell);
}

void Game::Click(std::string_view nodePath) {
    const Ref<Node> node = Node::FindInScene(nodePath);
    // The click needs a rectangle to aim at and a canvas above the node.
    if (!node || !node->GetComponent<engine::RectTransform>() || !engine::Canvas::RootOf(*node))
        throw std::runtime_error(fmt::format("there is no active widget at {}", nodePath));
    const Vec2 middle = engine::Pointer::ScreenRect(*node).Center();
    Touch(middle, middle);
}

void Game::Choose(PropType booster) {
    // Indexed by the value of PropType, so the names must stay in that enum's order.
    constexpr Array<const char*, 4> kButtons{"hammer", "horizon", "vertical", "shuffle"};
    Click(fmt::format("boosters/{}", kButtons[static_cast<int>(booster)]));
}

Ref<EliminateManager> Game::Manager() const {
    return Eliminate::Instance().GetManager();
}

List<PieceState> Game::Pieces() const {
    List<PieceState> pieces;
    const GridTable* grids = Manager()->GetCurrentGrids();
    for (const Cell cell : kAllCells) {
        // With no grids every cell is skipped, and the list comes back empty.
        const Ref<EliminateGrid> grid = grids ? At(*grids, cell) : nullptr;
        if (!grid) continue;
        for (const Ref<EliminateItem>& item : grid->GetAllItems())
            if (item)
                pieces.push_back({cell.h, cell.w, item->GetItemLayer(), item->GetItemType(), item->LifeIndex() + 1});
    }
    return pieces;
}

OrderedMap<ItemType, int> Game::Targets() const {
    OrderedMap<ItemType, int> targets;
    // Without the gaming screen the result is an empty map.
    if (const Ref<EliminateGamingUI> screen = Manager()->gamingUI)
        for (const ItemType type : screen->GetTargetItemTypes()) targets[type] = screen->TargetCount(type, true);
    return targets;
}

int Game::Moves() const {
    return Eliminate::Instance().GetCurrentStepCount();
}

int Game::Score() const {
    return Eliminate::Instance().Score().score;
}

bool Game::Lost() const {
    const Ref<EliminateManager> manager = Manager();
    // When hosting, a loss counts only after the core has reported it. The report stays set until
    // the next Show, so it is isLose going back to false that ends the loss.
    return (lossReported || !hosting) && manager && manager->isLose;
}

}  // namespace tools
