#pragma once

#include <gmock/gmock.h>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "tools/driver/game.h"

/// A cell named as sketches name it: "a1" is the bottom left.
struct Spot : core::Cell {
    constexpr Spot(core::Cell cell) : Cell(cell) {}
    constexpr Spot(int h, int w) : Cell{h, w} {}
    constexpr Spot(const char* name) : Cell{name[2] ? name[2] - '0' + 9 : name[1] - '1', name[0] - 'a'} {}
};

/// A level whose tutorial asks for one move, with its mask over the board.
inline constexpr std::string_view kTaughtSketch = R"(
moves: 15
goals: {red: 12}
spawn: none
slide: false
board: [ybyby, bgryb, rrgry, gybgy]
tutorial:
  - {say: Line up four for a rocket., swap: c3 c2, show: a2-d2}
)";

/// A test that plays a sketch as a person would. Each action runs until the board rests again.
class LevelTest : public testing::Test {
protected:
    using ItemType = core::ItemType;

    void Play(std::string_view sketch) { Play(tools::LevelChoice::FromSketch(sketch)); }
    void Play(const tools::LevelChoice& level) {
        ASSERT_EQ(game.Show(level), core::LoadingState::OK);
        Settle();
    }

    void Settle() { EXPECT_TRUE(game.Settle().settled) << "the board never came to rest"; }

    void Swap(Spot from, Spot to) {
        game.Swap(from, to);
        Settle();
    }

    void Tap(Spot cell) {
        game.Tap(cell);
        Settle();
    }

    /// Takes one life from whatever lies on a cell, without spending a move.
    void Hammer(Spot cell) {
        game.Choose(core::PropType::Hammer);
        Tap(cell);
    }

    engine::Ref<core::EliminateGrid> Grid(Spot cell) const {
        return core::At(*game.Manager()->GetCurrentGrids(), cell);
    }
    engine::Ref<core::EliminateItem> Piece(Spot cell, core::EliminateLayer layer = core::EliminateLayer::Middle) const {
        return Grid(cell)->GetItemInLayer(layer);
    }
    ItemType TypeAt(Spot cell, core::EliminateLayer layer = core::EliminateLayer::Middle) const {
        return Piece(cell, layer) ? Piece(cell, layer)->GetItemType() : ItemType::None;
    }
    /// How many pieces of a type are on the board.
    int Count(ItemType type) const {
        return static_cast<int>(std::ranges::count(game.Pieces(), type, &tools::PieceState::type));
    }
    /// What is left of a goal.
    int Goal(ItemType type) const { return game.Manager()->TargetCount(type, true); }

    engine::World world{{.draws = false}};
    tools::Game game;
};
