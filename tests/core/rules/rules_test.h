#pragma once

// Boards on which nothing is spawned and pieces fall only straight down, so that what a rule leaves behind stays where
// it is for the test to read.

#include <set>

#include "core/rules/react.h"
#include "core/rules/rule.h"
#include "support/level_test.h"

class RulesTest : public LevelTest {
protected:
    /// `board` is a list of rows, top first. The goal is one that is never met, so that the level goes on.
    void PlayStill(std::string_view board, std::string_view more = "", std::string_view goals = "{orange: 99}") {
        ShowStill(board, more, goals);
        Settle();
    }

    /// The same, without waiting for the board to rest, so that nothing has happened on it yet.
    void ShowStill(std::string_view board, std::string_view more = "", std::string_view goals = "{orange: 99}") {
        const std::string sketch = fmt::format(
            "moves: 20\nspawn: none\nslide: false\ngaps: closed\ngoals: {}\n{}\n"
            "board: [{}]",
            goals, more, board);
        ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(sketch)), core::LoadingState::OK);
    }

    core::EliminateReact& React() const { return *game.Manager()->reactions; }
    core::EliminateRule& Rule() const { return *game.Manager()->rules; }

    /// A callback that counts its calls.
    engine::Callback Counter(int& calls) const {
        return engine::Callback::Unowned([&calls] { ++calls; });
    }

    /// Sets off a special piece, or a pair as if they had been swapped, and says how often it reported completion.
    int Fire(Spot cell, std::optional<Spot> partner = std::nullopt) {
        const core::EliminateReactInfo react =
            game.Manager()->Combine(Piece(cell), partner ? Piece(*partner) : nullptr);
        EXPECT_NE(react.reactType, core::EliminateReactType::none);
        int completions = 0;
        React().PropReactions({react}, -1, Counter(completions));
        Settle();
        game.Step(120);  // Anything that completes late would show now.
        return completions;
    }

    /// The cells that hold a type, in any layer.
    std::set<std::pair<int, int>> CellsOf(ItemType type) const {
        std::set<std::pair<int, int>> cells;
        for (const tools::PieceState& piece : game.Pieces()) {
            if (piece.type == type) cells.insert({piece.h, piece.w});
        }
        return cells;
    }

    /// Every cell of a board `columns` wide and `rows` high, except those that `struck` selects.
    static std::set<std::pair<int, int>> AllBut(int rows, int columns, const auto& struck) {
        std::set<std::pair<int, int>> cells;
        for (int h = 0; h < rows; ++h) {
            for (int w = 0; w < columns; ++w) {
                if (!struck(h, w)) cells.insert({h, w});
            }
        }
        return cells;
    }

    /// Rows of three colours in turn, each shifted by one from the row below, so that no swap makes a match. `marks`
    /// put other pieces on some cells, as sketch characters.
    static std::string Diagonals(int rows, int columns, std::initializer_list<std::pair<Spot, char>> marks = {}) {
        std::vector<std::string> picture(rows, std::string(columns, '.'));
        for (int h = 0; h < rows; ++h) {
            for (int w = 0; w < columns; ++w) picture[rows - 1 - h][w] = "rgb"[(h + w) % 3];
        }
        for (const auto& [cell, mark] : marks) picture[rows - 1 - cell.h][cell.w] = mark;
        std::string board;
        for (const std::string& row : picture) board += fmt::format("{}'{}'", board.empty() ? "" : ", ", row);
        return board;
    }
};
