#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>

#include "core/board/clap_board.h"
#include "core/board/page.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/rule.h"
#include "engine/assets/content.h"
#include "support/level_test.h"
#include "tools/autoplay/run.h"
#include "tools/player/areas.h"

namespace {

using namespace core;

/// Actions per level. A short round by default; set ZODOZ_RANDOM_MOVES for a long one.
int ActionsPerLevel() {
    const char* text = std::getenv("ZODOZ_RANDOM_MOVES");
    return text ? std::max(1, std::atoi(text)) : 12;
}

/// Which round: every round plays other touches and deals other pieces. Set ZODOZ_RANDOM_ROUND for another than 0.
int Round() {
    const char* text = std::getenv("ZODOZ_RANDOM_ROUND");
    return text ? std::max(0, std::atoi(text)) : 0;
}

int LevelCount() {
    return static_cast<int>(engine::Content::Files("levels/main", ".yaml").size());
}

/// The page counts fish bowls with and without their fish as one.
int CountIndex(ItemType type) {
    using enum ItemType;
    const bool hasFish = IsBetween(type, FishBowlWithFish1, FishBowlWithFish5);
    return static_cast<int>(type) - (hasFish ? int(FishBowlWithFish1) - int(FishBowlEmpty1) : 0);
}

/// Someone who touches the board anywhere, at any moment: swaps that may not match, taps, boosters, input while pieces
/// fall, buying moves after a loss, and leaving the level halfway. At every rest the board must still add up.
class RandomPlayer : public testing::TestWithParam<int> {
protected:
    /// Moves that the game took, of all the touches.
    int movesMade = 0;

    void PlayLevel(int level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        const engine::World world({.seed = tools::WorldSeed(level, Round()), .draws = false});
        tools::Game game;
        std::mt19937 random(static_cast<unsigned>(level + 1000 * Round()));
        const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        const auto anyCell = [&] { return Cell{static_cast<int>(random() % 12), static_cast<int>(random() % 9)}; };

        ASSERT_EQ(game.Show(tools::LevelChoice{level}), LoadingState::OK);
        for (int action = 0; action < ActionsPerLevel(); ++action) {
            SCOPED_TRACE(fmt::format("action {}", action));
            // Half of the swaps are the game's hint, so that the level moves on and reaches its later states.
            const std::optional<EliminateHintInfo> hint = game.Manager()->rules->FindMostHint();
            if (chance(50) && hint && hint->switchFromGrid && hint->switchToGrid) {
                game.Swap(CellOf(*hint->switchFromGrid), CellOf(*hint->switchToGrid));
            } else if (chance(60)) {
                const Cell from = anyCell();
                game.Swap(from, from + tools::kNeighbours[random() % 4]);
            } else if (chance(60)) {
                game.Tap(anyCell());
            } else {
                ChooseBooster(static_cast<PropType>(random() % 4));
                game.Tap(anyCell());
            }

            // Now and then the next touch comes while pieces are still moving, or the level is left at some frame.
            if (chance(30)) {
                tools::Game::Step(static_cast<int>(random() % 40));
                if (chance(10)) {
                    movesMade += game.Manager()->GetInteractionUsedCount();
                    Eliminate::Instance().Close();
                    ASSERT_FALSE(game.Manager()->IsShowing());
                    ASSERT_EQ(game.Show(tools::LevelChoice{level}, 1 + static_cast<int>(random() % 3)),
                              LoadingState::OK);
                }
                continue;
            }

            const tools::Game::Settling settling = game.Settle();
            ASSERT_TRUE(settling.settled) << "the board never came to rest";
            if (game.Won()) {
                movesMade += game.Manager()->GetInteractionUsedCount();
                ASSERT_EQ(game.Show(tools::LevelChoice{level}), LoadingState::OK);
            } else if (game.Lost()) {
                Eliminate::Instance().ContinueAfterFailled(5);
            } else if (game.Manager()->IsAwaitingMove()) {
                ExpectBoardAddsUp(game);
            }
        }
        movesMade += game.Manager()->GetInteractionUsedCount();
        Eliminate::Instance().Close();
    }

