#pragma once

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

/// One leg of an arrow's run across a belt cell. Between steps the arrow rests at its stay point.
struct EliminateConveyerBeltSegment {
    /// Takes the measure of the three points, which must stand in their final places.
    void Initialize();
    /// Puts an arrow at `t`, which runs from 0 at the start point to 1 at the end point.
    void PlaceArrow(Node& placed, float t) const;
    void RestArrow(Node& placed) const;

    void Fields(auto& field) {
        field("besier", besier);
        field("startPoint", startPoint);
        field("stayPoint", stayPoint);
        field("endPoint", endPoint);
        field("startToStayDistance", startToStayDistance);
        field("stayToEndDistance", stayToEndDistance);
        field("startAngle", startAngle);
        field("endAngle", endAngle);
        field("arrow", arrow);
    }

    bool besier = false;  ///< A curve with the stay point as its corner, instead of a straight line.
    Ref<Node> startPoint;
    Ref<Node> stayPoint;
    Ref<Node> endPoint;
    float startToStayDistance = 1;
    float stayToEndDistance = 1;
    float startAngle = 0;
    float endAngle = 0;
    Ref<Node> arrow;

    List<Vec2> pathPoints;
    Vec3 startToEndVector{};
    float startToStayRate = 0.5f;
    float stayToEndRate = 0.5f;
    float startToEndAngle = 0;
};

/// The arrows of one belt cell, for every way in which a belt can cross it.
class EliminateConveyerBeltMove : public Component {
public:
    /// Chooses the segments for the directions of travel into and out of the cell, and shows their arrows.
    void SetMoveSegments(EliminateDirection arriving, EliminateDirection leaving);
    const List<EliminateConveyerBeltSegment>& MoveSegments() const { return moveSegments; }

    void Fields(auto& field) {
        using enum EliminateDirection;
        field("move_line_up", Shape(Up, Up));
        field("move_line_down", Shape(Down, Down));
        field("move_line_left", Shape(Left, Left));
        field("move_line_right", Shape(Right, Right));
        field("move_corner_up_left", Shape(Up, Left));
        field("move_corner_up_right", Shape(Up, Right));
        field("move_corner_down_left", Shape(Down, Left));
        field("move_corner_down_right", Shape(Down, Right));
        // These four are named after the side on which the belt enters.
        field("move_corner_left_up", Shape(Right, Up));
        field("move_corner_left_down", Shape(Right, Down));
        field("move_corner_right_up", Shape(Left, Up));
        field("move_corner_right_down", Shape(Left, Down));
    }

private:
    using Segments = List<EliminateConveyerBeltSegment>;

    Segments& Shape(EliminateDirection arriving, EliminateDirection leaving) {
        return shapes[static_cast<int>(arriving)][static_cast<int>(leaving)];
    }

    Array<Array<Segments, 4>, 4> shapes{};
    Segments moveSegments;
};

}  // namespace core
