/*
 * Feeds short level sketches through the compiler and checks the page data or the fault that comes
 * out. PageOf adds moves and goals to a test's own keys and hands back the first page; CellsWhere
 * turns a condition on cells into a string such as "b2 a3", so one comparison shows what is there
 * and what is missing. A board's first row is its top one, while names and indices count rows from
 * the bottom.
 */
#include "tools/level/sketch.h"

#include <gmock/gmock.h>

#include "core/board/piece_shape.h"
#include "engine/assets/value.h"
#include "support/level_examples.h"

namespace tools {
namespace {

using namespace core;
using testing::ElementsAre;
using testing::HasSubstr;

EliminatePageData PageOf(const std::string& keys) {
    return ReadSketch("moves: 9\ngoals: {red: 1}\n" + keys).subLevels[0].pages[0];
}

/// The names of the cells that pass a test, from the bottom left.
std::string CellsWhere(const EliminatePageData& page, auto test) {
    std::string names;
    for (const EliminateGridData& grid : page.grids) {
        // Without the cast to char the sum would be an int: column 0, row 2 would read "973"
        // instead of "a3".
        if (test(grid))
            names += fmt::format("{}{}{}", names.empty() ? "" : " ", char('a' + grid.wIndex), grid.hIndex + 1);
    }
    return names;
}

TEST(Sketch, EveryExampleInTheGuideCompilesToTextThatReadsBackTheSame) {
    const auto examples = LevelExamples();
    // An empty list would let the loop pass without checking a thing.
    ASSERT_FALSE(examples.empty());
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        const std::string text = CompileSketch(example);
        const auto cover = EliminateLevelCoverData::ToCoverData(text).value();
        cover.Validate();
        // A field that the reader dropped would be missing from the text written again.
        EXPECT_EQ(EliminateLevelCoverData::ToCoverString(cover), text);
    }
}

TEST(Sketch, EveryLineOfFallingPiecesIsFed) {
    const struct {
        std::string keys, spawners, portals;
    } kCases[] = {
        {"board: [.-, .., ..]", "b2 a3", ""},
        {"board: [.., -., ..]", "a3 b3", "a3"},
        {"board: [.., -., ..]\ngaps: spawn", "a1 a3 b3", ""},
        {"board: [.., -., ..]\ngaps: closed\nnoSpawn: b3", "a3", ""},
        {"board: [.., ..]\ngravity: left", "b1 b2", ""},
        {"board: [.., ..]\ngravity: ['v^', '>^']", "a2", ""},
        {"board: [.., ..]\nportals: {from: a1, to: b2}", "a2", "a1"},
        {"board: [.., ..]\nwind: {blows: right, every: 5}", "a1 a2 b2", ""},
        {"board: [.., ..]\nspawn: none\nspawners: {at: b1}", "b1", ""},
    };
    const auto exists = [](const auto& record) { return record.direction != EliminateDirection::None; };
    // With gravity ['v^', '>^'] the pieces run a2, a1, b1, b2, one line that starts at a2, so a2
    // is the lone spawner. In the second case the gap at a2 cuts column a, and a3 carries a portal
    // across it; "gaps: spawn" puts a spawner at a1 instead.
    for (const auto& [keys, spawners, portals] : kCases) {
        const EliminatePageData page = PageOf(keys);
        EXPECT_EQ(CellsWhere(page, [&](auto& grid) { return std::ranges::any_of(grid.spawners, exists); }), spawners)
            << keys;
        EXPECT_EQ(CellsWhere(page, [&](auto& grid) { return exists(grid.portal); }), portals) << keys;
    }
}

TEST(Sketch, LargePiecesShareOutTheirCellsAndOnlyCoversKeepTheRandomPiece) {
    const EliminatePageData page = PageOf(R"(
legend: {X: UFO, S: CandyStripeHardLeft}
board: [XXXXi, XXXX., SSS..]
pieces: {piece: Train, path: d1 e1 e2})");
    ASSERT_EQ(page.itemControllers.Count(), 2);
    EXPECT_EQ((Cell{page.itemControllers[1].gridH, page.itemControllers[1].gridW}), (Cell{2, 2}));
    EXPECT_EQ(page.itemControllers[1].itemListeners.Count(), 4);
    EXPECT_EQ(page.grids[2].items[0].lifeCount, 2);
    // The grids run along the bottom row first, so index 3 is d1, where the train starts. Its path
    // holds the other cells from the far end: e2, then e1.
    const EliminateItemData& train = page.grids[3].items[0];
    EXPECT_THAT(ToCells(train.pathH, train.pathW), ElementsAre(Cell{1, 4}, Cell{0, 4}));
    const auto isRandom = [](auto& grid) { return !grid.items.empty() && grid.items[0].itemType == ItemType::Random; };
    // Large pieces take all the other cells, the train among them at d1, e1 and e2.
    EXPECT_EQ(CellsWhere(page, isRandom), "e3");
}

TEST(Sketch, AFaultIsNamedWithItsLine) {
    const std::pair<std::string, std::string> kFaults[] = {
        {"board: .\ncolors: 4", "sketch:4"},
        {"board: [.., .]", "row 1 is not as long"},
        {"board: .Q", "'Q' is not in the legend"},
        {"board: X\nlegend: {X: Ufo}", "\"Ufo\" is not a piece type"},
        {"board: [XX, X.]\nlegend: {X: UFO}", "the UFO at a2 should also cover b1"},
        {"board: r-\nexits: b1", "there is no cell at b1"},
        {"board: r\npieces: {piece: Bomb, at: a1}", "Bomb and Match1 both need a1"},
        {"board: [.., ..]\npieces: {piece: Magnet, path: a1 b2}", "share no row or column"},
        {"board: .\nspawn: {pieces: [UFO]}", "sketch: variant 0: page 0: cell at row 0, column 0"},
        {"pages: [{board: .}, {board: .}]", "a page needs goals"},
        {"board: .\xff\xfe", "'?' is not in the legend"},
        {"board: [--, --]", "the board has no cell that can hold a piece"},
    };
    for (const auto& [keys, fault] : kFaults) {
        const auto compile = [keys = keys] { PageOf(keys); };
        EXPECT_THAT(compile, testing::ThrowsMessage<engine::ContentError>(HasSubstr(fault)));
    }
}

}  // namespace
}  // namespace tools
