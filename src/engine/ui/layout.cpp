#include "engine/ui/layout.h"

#include <cmath>
#include <span>
#include <typeinfo>
#include <utility>

#include "engine/scene/changes.h"
#include "engine/scene/shape.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

bool keepLayouts = true;
std::uint64_t laidOutByThemselves = 0;

bool ReadByLayouts(const Node& node) {
    return node.ReadByLayouts();
}

bool Any(const Node&) {
    return true;
}

/// Counts the moments at which a change was noted within a node that a kept layout reads, or outside the scene's
/// nodes, since the process began; each ask takes the changes noted since the last. Asked with `Any`, it counts any
/// change that the drawing's takes have not answered for already, and looks no further than the first.
///
/// While no kept layout refreshes, the drawing's takes answer whether a change fell within a node that one reads,
/// so that a screen whose kept layouts do not refresh keeps no notes for them. That answer is the one given later: a
/// node read by a kept layout stays so marked, and each kept layout, scroll view and list marks what it reads before it
/// takes the count that it compares with.
std::uint64_t NotedLayoutChanges(bool (*matters)(const Node&) = ReadByLayouts) {
    struct Notes {
        ChangeWatch watch{ReadByLayouts};
        std::uint64_t count = 0;
    };
    static Notes notes;
    if (notes.watch.TakeAny(matters)) ++notes.count;
    return notes.count;
}

template <class T>
const T* IfEnabled(const Ref<T>& component) {
    return component && component->Enabled() ? component.Get() : nullptr;
}

/// Everything of a rectangle that a layout reads or sets but its size, which follows from these and its parent's size:
/// the anchors, the pivot, the size beyond the anchors and the anchored position, two by two as the same bytes.
void ListRectButSize(MeshInputs& inputs, const RectTransform& rect) {
    inputs << Rect{rect.AnchorMin(), rect.AnchorMax()} << Rect{rect.Pivot(), rect.SizeDelta()}
           << Vec2(rect.AnchoredPosition());
}

/// Everything of a rectangle that a layout reads or sets.
void ListRect(MeshInputs& inputs, const RectTransform& rect) {
    ListRectButSize(inputs, rect);
    inputs << rect.Size();
}

/// What a text's preferred width and height are measured from, besides its rectangle.
void ListText(MeshInputs& inputs, const Text& text) {
    inputs << text.text << text.font->Name() << text.fontSize << text.bold << text.richText << text.alignment
           << text.wrap << text.lineSpacing << text.outlineWidth;
}

/// A layout component lays out by itself only where nothing above it already does.
bool LaidOutFromAbove(const Node& node) {
    const Ref<Node> parent = node.Parent();
    return parent && parent->GetComponent<LayoutGroup>() && parent->GetComponent<LayoutGroup>()->Enabled();
}

bool GroupLaysOutByItself(const Node& node) {
    return !LaidOutFromAbove(node);
}

bool FitterLaysOutByItself(const Node& node) {
    return !LaidOutFromAbove(node) && !node.GetComponent<LayoutGroup>();
}

float Given(float value, float fallback) {
    return value >= 0 ? value : fallback;
}

Vec2 Asked(const Node& node, bool least) {
    const Ref<LayoutGroup> group = node.GetComponent<LayoutGroup>();
    const Ref<Text> text = node.GetComponent<Text>();
    const Ref<RectTransform> rect = node.GetComponent<RectTransform>();
    Vec2 size = rect ? rect->Size() : Vec2();
    if (group && group->Enabled()) {
        size = least ? group->MinSize() : group->PreferredSize();
    } else if (text && text->Enabled()) {
        size = {text->PreferredWidth(), text->PreferredHeight()};
    }
    if (const Ref<LayoutElement> element = node.GetComponent<LayoutElement>()) {
        if (least) return {Given(element->minWidth, size.x), Given(element->minHeight, size.y)};
        return {Given(element->preferredWidth, size.x), Given(element->preferredHeight, size.y)};
    }
    return size;
}

float Flexible(const Node& node, int axis) {
    const Ref<LayoutElement> element = node.GetComponent<LayoutElement>();
    return element ? (axis == 0 ? element->flexibleWidth.Get() : element->flexibleHeight.Get()) : 0;
}

/// Puts a child with its top left corner at `corner`, measured from the top left of its parent, downwards.
void PlaceAt(RectTransform& child, Vec2 corner, Vec2 size) {
    child.SetAnchors({0, 1}, {0, 1});
    child.SetSizeDelta(size);
    const Vec2 pivot = child.Pivot();
    child.SetAnchoredPosition({corner.x + pivot.x * size.x, -corner.y - (1 - pivot.y) * size.y});
}

