/*
 * Shows liquid flowing into a cell by playing the one animated piece that fits a state number.
 * PlayAnimation places the node, hides what was shown before, looks the piece up in a table and
 * starts its animation, with an optional bubble in each of four corners. OnAnimationDone hides the
 * pieces and bubbles and passes control to the callback stored by PlayAnimation. Initialize should
 * come first, as it fills the gaps among the pieces.
 */
#include "core/mechanisms/regions/liquid_animation.h"

#include "core/board/animator.h"
#include "core/board/constant.h"
#include "core/mechanisms/display.h"
#include "engine/animation/animator.h"

namespace core {

ENGINE_COMPONENT(EliminateLiquidAnimation);

namespace {

// Ties a piece to its states by position: entry i describes pieces[i]. State 6, for example, is
// listed in the third entry, so it plays pieces[2]. Moving an entry changes which piece its states
// select.
struct Shape {
    std::string_view name;
    Array<int, 13> states;  ///< Those in which it plays, padded with zeros.
};

// A name says where the liquid flows to, and then which of the corners beside its source are filled too. A state that
// only has corner neighbours has no shape.
constexpr Array<Shape, EliminateLiquidAnimation::kPieceCount> kShapes = {{
    {"up_l0_r0", {2, 10, 34, 42, 66, 98, 106, 130, 170, 258, 266, 322}},
    {"up_l0_r1", {3, 35, 67, 99, 131, 163, 195, 227, 259, 291, 323, 355, 387}},
    {"up_l1_r0", {6, 14, 70, 78, 134, 142, 198, 262, 270, 326, 334, 390, 398}},
    {"up_l1_r1", {7, 71, 135, 199, 263, 327, 391, 455}},
    {"down_l0_r0", {128, 129, 132, 133, 136, 140, 160, 161, 168}},
    {"down_l0_r1", {192, 193, 194, 196, 197, 224, 225, 226}},
    {"down_l1_r0", {384, 385, 386, 388, 389, 392, 394, 396, 397}},
    {"down_l1_r1", {448, 449, 450, 451, 452, 453, 454}},
    {"left_u0_d0", {8, 12, 33, 40, 138, 264, 268}},
    {"left_u0_d1", {9, 13, 41, 45, 137, 141, 169, 265, 269, 393}},
    {"left_u1_d0", {72, 74, 76, 104, 108, 328, 330, 332}},
    {"left_u1_d1", {73, 77, 105, 109, 329, 333, 361}},
    {"right_u0_d0", {32, 96, 97, 162}},
    {"right_u0_d1", {36, 37, 44, 100, 101, 164, 165, 172, 173, 228, 229}},
    {"right_u1_d0", {288, 289, 290, 296, 297, 298, 352, 353, 354, 360, 362}},
    {"right_u1_d1", {292, 293, 300, 301, 356, 357, 364, 365}},
    {"up_left_u0_l0", {11, 43, 139, 171, 267, 299, 395, 427}},
    {"up_left_u0_l1", {15, 143, 271, 399}},
    {"up_left_u1_l0", {75, 107, 331, 363}},
    {"up_left_u1_l1", {79, 335}},
    {"up_right_u0_r0", {38, 46, 102, 110, 166, 174, 230, 238}},
    {"up_right_u0_r1", {39, 103, 167, 231}},
    {"up_right_u1_r0", {294, 302, 358, 366}},
    {"up_right_u1_r1", {295, 359}},
    {"down_left_d0_l0", {200, 202, 204, 206, 232, 234, 236}},
    {"down_left_d0_l1", {456, 458, 460, 462}},
    {"down_left_d1_l0", {201, 205, 233, 237}},
    {"down_left_d1_l1", {457, 461}},
    {"down_right_d0_r0", {416, 417, 418, 419, 424, 425, 426}},
    {"down_right_d0_r1", {480, 481, 482, 483}},
    {"down_right_d1_r0", {420, 421, 428, 429}},
    {"down_right_d1_r1", {484, 485}},
    {"fill_up_l0_r0", {47, 175}},
    {"fill_up_l0_r1", {111}},
    {"fill_up_l1_r0", {303}},
    {"fill_up_l1_r1", {367}},
    {"fill_down_l0_r0", {488, 490}},
    {"fill_down_l0_r1", {489}},
    {"fill_down_l1_r0", {492}},
    {"fill_down_l1_r1", {493}},
    {"fill_Left_u0_d0", {203, 235}},
    {"fill_Left_u0_d1", {207}},
    {"fill_Left_u1_d0", {459}},
    {"fill_Left_u1_d1", {463}},
    {"fill_right_u0_d0", {422, 430}},
    {"fill_right_u0_d1", {423}},
    {"fill_right_u1_d0", {486}},
    {"fill_right_u1_d1", {487}},
    {"fill_left_up", {239}},
    {"fill_left_down", {491}},
    {"fill_right_up", {431}},
    {"fill_right_down", {494}},
    {"fill_center", {495}},
}};

}  // namespace

std::string_view EliminateLiquidAnimation::PieceName(int index) {
    return kShapes[index].name;
}

void EliminateLiquidAnimation::Initialize() {
    // One bare node stands in for every piece that is not set. It has no animator, so a state that
    // selects it completes at once instead of playing.
    const Ref<Node> empty = Node::Create("empty", GetNode());
    for (Ref<Node>& piece : pieces) {
        if (!piece) piece = empty;
    }
}

void EliminateLiquidAnimation::PlayAnimation(Vec3 position, int state,
                                             const std::optional<BubbleIndexes>& bubbleIndexes, Callback onComplete) {
    OwnNode().SetPosition(position);
    onAnimationComplete = std::move(onComplete);
    // The bubble copies are made on first use. The four corners are filled together, so looking at
    // one of them is enough.
    if (!bubbles.empty() && bubblesList[0][0].empty()) MakeBubbleGroups();
    HideAll();

    const Ref<Node> piece = PieceFor(state);
    if (const Ref<engine::Animator> animator = piece ? piece->GetComponent<engine::Animator>() : nullptr) {
        piece->SetActive(true);
        // The piece's node name doubles as the name of the animation to play.
        EliminateAnimator::Play(animator, piece->Name());
    } else {
        // With no piece or no animator, nothing would ever report the end, so the callback runs
        // right here, before any bubbles are shown.
        onAnimationComplete();
    }

    if (bubbles.empty() || !bubbleIndexes) return;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Each index selects from the copies in its own corner and must be below the number of
            // `bubbles`.
            bubblesList[row][column][(*bubbleIndexes)[row][column]]->SetActive(true);
        }
    }
}

