#pragma once

#include "engine/render/text_layout.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"

namespace engine {

class ContentSizeFitter;
class LayoutGroup;
class RectTransform;
class Text;

/// Space kept free inside a layout's rectangle.
struct Padding {
    void Fields(auto& field) {
        field("left", left);
        field("right", right);
        field("top", top);
        field("bottom", bottom);
    }

    Watched<float> left = 0;
    Watched<float> right = 0;
    Watched<float> top = 0;
    Watched<float> bottom = 0;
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

    Watched<bool> ignoreLayout = false;
    Watched<float> minWidth = -1;
    Watched<float> minHeight = -1;
    Watched<float> preferredWidth = -1;
    Watched<float> preferredHeight = -1;
    /// A share of the room left over, when the layout controls that size.
    Watched<float> flexibleWidth = 0;
    Watched<float> flexibleHeight = 0;
};

/// What a layout component that lays out by itself saw when it last laid out, so that it lays out again only when that
/// could change something: when anything that laying out reads or writes has changed since a layout that left
/// everything as it found it. Laying out twice in a row gives what once does for most layouts, but not all: a text
/// whose width a row sets is measured in that width only the next time.
///
/// Everything that it reads is `Watched` or the node's own place, so a change to it is noted within a node that it
/// reads: while no change has been noted within any node that a kept layout reads, nothing that it lays out from has
/// changed, and it does not look.
class KeptLayout {
public:
    /// Lays out `root` and everything below it, as `Layout::RebuildNow` does, unless that would change nothing.
    void Refresh(Node& root);
    /// Whether `leads(root)` holds, asked again only after the scene's shape has changed: what `leads` reads must
    /// follow from that shape alone (which components a node has, which are enabled, and its parent).
    bool Leads(const Node& root, bool (*leads)(const Node&));

private:
    /// A node whose layout group or fitter lays out, with what it reads of itself and of its children.
    struct Arranger {
        const Node* node = nullptr;
        const RectTransform* rect = nullptr;
        const LayoutGroup* group = nullptr;
        const ContentSizeFitter* fitter = nullptr;
        size_t firstChild = 0;
        size_t childCount = 0;
    };
    /// What a layout reads of a node that it measures or places.
    struct Measured {
        const Node* node = nullptr;
        const RectTransform* rect = nullptr;
        const LayoutElement* element = nullptr;
        const Text* text = nullptr;  ///< Enabled, where no enabled layout group measures the node instead.
    };

    void Plan(const Node& node);
    bool List(MeshInputs& inputs) const;

    std::vector<Arranger> arrangers;
    std::vector<Measured> measured;
    std::uint64_t shape = ~std::uint64_t{0};  ///< That the plan was made for.
    std::uint64_t seenShape = ~std::uint64_t{0};  ///< At the last refresh.
    std::uint64_t leadShape = ~std::uint64_t{0};  ///< That `leading` was found at.
    bool leading = false;
    MeshInputs inputs;
    /// The count of changes noted within what kept layouts read when `inputs` were last listed: while it stays, so do
    /// they.
    std::uint64_t listedAt = ~std::uint64_t{0};
    /// Whether the last layout left everything as it found it.
    bool settled = false;
};

/// Places the active children of its node that have rectangles, on their top left anchors. It lays them out at the end
/// of a frame in which anything that they are laid out from has changed, and at once through `Layout::RebuildNow`; so
/// what moves a child inside it must move something below the child instead.
class LayoutGroup : public Component {
public:
    /// The size that the children ask for, with the padding.
    virtual Vec2 PreferredSize() const = 0;
    virtual Vec2 MinSize() const { return PreferredSize(); }
    /// Places the children; their own layouts must be done.
    virtual void Arrange() = 0;
    /// Adds the group's own fields that measuring and arranging read to `inputs`, or answers false when it cannot say;
    /// then the layout that it belongs to is laid out in every frame.
    virtual bool ListInputs(MeshInputs& inputs) const;

    void Fields(auto& field) {
        field("padding", padding);
        field("childAlignment", childAlignment);
    }

    Padding padding;
    Watched<TextAnchor> childAlignment = TextAnchor::UpperLeft;

protected:
    /// The children that this layout places.
    std::vector<RectTransform*> Children() const;
    Rect Inner() const;

private:
    void LateUpdate() override;

    KeptLayout kept;
};

/// A row (`horizontal`) or a column of children, `spacing` apart.
class LinearLayoutGroup : public LayoutGroup {
public:
    Vec2 PreferredSize() const override { return Measure(false); }
    Vec2 MinSize() const override { return Measure(true); }
    void Arrange() override;
    bool ListInputs(MeshInputs& inputs) const override;

    void Fields(auto& field) {
        LayoutGroup::Fields(field);
        field("spacing", spacing);
        field("controlChildWidth", controlChildWidth);
        field("controlChildHeight", controlChildHeight);
        field("childForceExpandWidth", childForceExpandWidth);
        field("childForceExpandHeight", childForceExpandHeight);
        field("reverseArrangement", reverseArrangement);
    }

    Watched<float> spacing = 0;
    /// Sets the children's sizes to what they ask for; with expanding, to fill the rectangle.
    Watched<bool> controlChildWidth = false;
    Watched<bool> controlChildHeight = false;
    Watched<bool> childForceExpandWidth = false;
    Watched<bool> childForceExpandHeight = false;
    Watched<bool> reverseArrangement = false;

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
    bool ListInputs(MeshInputs& inputs) const override;
    /// Columns and rows for `count` children.
    glm::ivec2 Shape(int count) const;

    void Fields(auto& field) {
        LayoutGroup::Fields(field);
        field("cellSize", cellSize);
        field("spacing", spacing);
        field("constraint", constraint);
        field("constraintCount", constraintCount);
    }

    Watched<Vec2> cellSize = Vec2{100, 100};
    Watched<Vec2> spacing = Vec2{};
    Watched<GridConstraint> constraint = GridConstraint::Flexible;
    Watched<int> constraintCount = 2;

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

    Watched<FitMode> horizontalFit = FitMode::Unconstrained;
    Watched<FitMode> verticalFit = FitMode::Unconstrained;

private:
    void LateUpdate() override;

    KeptLayout kept;
};

struct Layout {
    /// Lays out a node and everything below it now, the innermost first, so that sizes can be read straight after.
    static void RebuildNow(Node& root);
    /// What a node asks for: its `LayoutElement`, else its layout group or text, else its rectangle's size.
    static Vec2 PreferredSize(const Node& node);
    static Vec2 MinSize(const Node& node);
    /// Sets one axis of a rectangle's size, whatever its anchors.
    static void SetSize(RectTransform& rect, int axis, float size);
    /// Whether layouts that lay out by themselves lay out only when something that they depend on has changed (the
    /// default). Without, they lay out at the end of every frame, which is what the kept layouts must give.
    static void KeepBetweenFrames(bool keep);
    /// How many times layouts have laid out by themselves, at the end of a frame, in this process.
    static std::uint64_t LaidOutByThemselves();
    /// Counts the moments at which a change was noted within a node marked as read by layouts
    /// (`Node::MarkReadByLayouts`), or outside the scene's nodes, since the process began. What is worked out only
    /// from the fields and places of nodes marked before the count was taken, and from the scene's shape, holds while
    /// both counts stay.
    static std::uint64_t NotedChanges();
};

}  // namespace engine
