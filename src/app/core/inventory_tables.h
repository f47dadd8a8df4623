#pragma once

#include <optional>
#include <string>
#include <vector>

// The few table rows that the inventory and the gifts read, each behind one function.
namespace app::inventory_tables {

/// A gift: a JSON object of item id to amount, and how it is sold.
struct GiftRow {
    int ID = 0;
    std::string content;
    std::string Platform;
    float Price = 0;
    std::string CommodityID;
    bool Subscribe = false;
};

/// An item that gifts hold: the inventory kind that it adds to, and its icon's sprite row (0 for none).
struct ItemRow {
    int ID = 0;
    int typeID = 0;
    int IconID = 0;
};

/// An icon, and the larger reward picture (empty: the icon serves).
struct SpriteRow {
    int ID = 0;
    std::string Path;
    std::string Reward;
};

/// The common table's "MandatoryGame" row's `Consume`: the first levels that every player plays in a row, during
/// which lives are not counted. Nothing when the row is missing.
std::optional<int> MandatoryGameLevels();
/// The gift table's rows, in sheet order.
std::vector<GiftRow> GiftRows();
std::optional<GiftRow> Gift(int id);
std::optional<ItemRow> Item(int id);
std::optional<SpriteRow> Sprite(int id);

/// The rows that these functions answer with until the configuration tables are read here.
struct Rows {
    std::optional<int> mandatoryGameLevels;
    std::vector<GiftRow> gifts;
    std::vector<ItemRow> items;
    std::vector<SpriteRow> sprites;
};
Rows& InterimRows();

}  // namespace app::inventory_tables
