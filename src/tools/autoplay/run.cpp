#include "tools/autoplay/run.h"

#include <stdexcept>

#include "core/board/grid.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "core/rules/rule.h"
#include "tools/player/ai_matching.h"

namespace tools {

using namespace core;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kPatienceFrames = 60 * kFramesPerSecond;
/// Long enough for the player to work its way past several refused moves.
constexpr int kHintFrames = 10 * kFramesPerSecond;
constexpr int kMovesPerPurchase = 5;
constexpr int kGiveUpFactor = 4;

/// FNV-1a, over whole numbers.
class Digest {
public:
    void Add(auto... numbers) { ((hash = (hash ^ static_cast<std::uint32_t>(numbers)) * 0x100000001b3), ...); }
    std::uint64_t Value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325;
};

/// Hosts the automatic player for one level, keeps it going and decides when the run is over.
class Referee : public engine::Object {
public:
    RunResult Play(const LevelChoice& level, int times, const std::function<void()>& draw) {
        const int errorsBefore = Log::ErrorCount();
        Begin(level, times);

        std::optional<RunEnding> ending;
        for (; !ending; ending = Judge()) {
            World::Step(draw);
            ++result.frames;
        }

        HashBoard();
        const ScoreInfo score = core.Score();
        result.ending = *ending;
        result.used = result.moves + result.bought - core.GetInteractionLeftCount();
        result.score = score.score;
        result.stars = score.star;
        result.digest = digest.Value();
        result.errors = Log::ErrorCount() - errorsBefore;
        return result;
    }

private:
    void Begin(const LevelChoice& level, int times) {
        player = Node::Create("AI")->AddComponent<AIMatching>();
        World::Step();
        player->UIToggleChange();
        if (game.Show(level, times) != LoadingState::OK)
            throw std::runtime_error(fmt::format("level {} cannot be shown", level.number));
        core.AddOnOneInteractionDoneListener(Bind([this] { HashBoard(); }));
        result.level = level.number;
        result.moves = game.Moves();
    }

    std::optional<RunEnding> Judge() {
        if (game.Won()) return RunEnding::Won;
        if (const int made = core.GetInteractionUsedCount(); made != movesMade) {
            movesMade = made;
            lastMove = lastRest = lastHint = result.frames;
        }

        const bool isSpent = movesMade >= kGiveUpFactor * result.moves;
        player->isTestStopping = isSpent;
        if (!game.Lost() && !game.Manager()->IsAwaitingMove()) {
            const Ref<EliminateManager> manager = game.Manager();
            const bool isBonus = manager->IsInWinState() && !manager->IsWinBonusEnd();
            if (Since(lastRest) >= (isBonus ? Game::kLongestBonus : kPatienceFrames)) return RunEnding::Stalled;
            return std::nullopt;
        }

        lastRest = result.frames;
        if (isSpent) return RunEnding::GivenUp;
        if (Since(lastMove) >= kPatienceFrames + kHintFrames) return RunEnding::Stuck;
        if (game.Lost()) {
            core.ContinueAfterFailled(kMovesPerPurchase);
            result.bought += kMovesPerPurchase;
        } else if (Since(lastHint) >= kHintFrames && !player->IsSwitching()) {
            PlayHint();
        }
        return std::nullopt;
    }

    /// The player does not see some moves, such as a match with a locked piece. The game does not reshuffle while
    /// there is one, and a person would follow the hint.
    void PlayHint() {
        lastHint = result.frames;
        const std::optional<EliminateHintInfo> hint = game.Manager()->rules->FindMostHint();
        // A hint without a swap is a tap on a special piece, which the player has tried.
        if (!hint || !hint->switchFromGrid) return;
        ++result.hints;
        player->WaitToMove(hint->switchFromGrid->Position(), hint->switchToGrid->Position());
    }

    void HashBoard() {
        for (const PieceState& piece : game.Pieces()) digest.Add(piece.h, piece.w, piece.layer, piece.type, piece.life);
        digest.Add(game.Moves(), game.Score());
    }

    int Since(int frame) const { return result.frames - frame; }

    Eliminate& core = Eliminate::Instance();
    Game game;
    Ref<AIMatching> player;
    RunResult result;
    Digest digest;
    int movesMade = 0;
    // Frames of this run.
    int lastMove = 0;
    int lastRest = 0;
    int lastHint = 0;
};

}  // namespace

std::uint64_t WorldSeed(int level, int seed) {
    Digest mix;
    mix.Add(level, seed);
    return mix.Value();
}

RunResult PlayRun(const LevelChoice& level, int seed, int times) {
    const World world({.seed = WorldSeed(level.number, seed), .draws = false});
    RunResult result = PlayInCurrentWorld(level, times);
    result.seed = seed;
    return result;
}

RunResult PlayInCurrentWorld(const LevelChoice& level, int times, const std::function<void()>& draw) {
    return Referee().Play(level, times, draw);
}

}  // namespace tools
