/*
 * Turns the gift table into shop entries and pays gift contents into the inventory. `Init` picks
 * the rows for the platform and stores each with its content parsed into items with pictures,
 * while the product ids go to two lists. The `ReceiveGift` overloads take a table id, a stored
 * entry or parsed content, and hand each item to `GameData::AddData`.
 * `ItemDistinguishUnlimitedData` draws one item and chooses the text field for its amount.
 */
#include "app/core/gift_configure_data.h"

#include "app/core/boot/service_catalogue.h"
#include "app/core/game_data.h"
#include "app/core/json_record.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/shown.h"
#include "app/ui/unit.h"
#include "engine/host/device.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(ItemDistinguishUnlimitedData);
ENGINE_COMPONENT(ItemData);
ENGINE_COMPONENT(LevelItemData);
APP_SERVICE(GiftConfigureData);

namespace {

/// A content text as item id and amount pairs, in order; what comes before a fault, which is logged.
std::vector<std::pair<int, int>> ReadAmounts(std::string_view str) {
    // Declared outside the `try` so that the pairs read before a fault survive it. {"1": 100, "5":
    // 2} gives (1, 100) and (5, 2).
    std::vector<std::pair<int, int>> amounts;
    if (str.empty()) return amounts;
    try {
        const json::Json content = json::Json::parse(str);
        if (!content.is_object()) throw json::ReadError("not an object");
        for (const auto& [item, amount] : content.items()) {
            std::size_t used = 0;
            // `stoi` stops at the first character that is not part of the number: "12a" gives 12
            // with 2 of 3 characters used, which the next check refuses.
            const int id = std::stoi(item, &used);
            if (used != item.size()) throw json::ReadError("not an item id: " + item);
            int num = 0;
            json::Read(amount, num);
            amounts.emplace_back(id, num);
        }
    } catch (const std::exception&) {
        engine::Log::Error("解析错误 === {}", str);
    }
    return amounts;
}

// Double collection is a timed kind as well but is not among these, so its amount is shown like a
// count.
bool IsUnlimited(int typeID) {
    using enum GameDataEnum;
    for (const GameDataEnum kind : {UNLIMITEDLIFE, UNLIMITEDBOMB, UNLIMITEDCUBE, UNLIMITEDPLANES})
        if (typeID == static_cast<int>(kind)) return true;
    return false;
}

}  // namespace

bool IsIPhone() {
    return engine::Device::Info().operatingSystem == "iOS";
}

void GiftConfigureData::Init() {
    const bool iPhone = IsIPhone();
    for (const tables::GiftConfigure::Sheet1* gift : ExcelMgr::GetInstance().GetList<tables::GiftConfigure::Sheet1>()) {
        const tables::GiftConfigure::Sheet1& row = *gift;
        // A row without a product id is free, and free rows are kept on either platform.
        const bool free = row.CommodityID.empty();
        int id = row.ID;
        if (iPhone) {
            // Rows above the threshold are filed under the lower id, so callers use one id on both
            // platforms: threshold + 3 is stored as 3. Paid rows at or below it are left out here.
            if (row.ID > kPlatformRowsAbove) id = row.ID - kPlatformRowsAbove;
            else if (!free) continue;
        } else if (row.ID > kLastBaseRow && !free) {
            continue;
        }
        // A later row with the same id replaces the earlier one, whereas the product lists below
        // are appended to.
        _ShopExcelDataDic[id] = GiftData{id, ParseContent(row.content), row.Platform, row.Price, row.CommodityID};
        if (!free) (row.Subscribe ? _subscriptionIdsList : _productIdsList).push_back(row.CommodityID);
    }
}

// Points at the stored entry itself, not at a copy; null for an id that has none.
const GiftData* GiftConfigureData::GetShopExcelData(int id) const {
    const auto found = _ShopExcelDataDic.find(id);
    return found == _ShopExcelDataDic.end() ? nullptr : &found->second;
}