    /// A booster's button can be hidden, by a tutorial for one; then the tap that follows is a plain one.
    static void ChooseBooster(PropType booster) {
        try {
            tools::Game::Choose(booster);
        } catch (const std::runtime_error&) {
        }
    }

    static void ExpectBoardAddsUp(const tools::Game& game) {
        const Ref<EliminateManager> manager = game.Manager();
        const GridTable* grids = manager->GetCurrentGrids();
        const Ref<EliminatePage> page = manager->GetCurrentPage();
        ASSERT_TRUE(grids && page);

        std::map<const EliminateItem*, Cell> cellOf;
        std::array<int, kItemTypeCount> counted{};
        for (const Cell cell : kAllCells) {
            const Ref<EliminateGrid> grid = At(*grids, cell);
            if (!grid) continue;
            EXPECT_FALSE(grid->IsGridBusy() || grid->IsGenerateLock()) << "a lock left at " << cell.h << "," << cell.w;
            for (int layer = 0; layer < static_cast<int>(grid->GetAllItems().size()); ++layer) {
                const Ref<EliminateItem> item = grid->GetAllItems()[layer];
                if (!item) continue;
                const std::string name(NameOf(item->GetItemType()));
                const auto [first, isNew] = cellOf.emplace(item.Get(), cell);
                EXPECT_TRUE(isNew) << name << " at " << first->second.h << "," << first->second.w << " and " << cell.h
                                   << "," << cell.w;
                if (!isNew) continue;
                // A piece on the board knows its cell and hangs under it.
                EXPECT_TRUE(item->GetContainGrid() == grid) << name << " at " << cell.h << "," << cell.w;
                EXPECT_TRUE(item->GetNode()->Parent() == grid->GetLayerRoot(static_cast<EliminateLayer>(layer)))
                    << name << " at " << cell.h << "," << cell.w << " is not where its cell keeps it";
            }
        }
        // Some pieces belong to the page but lie in no cell's slot, such as those on their way in, and walls.
        for (const Ref<EliminateItem>& item : page->GetNode()->GetComponentsInChildren<EliminateItem>(false))
            cellOf.try_emplace(item.Get());
        // A bubble hides one of its two pieces. Idle pieces of the pool may still hang, switched off, under a cell.
        for (const auto& [item, cell] : std::map(cellOf))
            if (const Ref<EliminateItem> hidden = item->BubbleItem()) cellOf.try_emplace(hidden.Get(), cell);
        for (const auto& [item, cell] : cellOf) ++counted[CountIndex(item->GetOriginItemType())];
        counted[static_cast<int>(ItemType::ClapBoard)] +=
            page->GetNode()->GetComponentsInChildren<EliminateClapBoard>(false).Count();
        for (int type = 0; type < kItemTypeCount; ++type) {
            if (CountIndex(static_cast<ItemType>(type)) != type) continue;
            EXPECT_EQ(page->GetItemCount(static_cast<ItemType>(type)), counted[type])
                << "pieces counted against pieces on the board, " << NameOf(static_cast<ItemType>(type));
        }

        // The goals shown are those that the rules keep, none is below zero, and nothing is still on its way.
        const Ref<EliminateGamingUI> screen = manager->gamingUI;
        for (const auto& [type, left] : game.Targets()) {
            EXPECT_GE(left, 0) << NameOf(type);
            EXPECT_EQ(left, screen->TargetCount(type, false)) << NameOf(type) << " still in flight";
            EXPECT_EQ(left, std::max(0, manager->TargetCount(type, true))) << NameOf(type);
        }
    }
};

TEST_P(RandomPlayer, LeavesEveryLevelSound) {
    const int first = GetParam();
    for (int level = first; level < first + 10 && level <= LevelCount(); ++level) PlayLevel(level);
    RecordProperty("moves", movesMade);
}

INSTANTIATE_TEST_SUITE_P(Levels, RandomPlayer, testing::Range(1, 101, 10));

}  // namespace
