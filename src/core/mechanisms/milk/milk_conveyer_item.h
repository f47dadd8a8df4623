#pragma once

#include <string_view>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

/// What one cell of a milk conveyer shows: a table with an arrow, and a box or a bottle on it. During a turn it slides
/// towards the next cell, and afterwards it snaps back and takes on the look of what has arrived.
class EliminateMilkConveyerItem : public Component {
public:
    /// Slides along `fromDirection`. `isShow` and `isHide` are for the ends of an open conveyer.
    void Play(EliminateDirection fromDirection, EliminateDirection toDirection, bool isShow, bool isHide);
    /// Comes to rest on its cell with the arrow pointing along `direction`.
    void HideAnimator(EliminateDirection direction);
    void SetBottle(bool enable);
    void SetBox(bool enable);

    void Fields(auto& field) {
        table.ListAs(field, {"tableRootGO", "tableNormal", "tableUpShow", "tableUpHide", "tableDownShow",
                             "tableDownHide", "tableLeftShow", "tableLeftHide", "tableRightShow", "tableRightHide"});
        bottle.ListAs(
            field, {"bottleRootGO", "bottleNormal", "bottleUpShow", "bottleUpHide", "bottleDownShow", "bottleDownHide",
                    "bottleLeftShow", "bottleLeftHide", "bottleRightShow", "bottleRightHide"});
        box.ListAs(field, {"boxRootGO", "boxNormal", "boxUpShow", "boxUpHide", "boxDownShow", "boxDownHide",
                           "boxLeftShow", "boxLeftHide", "boxRightShow", "boxRightHide"});
        field("arrowRootGO", arrow.root);
        field("arrowNormal", arrow.normal);
        field("arrowShow", arrow.show);
        field("arrowHide", arrow.hide);
        field("arrowTurnLeft", arrow.turnLeft);
        field("arrowTurnRight", arrow.turnRight);
        field("arrowUp", arrow.resting[0]);
        field("arrowDown", arrow.resting[1]);
        field("arrowLeft", arrow.resting[2]);
        field("arrowRight", arrow.resting[3]);
        field("points", points);
        field("animator", animator);
    }

private:
    /// A thing that rides the conveyer, with its looks for entering and leaving in each direction.
    struct Rider {
        void ListAs(auto& field, const Array<std::string_view, 10>& names) {
            field(names[0], root);
            field(names[1], normal);
            for (int side = 0; side < 4; ++side) {
                field(names[2 + 2 * side], show[side]);
                field(names[3 + 2 * side], hide[side]);
            }
        }

        Ref<Node> root;
        Ref<Node> normal;
        Array<Ref<Node>, 4> show{};
        Array<Ref<Node>, 4> hide{};
    };

    struct Arrow {
        Ref<Node> root;
        Ref<Node> normal;
        Ref<Node> show;
        Ref<Node> hide;
        Ref<Node> turnLeft;
        Ref<Node> turnRight;
        Array<Ref<Node>, 4> resting{};
    };

    Rider table;
    Rider bottle;
    Rider box;
    Arrow arrow;
    List<Ref<Node>> points;  ///< Every look above that is not a root; all are hidden before one is chosen.
    Ref<engine::Animator> animator;
};

}  // namespace core
