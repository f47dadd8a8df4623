#pragma once

#include "engine/render/text_layout.h"
#include "engine/scene/node.h"

namespace engine {

class RectTransform;

/// Space kept free inside a layout's rectangle.
struct Padding {
    void Fields(auto& field) {
        field("left", left);
        field("right", right);
        field("top", top);
        field("bottom", bottom);
    }

    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

/// What a node asks of the layout that places it. A size below zero is not given: the layout then asks the node's
/// own layout group or text, or takes its rectangle as it stands.
class LayoutElement : public Component {
public:
    void Fields(auto& field) {
        field("ignoreLayout", ignoreLayout);
        field("minWidth", minWidth);
        field("minHeight", minHeight);
        field("preferredWidth", preferredWidth);
        field("preferredHeight", preferredHeight);
        field("flexibleWidth", flexibleWidth);
        field("flexibleHeight", flexibleHeight);
    }

    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    /// A share of the room left over, when the layout controls that size.
    float flexibleWidth = 0;
    float flexibleHeight = 0;
};

/// Places the active children of its node that have rectangles, on their top left anchors. It lays them out at the end
/// of every frame, and at once through `Layout::RebuildNow`; so what moves a child inside it must move something below
/// the child instead.
class LayoutGroup : public Component {
public:
    /// The size that the children ask for, with the padding.
    virtual Vec2 PreferredSize() const = 0;
    virtual Vec2 MinSize() const { return PreferredSize(); }
    /// Places the children; their own layouts must be done.
    virtual void Arrange() = 0;

    void Fields(auto& field) {
        field("padding", padding);
        field("childAlignment", childAlignment);
    }

    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

protected:
    /// The children that this layout places.
    std::vector<RectTransform*> Children() const;
    Rect Inner() const;

private:
    void LateUpdate() override;
};

/// A row (`horizontal`) or a column of children, `spacing` apart.
class LinearLayoutGroup : public LayoutGroup {
public:
    Vec2 PreferredSize() const override { return Measure(false); }
    Vec2 MinSize() const override { return Measure(true); }
    void Arrange() override;

    void Fields(auto& field) {
        LayoutGroup::Fields(field);
        field("spacing", spacing);
        field("controlChildWidth", controlChildWidth);
        field("controlChildHeight", controlChildHeight);
        field("childForceExpandWidth", childForceExpandWidth);
        field("childForceExpandHeight", childForceExpandHeight);
        field("reverseArrangement", reverseArrangement);
    }

    float spacing = 0;
    /// Sets the children's sizes to what they ask for; with expanding, to fill the rectangle.
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

protected:
    explicit LinearLayoutGroup(int axis) : axis(axis) {}

private:
    Vec2 Measure(bool least) const;

    int axis;  ///< 0 across, 1 down.
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
ENGINE_ENUM_NAMES(GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount");

/// Cells of one size, filled row by row from the top left. Flexible, it puts as many in a row as fit across.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 PreferredSize() const override;
    void Arrange() override;
    /// Columns and rows for `count` children.
    glm::ivec2 Shape(int count) const;

    void Fields(auto& field) {
        LayoutGroup::Fields(field);
        field("cellSize", cellSize);
        field("spacing", spacing);
        field("constraint", constraint);
        field("constraintCount", constraintCount);
    }

    Vec2 cellSize{100, 100};
    Vec2 spacing{};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

private:
    void Validate(const Value& definition) override;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
ENGINE_ENUM_NAMES(FitMode, "Unconstrained", "MinSize", "PreferredSize");

/// Sizes its node's rectangle to what its layout group or text asks for, such as a list's content to its rows.
class ContentSizeFitter : public Component {
public:
    void Fit();

    void Fields(auto& field) {
        field("horizontalFit", horizontalFit);
        field("verticalFit", verticalFit);
    }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

private:
    void LateUpdate() override;
};

struct Layout {
    /// Lays out a node and everything below it now, the innermost first, so that sizes can be read straight after.
    static void RebuildNow(Node& root);
    /// What a node asks for: its `LayoutElement`, else its layout group or text, else its rectangle's size.
    static Vec2 PreferredSize(const Node& node);
    static Vec2 MinSize(const Node& node);
    /// Sets one axis of a rectangle's size, whatever its anchors.
    static void SetSize(RectTransform& rect, int axis, float size);
};

}  // namespace engine