void RebuildTree(Node& node) {
    for (const auto& child : node.Children())
        if (child->ActiveSelf()) RebuildTree(*child);
    const Ref<LayoutGroup> group = node.GetComponent<LayoutGroup>();
    const Ref<ContentSizeFitter> fitter = node.GetComponent<ContentSizeFitter>();
    if (group && group->Enabled()) group->Arrange();
    if (fitter && fitter->Enabled()) {
        fitter->Fit();
        // The children may take the new room.
        if (group && group->Enabled()) group->Arrange();
    }
}

}  // namespace

ENGINE_COMPONENT(LayoutElement);
ENGINE_COMPONENT(HorizontalLayoutGroup);
ENGINE_COMPONENT(VerticalLayoutGroup);
ENGINE_COMPONENT(GridLayoutGroup);
ENGINE_COMPONENT(ContentSizeFitter);

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> placed;
    for (const auto& child : OwnNode().Children()) {
        if (!child->ActiveSelf()) continue;
        const Ref<LayoutElement> element = child->GetComponent<LayoutElement>();
        if (element && element->ignoreLayout) continue;
        if (const Ref<RectTransform> rect = child->GetComponent<RectTransform>()) placed.push_back(rect.Get());
    }
    return placed;
}

Rect LayoutGroup::Inner() const {
    const Ref<RectTransform> own = OwnNode().GetComponent<RectTransform>();
    const Vec2 size = own ? own->Size() : Vec2();
    return {{padding.left, padding.top}, {size.x - padding.right, size.y - padding.bottom}};
}

void LayoutGroup::LateUpdate() {
    // Asked in every frame of every group; whether it lays out by itself changes only with the scene's shape.
    if (kept.Leads(OwnNode(), GroupLaysOutByItself)) kept.Refresh(OwnNode());
}

bool LayoutGroup::ListInputs(MeshInputs& inputs) const {
    inputs << padding.left << padding.right << padding.top << padding.bottom << childAlignment;
    return true;
}

bool LinearLayoutGroup::ListInputs(MeshInputs& inputs) const {
    // A kind of row of its own may lay out from more than these.
    if (typeid(*this) != typeid(HorizontalLayoutGroup) && typeid(*this) != typeid(VerticalLayoutGroup)) return false;
    LayoutGroup::ListInputs(inputs);
    inputs << spacing << controlChildWidth << controlChildHeight << childForceExpandWidth << childForceExpandHeight
           << reverseArrangement;
    return true;
}

bool GridLayoutGroup::ListInputs(MeshInputs& inputs) const {
    if (typeid(*this) != typeid(GridLayoutGroup)) return false;
    LayoutGroup::ListInputs(inputs);
    inputs << cellSize << spacing << constraint << constraintCount;
    return true;
}

void KeptLayout::Refresh(Node& root) {
    if (!keepLayouts) {
        ++laidOutByThemselves;
        return Layout::RebuildNow(root);
    }
    // While the scene changes its shape from frame to frame, as it does in a level at play, planning and listing
    // would only add to laying out.
    const std::uint64_t now = SceneShapeChanges();
    if (std::exchange(seenShape, now) != now) {
        // Laying out anyway, it only keeps the notes from piling up.
        NotedLayoutChanges(Any);
        settled = false;
        ++laidOutByThemselves;
        return Layout::RebuildNow(root);
    }
    // Which nodes lay out, and which they measure, follows from the shape of the scene alone.
    if (shape != now) {
        arrangers.clear();
        measured.clear();
        Plan(root);
        shape = now;
        settled = false;
    }
    // Settled, it lists what it lays out from only after a change was noted within a node that it may read.
    const std::uint64_t noted = NotedLayoutChanges();
    if (settled && noted == listedAt) return;
    listedAt = noted;
    inputs.Restart();
    const bool listed = List(inputs);
    const bool changed = inputs.Finish();
    if (listed && settled && !changed) return;
    ++laidOutByThemselves;
    Layout::RebuildNow(root);
    // While what it lays out from changes from frame to frame, only a frame that changed nothing before laying out asks
    // whether laying out changed anything.
    settled = false;
    if (!listed || changed) return;
    // What laying out wrote is noted before it is listed.
    listedAt = NotedLayoutChanges();
    inputs.Restart();
    settled = List(inputs) && !inputs.Finish();
}