void EliminateLiquidAnimation::HideAll() {
    HideEach(pieces);
    // Before MakeBubbleGroups has run, these lists are empty and there is nothing to hide.
    for (const auto& row : bubblesList) {
        for (const List<Ref<Node>>& corner : row) HideEach(corner);
    }
}

void EliminateLiquidAnimation::OnAnimationDone() {
    // Hiding must come before the callback: if that starts the next animation on this object,
    // hiding afterwards would blank the new piece.
    HideAll();
    onAnimationComplete();
}

Ref<Node> EliminateLiquidAnimation::PieceFor(int state) const {
    // State 0 has to be answered before the search, because the zeros that pad the table would
    // otherwise match the first shape with a free slot.
    if (state == 0) return single;
    for (int i = 0; i < kPieceCount; ++i) {
        if (std::ranges::count(kShapes[i].states, state) > 0) return pieces[i];
    }
    return nullptr;
}

void EliminateLiquidAnimation::MakeBubbleGroups() {
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const Ref<Node> group = Node::Create(fmt::format("bubble_group_{}_{}", row, column), bubbleRoot);
            // Puts the groups half a cell from the centre on both axes: row 0, column 1 lies at x
            // +0.5 and y -0.5 cell sides.
            group->SetLocalPosition(Vec3(column - 0.5f, row - 0.5f, 0) * EliminateConstant::GRID_SIDE_SIZE);
            for (const Ref<Node>& original : bubbles) {
                // Every corner gets its own copy of every bubble, in the same order, so one index
                // means the same bubble in all four and corners can show the same one together.
                const Ref<Node> bubble = Instantiate(original, group);
                bubble->SetLocalPosition({});
                bubble->SetLocalAngle(0);
                bubble->SetActive(false);
                bubblesList[row][column].push_back(bubble);
            }
        }
    }
}

}  // namespace core
