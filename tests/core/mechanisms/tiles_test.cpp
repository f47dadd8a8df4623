/*
 * Checks which child pieces four kinds of board tile show for a state number. SpawnTile builds a
 * component with hidden children, a call passes it a state, and Shown reads back the names that
 * became active. One tile runs through its whole case table, so a piece left on by an earlier
 * state fails a later case.
 */
#include "core/mechanisms/grass/grass_show.h"
#include "core/mechanisms/regions/liquid_animation.h"
#include "core/mechanisms/regions/train_path.h"
#include "core/mechanisms/regions/virus_show.h"
#include "support/world_test.h"

namespace core {
namespace {

class TilesTest : public WorldTest {
protected:
    /// A component whose every listed piece is a hidden child of the same name.
    template <class T>
    static Ref<T> SpawnTile(std::string_view type, std::string_view pieces, std::string_view child = "") {
        // The text passes through fmt first: doubled braces come out single and $(p) is left for
        // the template to expand. Braces inside `child` stay as written, because fmt does not
        // parse its arguments again.
        const std::string yaml = fmt::format(R"(
subject:
  {0}:
    $(p): {{for: {{p: [{1}]}}, value: $(p)}}
  children:
    $(p): {{for: {{p: [{1}]}}, active: false, {2}}}
)",
                                             type, pieces, child);
        return Spawn(yaml)->GetComponent<T>();
    }

    static std::string Shown(const Component& tile) {
        std::string names;
        for (const auto& child : tile.GetNode()->Children()) {
            if (child->ActiveSelf()) names += (names.empty() ? "" : " ") + child->Name();
        }
        return names;
    }
};

TEST_F(TilesTest, VirusAndPathTilesWeighTheirCellsDifferently) {
    const auto virus =
        SpawnTile<EliminateVirusShow>("EliminateVirusShow", "outRightTop, outLeftBottom, up, down, inLeftTop, fill");
    // The state is a sum of corners: 1 right top, 2 left top, 4 left bottom, 8 right bottom. So 5
    // = 1 + 4 shows two opposite corners, and 16 must clear the fill left by 15.
    const std::pair<int, const char*> kVirus[] = {
        {1, "outRightTop"}, {3, "up"}, {5, "outRightTop outLeftBottom"}, {7, "inLeftTop"}, {12, "down"},
        {15, "fill"},       {16, ""}};
    for (const auto& [state, shown] : kVirus) {
        virus->SetVirus(state);
        EXPECT_EQ(Shown(*virus), shown) << state;
    }

    const auto path = SpawnTile<EliminateTrainPath>(
        "EliminateTrainPath", "out_right_top, out_left_bottom, line_top, line_bottom, line_left, in_left_top");
    // The same bits mean other corners here: 1 left bottom, 2 right bottom, 4 left top, 8 right
    // top. So 12 = 4 + 8 is the top line, where a virus shows `down`.
    const std::pair<int, const char*> kPath[] = {
        {1, "out_left_bottom"}, {3, "line_bottom"},  {5, "line_left"}, {9, "out_right_top out_left_bottom"},
        {12, "line_top"},       {13, "in_left_top"}, {15, ""}};
    for (const auto& [state, shown] : kPath) {
        path->SetShow(state);
        EXPECT_EQ(Shown(*path), shown) << state;
    }
}

TEST_F(TilesTest, GrassFitsItsNeighbours) {
    const auto grass = SpawnTile<EliminateGrassShow>(
        "EliminateGrassShow", "single, fill, endTop, edgeBottom, inFillLeftTop, inFillRightTop, connectRightTop");
    // 16 is the cell itself: 2 alone shows nothing, 16 + 2 shows endTop. 511 sets all nine bits.
    const std::pair<int, const char*> kCases[] = {
        {16, "single"},
        {511, "fill"},
        {16 + 2, "endTop"},
        {16 + 128 + 32 + 8 + 64, "edgeBottom inFillLeftTop"},
        {16 + 64, "single connectRightTop"},
        {16 + 1, "single"},
        {2, ""},
    };
    for (const auto& [state, shown] : kCases) {
        grass->SetGrass(state);
        EXPECT_EQ(Shown(*grass), shown) << state;
    }
}

TEST_F(TilesTest, LiquidPlaysItsShapeOrReportsAtOnce) {
    const auto liquid = SpawnTile<EliminateLiquidAnimation>(
        "EliminateLiquidAnimation", "up_l0_r0, up_l1_r1, fill_center", "Animator: {states: {$(p): {length: 1}}}");
    std::string reports;
    const auto report = [&](char name) { return Callback::Unowned([&reports, name] { reports += name; }); };

    liquid->PlayAnimation({}, 2, std::nullopt, report('a'));
    EXPECT_EQ(Shown(*liquid), "up_l0_r0");
    // 495 = 511 - 16, the eight neighbours without the cell's own bit. This call replaces the
    // shape still playing and drops its callback, so `reports` later reads "b" and not "ab".
    liquid->PlayAnimation({}, 495, std::nullopt, report('b'));
    EXPECT_EQ(Shown(*liquid), "fill_center");
    liquid->OnAnimationDone();
    EXPECT_EQ(Shown(*liquid), "");
    EXPECT_EQ(reports, "b");

    liquid->PlayAnimation({}, 5, std::nullopt, report('c'));
    EXPECT_EQ(reports, "bc") << "corner neighbours alone have no shape";
}

}  // namespace
}  // namespace core
