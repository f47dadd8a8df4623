/*
 * Answers the table lookups from the one `Rows` object that the world shares, so whatever fills
 * `InterimRows` decides what later calls return.
 */
#include "app/core/inventory_tables.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace app::inventory_tables {

namespace {

// Searches from the front, so the first of two rows with the same ID wins. The caller gets a copy.
template <class Row>
std::optional<Row> RowOf(const std::vector<Row>& rows, int id) {
    const auto found = std::ranges::find(rows, id, &Row::ID);
    if (found == rows.end()) return std::nullopt;
    return *found;
}

}  // namespace

Rows& InterimRows() {
    return engine::World::Shared<Rows>();
}

std::optional<int> MandatoryGameLevels() {
    return InterimRows().mandatoryGameLevels;
}

std::vector<GiftRow> GiftRows() {
    return InterimRows().gifts;
}

std::optional<GiftRow> Gift(int id) {
    return RowOf(InterimRows().gifts, id);
}

std::optional<ItemRow> Item(int id) {
    return RowOf(InterimRows().items, id);
}

std::optional<SpriteRow> Sprite(int id) {
    return RowOf(InterimRows().sprites, id);
}

}  // namespace app::inventory_tables
