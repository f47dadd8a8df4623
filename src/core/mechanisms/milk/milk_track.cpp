/*
 * Turns the path of a conveyer into rail pieces by looking up how the path bends. Build walks the
 * cells in order, describes each by its own direction and those of the three cells before it, and
 * lets FindRails choose a row of kRails. The row names a left and a right piece, which Lay copies
 * from the templates in pieces. A path that is not a loop also gets an end piece at its first and
 * at its last cell.
 */
#include "core/mechanisms/milk/milk_track.h"

#include "core/board/table.h"
#include "core/board/utility.h"
#include "core/mechanisms/display.h"

namespace core {
namespace {

using enum EliminateDirection;
using enum MilkTrack::Piece;

/// The direction of a cell, and of up to three cells before it.
struct Approach {
    EliminateDirection own = None, oneBack = None, twoBack = None, threeBack = None;

    // The cell's own direction and the one before must match exactly. None in twoBack or threeBack
    // stands for any direction, so a short row also fits a longer history.
    bool Fits(const Approach& actual) const {
        return own == actual.own && oneBack == actual.oneBack && (twoBack == None || twoBack == actual.twoBack) &&
               (threeBack == None || threeBack == actual.threeBack);
    }
};

/// The two pieces of a cell, to the left and to the right as seen along its direction.
struct Rails {
    Approach approach;
    MilkTrack::Piece left, right;
};

// The last row that fits applies. A cell that turns straight back has none.
constexpr Rails kRails[] = {
    {{Up, Up}, LineLeft, LineRight},
    {{Up, Up, Left}, LineLeft, InRightTop},
    {{Up, Up, Left, Down}, LineLeft, UTurnDown},
    {{Up, Up, Right}, InLeftTop, LineRight},
    {{Up, Up, Right, Down}, UTurnDown, LineRight},
    {{Up, Left}, OutLeftBottom, LineBottom},
    {{Up, Left, Up}, OutLeftBottom, InLeftBottom},
    {{Up, Left, Up, Right}, OutLeftBottom, UTurnRight},
    {{Up, Right}, LineBottom, OutRightBottom},
    {{Up, Right, Up}, InRightBottom, OutRightBottom},
    {{Up, Right, Up, Left}, UTurnLeft, OutRightBottom},
    {{Down, Down}, LineRight, LineLeft},
    {{Down, Down, Left}, InRightBottom, LineLeft},
    {{Down, Down, Left, Up}, UTurnUp, LineLeft},
    {{Down, Down, Right}, LineRight, InLeftBottom},
    {{Down, Down, Right, Up}, LineRight, UTurnUp},
    {{Down, Left}, LineTop, OutLeftTop},
    {{Down, Left, Down}, InLeftTop, OutLeftTop},
    {{Down, Left, Down, Right}, UTurnRight, OutLeftTop},
    {{Down, Right}, OutRightTop, LineTop},
    {{Down, Right, Down}, OutRightTop, InRightTop},
    {{Down, Right, Down, Left}, OutRightTop, UTurnLeft},
    {{Left, Up}, LineRight, OutRightTop},
    {{Left, Up, Left}, InRightTop, OutRightTop},
    {{Left, Up, Left, Down}, UTurnDown, OutRightTop},
    {{Left, Down}, OutRightBottom, LineRight},
    {{Left, Down, Left}, OutRightBottom, InRightBottom},
    {{Left, Down, Left, Up}, OutRightBottom, UTurnUp},
    {{Left, Left}, LineBottom, LineTop},
    {{Left, Left, Up}, InLeftBottom, LineTop},
    {{Left, Left, Up, Right}, UTurnRight, LineTop},
    {{Left, Left, Down}, LineBottom, InLeftTop},
    {{Left, Left, Down, Right}, LineBottom, UTurnRight},
    {{Right, Up}, OutLeftTop, LineLeft},
    {{Right, Up, Right}, OutLeftTop, InLeftTop},
    {{Right, Up, Right, Down}, OutLeftTop, UTurnDown},
    {{Right, Down}, LineLeft, OutLeftBottom},
    {{Right, Down, Right}, InLeftBottom, OutLeftBottom},
    {{Right, Down, Right, Up}, UTurnUp, OutLeftBottom},
    {{Right, Right}, LineTop, LineBottom},
    {{Right, Right, Up}, LineTop, InRightBottom},
    {{Right, Right, Up, Left}, LineTop, UTurnLeft},
    {{Right, Right, Down}, InRightTop, LineBottom},
    {{Right, Right, Down, Left}, UTurnLeft, LineBottom},
};

const Rails* FindRails(const Approach& approach) {
    const Rails* found = nullptr;
    // The scan does not stop at the first hit, because general rows stand before the more specific
    // ones. For Up, Up, Left, Down the rows {Up, Up}, {Up, Up, Left} and {Up, Up, Left, Down} all
    // fit, and the last gives LineLeft and UTurnDown. A new row must keep that order.
    for (const Rails& rails : kRails) {
        if (rails.approach.Fits(approach)) found = &rails;
    }
    return found;
}

}  // namespace

void MilkTrack::Build(const List<Vec3>& centres, const List<EliminateDirection>& directions, bool isEndToEnd) const {
    const int count = centres.Count();
    const auto directionAt = [&](int index) {
        // On a loop an index before the start wraps to the end: with five cells, -1 becomes (-1 +
        // 5) % 5 = 4. On an open path it yields None.
        return index >= 0 || isEndToEnd ? directions[(index % count + count) % count] : None;
    };

    // An open path must have at least one cell, since front and back are read. The first end piece
    // faces backwards, out of the path.
    if (!isEndToEnd) LayEnd(EliminateUtility::OppositeDirection(directions.front()), centres.front());
    for (int i = 0; i < count; ++i) {
        const Rails* rails = FindRails({directionAt(i), directionAt(i - 1), directionAt(i - 2), directionAt(i - 3)});
        // The first cell of an open path has None before it, which no row accepts, so it gets its
        // end piece but no rails.
        if (!rails) continue;
        const Cell step = StepOf(directions[i]);
        // The middle of the edge through which the path enters the cell, half a side behind the
        // centre.
        const Vec3 back = centres[i] - Vec3(step.w, step.h, 0) * EliminateConstant::GRID_HALF_SIDE_SIZE;
        // The step turned a quarter counterclockwise. A step of w = 1, h = 0 gives (0, 1), so left
        // and right follow the direction of travel and not the screen.
        const Vec3 leftwards = Vec3(-step.h, step.w, 0) * EliminateConstant::GRID_HALF_SIDE_SIZE;
        Lay(rails->left, back + leftwards);
        Lay(rails->right, back - leftwards);
    }
    if (!isEndToEnd) LayEnd(directions.back(), centres.back());
}

void MilkTrack::Lay(Piece piece, Vec3 position) const {
    CopyTo(pieces[static_cast<int>(piece)], instanceRoot, position)->SetActive(true);
}

void MilkTrack::LayEnd(EliminateDirection outwards, Vec3 position) const {
    // Indexed by the numeric value of the direction, so this order must agree with
    // EliminateDirection.
    constexpr Array<Piece, 4> kEnds = {EndUp, EndDown, EndLeft, EndRight};
    if (outwards != None) Lay(kEnds[static_cast<int>(outwards)], position);
}

}  // namespace core