bool KeptLayout::Leads(const Node& root, bool (*leads)(const Node&)) {
    if (const std::uint64_t now = SceneShapeChanges(); std::exchange(leadShape, now) != now) leading = leads(root);
    return leading;
}

void KeptLayout::Plan(const Node& node) {
    // In the order in which `Layout::RebuildNow` visits them.
    for (const auto& child : node.Children())
        if (child->ActiveSelf()) Plan(*child);
    const LayoutGroup* group = IfEnabled(node.GetComponent<LayoutGroup>());
    const ContentSizeFitter* fitter = IfEnabled(node.GetComponent<ContentSizeFitter>());
    if (!group && !fitter) return;
    // Its rectangle's size follows from those above it.
    for (const Node* above = &node; above; above = above->Parent().Get()) above->MarkReadByLayouts();
    Arranger& arranger = arrangers.emplace_back(Arranger{.node = &node,
                                                         .rect = node.GetComponent<RectTransform>().Get(),
                                                         .group = group,
                                                         .fitter = fitter,
                                                         .firstChild = measured.size()});
    const auto measure = [&](const Node& measuredNode) {
        const Ref<RectTransform> rect = measuredNode.GetComponent<RectTransform>();
        const bool byGroup = IfEnabled(measuredNode.GetComponent<LayoutGroup>()) != nullptr;
        measuredNode.MarkReadByLayouts();
        measured.push_back({.node = &measuredNode,
                            .rect = rect.Get(),
                            .element = measuredNode.GetComponent<LayoutElement>().Get(),
                            .text = byGroup ? nullptr : IfEnabled(measuredNode.GetComponent<Text>())});
    };
    // A fitter measures its own node; a group the children that it may place.
    if (fitter) measure(node);
    if (group) {
        for (const auto& child : node.Children())
            if (child->ActiveSelf() && child->GetComponent<RectTransform>()) measure(*child);
    }
    arranger.childCount = measured.size() - arranger.firstChild;
}

bool KeptLayout::List(MeshInputs& inputs) const {
    for (const Arranger& arranger : arrangers) {
        if (arranger.rect) ListRect(inputs, *arranger.rect);
        if (arranger.group && !arranger.group->ListInputs(inputs)) return false;
        if (arranger.fitter) inputs << arranger.fitter->horizontalFit << arranger.fitter->verticalFit;
        for (const Measured& node : std::span(measured).subspan(arranger.firstChild, arranger.childCount)) {
            inputs << static_cast<bool>(node.element);
            if (node.element) {
                const LayoutElement& element = *node.element;
                inputs << element.ignoreLayout << element.minWidth << element.minHeight << element.preferredWidth
                       << element.preferredHeight << element.flexibleWidth << element.flexibleHeight;
            }
            // Its size follows from what is listed: its own anchors and size, and its parent's size, which is the
            // arranger's, listed above, or, measured by a fitter, its own. Working it out again would walk every
            // rectangle above that stretches.
            if (node.rect) ListRectButSize(inputs, *node.rect);
            if (node.text) ListText(inputs, *node.text);
        }
    }
    return true;
}

Vec2 LinearLayoutGroup::Measure(bool least) const {
    const int across = 1 - axis;
    Vec2 size{};
    const std::vector<RectTransform*> children = Children();
    for (RectTransform* child : children) {
        const Vec2 asked = Asked(*child->GetNode(), least);
        size[axis] += asked[axis];
        size[across] = std::max(size[across], asked[across]);
    }
    if (!children.empty()) size[axis] += spacing * static_cast<float>(children.size() - 1);
    return size + Vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void LinearLayoutGroup::Arrange() {
    std::vector<RectTransform*> children = Children();
    if (children.empty()) return;
    if (reverseArrangement) std::ranges::reverse(children);
    const int across = 1 - axis;
    const Rect inner = Inner();
    const Vec2 room = inner.Size();
    const bool control[2] = {controlChildWidth, controlChildHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    // Across first, so that a text knows its width before it is asked for its height.
    for (RectTransform* child : children) {
        if (!control[across]) continue;
        const float asked = Asked(*child->GetNode(), false)[across];
        Layout::SetSize(*child, across, expand[across] ? room[across] : std::min(asked, room[across]));
    }
    std::vector<float> along;
    float used = spacing * static_cast<float>(children.size() - 1);
    float flexible = 0;
    for (RectTransform* child : children) {
        along.push_back(control[axis] ? Asked(*child->GetNode(), false)[axis] : child->Size()[axis]);
        used += along.back();
        flexible +=
            expand[axis] ? std::max(Flexible(*child->GetNode(), axis), 1.0f) : Flexible(*child->GetNode(), axis);
    }
    const float left = room[axis] - used;
    if (control[axis] && left > 0 && flexible > 0) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const float share = expand[axis] ? std::max(Flexible(*children[i]->GetNode(), axis), 1.0f)
                                             : Flexible(*children[i]->GetNode(), axis);
            along[i] += left * share / flexible;
        }
        used = room[axis];
    }

    // The alignment as fractions from the top left.
    const Vec2 anchor = AnchorPoint(childAlignment);
    const Vec2 align{anchor.x, 1 - anchor.y};
    float at = inner.min[axis] + std::max(room[axis] - used, 0.0f) * align[axis];
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        Vec2 size = child.Size();
        size[axis] = along[i];
        Vec2 corner;
        corner[axis] = at;
        corner[across] = inner.min[across] + (room[across] - size[across]) * align[across];
        PlaceAt(child, corner, size);
        at += along[i] + spacing;
    }
}

