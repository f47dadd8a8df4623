/*
 * Sets the drawing order of a node's renderers, either by its cell or to a fixed value on the
 * first frame.
 */
#include "core/presentation/sorting_order.h"

#include "engine/render/mesh.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateSortingOrder);
ENGINE_COMPONENT(SortingOrderEditor);

namespace {

void Offset(Ref<engine::Sortable> renderer, std::optional<int>& origin, int offset) {
    if (!renderer) return;
    // The original order is kept from the first call, so repeated calls don't add up: 5 becomes 6
    // or 5 again, never 7.
    if (!origin) origin = renderer->sortingOrder;
    renderer->sortingOrder = *origin + offset;
}

/// A skeleton is sorted as one mesh would be, through its group.
Ref<engine::Sortable> MeshOf(const Node& node) {
    if (const auto mesh = node.GetComponent<engine::MeshRenderer>()) return mesh;
    return node.GetComponent<engine::SortingGroup>();
}

}  // namespace

void EliminateSortingOrder::SetSortingOrder(int height, int width) {
    // Cell (2, 2) is raised by 1 and its neighbour (2, 3) isn't, like the colours of a chessboard.
    const int offset = (height + width) % 2 == 0 ? 1 : 0;
    Offset(MeshOf(OwnNode()), meshRendererOriginSortingOrder, offset);
    Offset(OwnNode().GetComponent<engine::SpriteRenderer>(), spriteRendererOriginSortingOrder, offset);
}

void SortingOrderEditor::OnFirstFrame() {
    if (const auto mesh = MeshOf(OwnNode())) mesh->sortingOrder = sortingOrder;
}

}  // namespace core