// Nothing for an empty text, but an empty content for one that cannot be read.
std::optional<GiftContent> GiftConfigureData::ParseContent(std::string_view str) {
    if (str.empty()) return std::nullopt;
    GiftContent items;
    const ExcelMgr& excel = ExcelMgr::GetInstance();
    for (const auto& [id, num] : ReadAmounts(str)) {
        const auto* item = excel.Get<tables::ItemType::Sheet1>(id);
        if (!item) {
            engine::Log::Error("解析错误 === {}", str);
            // An unknown item ends the reading and the items before it are kept. `ReceiveGift` by
            // id skips such an item and goes on.
            break;
        }
        GiftItemType& made = items[id];
        made.typeID = item->typeID;
        made.num = num;
        // Without an icon the item keeps its type and amount, and its picture paths stay unset.
        if (item->IconID == 0) continue;
        if (const auto* sprite = excel.Require<tables::SpriteData::Sheet1>(item->IconID)) {
            made.Path = sprite->Path;
            made.Reward = sprite->Reward.empty() ? sprite->Path : sprite->Reward;
        }
    }
    return items;
}

// Reads the table row directly, not the entries built by `Init`. The id is therefore the table's
// own, without the platform shift.
void GiftConfigureData::ReceiveGift(int id, std::string_view change_reason, bool sendMessage) const {
    const ExcelMgr& excel = ExcelMgr::GetInstance();
    const auto* row = excel.Require<tables::GiftConfigure::Sheet1>(id);
    if (!row) return;
    for (const auto& [itemId, num] : ReadAmounts(row->content))
        if (const auto* item = excel.Require<tables::ItemType::Sheet1>(itemId))
            GameData::GetInstance()->AddData(static_cast<GameDataEnum>(item->typeID), num, change_reason, sendMessage);
}

void GiftConfigureData::ReceiveGift(const GiftData& giftData, std::string_view change_reason, bool sendMessage) const {
    if (giftData.Content) ReceiveGift(*giftData.Content, change_reason, sendMessage);
}

// `typeID` is used as a `GameDataEnum` value, so the amount means what that kind means: type 8
// with 1800 adds half an hour of unlimited bombs.
void GiftConfigureData::ReceiveGift(const GiftContent& giftItemTypes, std::string_view change_reason,
                                    bool sendMessage) const {
    // A refused item (a second remove-adverts) does not stop the others.
    for (const auto& [id, item] : giftItemTypes)
        GameData::GetInstance()->AddData(static_cast<GameDataEnum>(item.typeID), item.num, change_reason, sendMessage);
}

void ItemDistinguishUnlimitedData::Init(const GiftItemType& giftItemType, ItemDistinguishUnlimitedUnitEnum) {
    Show(giftItemType.typeID, giftItemType.num, engine::Sprite::Load(giftItemType.Path));
}

// The caller's amount and picture replace the item's own; only the type is taken from the item.
void ItemDistinguishUnlimitedData::Init(const GiftItemType& giftItemType, int num, const engine::Sprite& sprite,
                                        ItemDistinguishUnlimitedUnitEnum) {
    Show(giftItemType.typeID, num, sprite);
}

void ItemDistinguishUnlimitedData::Show(int typeID, int amount, const engine::Sprite& sprite) {
    if (image) {
        image->sprite = sprite;
        // The node takes the picture's size; with an empty sprite it keeps the size it had.
        if (const auto rect = image->GetNode()->GetComponent<engine::RectTransform>(); rect && sprite)
            rect->SetSizeDelta(sprite.Size());
    }
    const bool unlimited = IsUnlimited(typeID);
    // The separate text is used only for an unlimited item and only where the node has one;
    // otherwise the common text shows the amount. Where both texts exist, one is shown and the
    // other hidden.
    const bool ownText = unlimited && UnlimitedText;
    SetShown(Unlimited, unlimited);
    if (UnlimitedText) SetShown(UnlimitedText->GetNode(), ownText);
    if (text) SetShown(text->GetNode(), !ownText);
    const engine::Ref<engine::Text> written = ownText ? UnlimitedText : text;
    Unit::ShopItemUnit(written, typeID, amount);
}

}  // namespace app
