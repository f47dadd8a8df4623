#pragma once

#include <optional>

#include "core/prelude.h"

namespace core {

/// Raises a part of a piece by one step on every other cell, so that overlapping neighbours have a steady order.
class EliminateSortingOrder : public Component {
public:
    void SetSortingOrder(int height, int width);

private:
    std::optional<int> meshRendererOriginSortingOrder;
    std::optional<int> spriteRendererOriginSortingOrder;
};

/// Gives the mesh renderer beside it a fixed order.
class SortingOrderEditor : public Component {
public:
    void Fields(auto& field) { field("sortingOrder", sortingOrder); }

private:
    void OnFirstFrame() override;

    int sortingOrder = 0;
};

}  // namespace core