void GridLayoutGroup::Validate(const Value& definition) {
    if (constraint != GridConstraint::Flexible && constraintCount < 1)
        definition.Fail("a grid's constraintCount must be at least 1");
}

glm::ivec2 GridLayoutGroup::Shape(int count) const {
    const auto rounded = [](int a, int b) { return (a + b - 1) / b; };
    int columns = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = constraintCount;
    } else if (constraint == GridConstraint::FixedRowCount) {
        columns = std::max(rounded(count, constraintCount), 1);
    } else {
        const float room = Inner().Size().x + spacing->x;
        columns = std::max(static_cast<int>(std::floor((room + 1e-3f) / (cellSize->x + spacing->x))), 1);
    }
    return {columns, rounded(count, columns)};
}

Vec2 GridLayoutGroup::PreferredSize() const {
    const glm::ivec2 shape = Shape(static_cast<int>(Children().size()));
    const Vec2 cells(shape);
    const Vec2 size = cells * cellSize.Get() + glm::max(cells - 1.0f, 0.0f) * spacing.Get();
    return size + Vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void GridLayoutGroup::Arrange() {
    const std::vector<RectTransform*> children = Children();
    const glm::ivec2 shape = Shape(static_cast<int>(children.size()));
    const Rect inner = Inner();
    const Vec2 block = Vec2(shape) * cellSize.Get() + glm::max(Vec2(shape) - 1.0f, 0.0f) * spacing.Get();
    const Vec2 anchor = AnchorPoint(childAlignment);
    const Vec2 start = inner.min + glm::max(inner.Size() - block, 0.0f) * Vec2(anchor.x, 1 - anchor.y);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vec2 cell(static_cast<float>(static_cast<int>(i) % shape.x),
                        static_cast<float>(static_cast<int>(i) / shape.x));
        PlaceAt(*children[i], start + cell * (cellSize.Get() + spacing.Get()), cellSize);
    }
}

void ContentSizeFitter::Fit() {
    const Ref<RectTransform> rect = OwnNode().GetComponent<RectTransform>();
    if (!rect) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const bool least = modes[axis] == FitMode::MinSize;
        Layout::SetSize(*rect, axis, (least ? Layout::MinSize(OwnNode()) : Layout::PreferredSize(OwnNode()))[axis]);
    }
}

void ContentSizeFitter::LateUpdate() {
    if (kept.Leads(OwnNode(), FitterLaysOutByItself)) kept.Refresh(OwnNode());
}

void Layout::RebuildNow(Node& root) {
    RebuildTree(root);
}

Vec2 Layout::PreferredSize(const Node& node) {
    return Asked(node, false);
}

Vec2 Layout::MinSize(const Node& node) {
    return Asked(node, true);
}

void Layout::SetSize(RectTransform& rect, int axis, float size) {
    Vec2 delta = rect.SizeDelta();
    delta[axis] = size - (rect.Size()[axis] - delta[axis]);
    rect.SetSizeDelta(delta);
}

void Layout::KeepBetweenFrames(bool keep) {
    keepLayouts = keep;
}

std::uint64_t Layout::LaidOutByThemselves() {
    return laidOutByThemselves;
}

std::uint64_t Layout::NotedChanges() {
    return NotedLayoutChanges();
}

}  // namespace engine
