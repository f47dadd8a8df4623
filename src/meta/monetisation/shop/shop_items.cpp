/*
 * Fills the shop's large and small cells from a shop row and the gift that its Propid names, and
 * handles the purchase made from them. Each cell's Init looks up both records first, then writes
 * the pictures, price and amounts and binds the buy button. A large cell sorts the gift's content
 * into coins and three item groups, and the number of filled groups decides which slots are used.
 * When the store reports the sale, CompleteShopPurchase grants the gift, opens the reward screen
 * and, for a one-time row, has the shop rebuilt. Cells are pooled, so Init has to overwrite what
 * an earlier row left behind.
 */
#include "meta/monetisation/shop/shop_items.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/core/language/language_mgr.h"
#include "app/core/message_center.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/shown.h"
#include "app/ui/text_effects.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "engine/host/log.h"
#include "engine/ui/rect_transform.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/money_service.h"
#include "meta/monetisation/shop/shop_ui_form.h"

namespace meta::monetisation {

ENGINE_COMPONENT(ShopBigItem);
ENGINE_COMPONENT(ShopSmallItem);

namespace {

constexpr std::string_view kMissingGift = "无法找到Prop->{0}";
constexpr std::string_view kUnequalCounts = "商店表格数量不统一，请检查表格";
constexpr std::string_view kShopChangeReason = "Shop";
constexpr int kCoinItem = 1;
constexpr int kLifeItem = 2;
constexpr int kUnlimitedLifeItem = 4;

/// The content group (1 to 3) of an item id; 0 for the items that a large cell does not show.
int ShopGroupOf(int itemId) {
    switch (itemId) {
        case 11: case 12: case 13: case 14: return 1;
        case 8: case 9: case 10: return 2;
        case kLifeItem: case kUnlimitedLifeItem: return 3;
        // Coins land here too: SortShopContents counts them apart from the groups.
        default: return 0;
    }
}

// The shape of an icon block: icons per row, the horizontal distance between them, and how far the
// block is moved down. ShopIconPosition divides by columns, so it must not be 0.
struct ShopSlotLayout {
    int columns;
    float step;
    float drop;
};

ShopSlotLayout LayoutOf(IconPosEnum layout) {
    switch (layout) {
        case IconPosEnum::Wide:
        case IconPosEnum::Medium: return {2, 80, 20};
        case IconPosEnum::Narrow: return {1, 0, 0};
    }
    return {1, 0, 0};
}

// Division rounded up, for a of 0 or more and b above 0: 3 icons in 2 columns give (3 + 2 - 1) / 2
// = 2 rows.
int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

const app::tables::Shop::Sheet1* ShopRow(int id) {
    return app::ExcelMgr::GetInstance().Get<app::tables::Shop::Sheet1>(id);
}

/// The row's gift, or null with the log line of one that the catalogue lacks. Without a catalogue there is nothing
/// to sell.
const app::GiftData* ShopGift(const app::tables::Shop::Sheet1& row) {
    const auto* gifts = MoneyService<app::GiftConfigureData>();
    if (!gifts) return nullptr;
    const app::GiftData* gift = gifts->GetShopExcelData(row.Propid);
    if (!gift) engine::Log::Error(fmt::runtime(kMissingGift), row.Propid);
    return gift;
}

// Turns channels of 0 to 255 into the engine's 0 to 1, fully opaque.
engine::Color Rgb(int r, int g, int b) {
    constexpr float kByte = 255;
    return {r / kByte, g / kByte, b / kByte, 1};
}

/// The title looks that two skins ask for.
struct ShopTitleStyle {
    std::string_view skin;
    engine::Color rim;
    engine::Color gradientTop;
};
constexpr float kTitleRimWidth = 2;
constexpr engine::Vec2 kTitleShadowOffset{0, -2};
constexpr float kGradientTintAt = 0.14f;
constexpr float kGradientWhiteAt = 0.55f;

}  // namespace

// The number is printed without a fixed count of decimals, so 4.5 gives "$ 4.5".
std::string ShopPriceText(float price) {
    return fmt::format("$ {}", price);
}

std::vector<int> ShopCellContents::Filled() const {
    std::vector<int> filled;
    // The array counts from 0 and the group numbers from 1; items in the first and third groups
    // give {1, 3}.
    for (int group = 0; group < static_cast<int>(groups.size()); ++group)
        if (!groups[group].empty()) filled.push_back(group + 1);
    return filled;
}

ShopCellContents SortShopContents(const app::GiftContent& content) {
    ShopCellContents sorted;
    for (const auto& [id, item] : content) {
        if (id == kCoinItem) sorted.coins = item.num;
        // Items outside the groups, coins among them, get 0 here and are left out, which also
        // keeps the index group - 1 from going below 0.
        if (const int group = ShopGroupOf(id)) sorted.groups[group - 1].push_back(item);
    }
    return sorted;
}

engine::Vec3 ShopIconPosition(IconPosEnum layout, int i, int n) {
    const ShopSlotLayout shape = LayoutOf(layout);
    const int k = shape.columns;
    const float c = shape.step;
    // Three icons in the Wide layout (2 columns, step 80, drop 20) make 2 rows. Icons 0 and 1 are
    // in row 1 at y = 120 - 58 - 20 = 42, with x = -40 and 40. Icon 2 is alone in row 2 at y = 120
    // - 116 - 20 = -16, with x = 0.
    const int rows = CeilDiv(n, k);
    const int row = CeilDiv(i + 1, k);
    const float y = 60.0f * rows + static_cast<float>(rows - 60) * row - shape.drop;
    // A lone last item is centred under the row above.
    const bool lone = i == n - 1 && n % k != 0;
    const float x = lone ? c * (k - 2) / 2 : c * static_cast<float>(i % k) - c * static_cast<float>(k - 1) / 2;
    return {x, y, 0};
}

void CompleteShopPurchase(const app::tables::Shop::Sheet1& sheet) {
    if (const auto* gifts = app::GetService<app::GiftConfigureData>())
        gifts->ReceiveGift(sheet.Propid, kShopChangeReason, false);
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
        reward->Init(sheet.Propid, nullptr, "");
    if (sheet.Disposable) {
        // The flag must be saved before the message goes out, because the rebuild reads it to
        // decide whether the row is still listed.
        MarkShopRowBought(sheet.id);
        app::MessageCenter::SendMessage(ShopUIForm::kRebuildMessage);
    }
}

void BindShopBuyButton(engine::Ref<engine::Node> button, const app::tables::Shop::Sheet1& sheet,
                       const app::GiftData& gift) {
    // Pooled cells come back with the handler of the row that they showed before.
    app::BaseItem::RemoveButtonObjectEvent(button);
    // The handler and the store's callback run long after this call, when the cell may show
    // another row. Both work on copies of the row and product id, so the gift granted is the one
    // whose button was pressed.
    const std::string product = gift.CommodityID;
    app::BaseItem::RigisterButtonObjectEvent(
        button, app::HandleAs(button.Get(), "ShopBuy", [sheet, product](engine::Ref<engine::Node>) {
            app::ui_links::PlayUISound("UI_Btn");
            if (auto* store = MoneyService<InAppPurchaseServices>())
                store->BuyProduct(product, [sheet](const std::string&, const PurchaseDetail&) {
                    CompleteShopPurchase(sheet);
                });
        }));
}

bool ShopBigItem::Init(int id) {
    const auto* row = ShopRow(id);
    if (!row) return false;
    const app::GiftData* gift = ShopGift(*row);
    if (!gift) return false;
    // A copy of the row stays with the cell, because WriteTexts needs it again when the language
    // changes. It must be set before the call to WriteTexts below, which does nothing without a
    // row.
    _Sheet = *row;
    if (_BG) _BG->sprite = app::ui_links::LoadSprite(std::string(kSkinFolder) + row->Skin);
    // May be null when the table has no such picture; the image then gets an empty sprite, so that
    // a pooled cell does not keep the previous picture.
    const auto* picture = app::ExcelMgr::GetInstance().Get<app::tables::SpriteData::Sheet1>(row->icon);

    app::SetShown(_Mark, row->Mark != 0);
    app::SetShown(_Discount, row->Discount != 0);
    if (_Price) _Price->text = ShopPriceText(gift->Price);
    BindShopBuyButton(_BuyBtn, *row, *gift);
    ShowContents(*gift);

    WriteTexts();
    if (_Image) {
        _Image->sprite = picture ? app::ui_links::LoadSprite(picture->Path) : engine::Sprite();
        // The rectangle takes the sprite's own size, since pictures of different rows can differ
        // in size. Without a sprite there is no size to take.
        if (const auto rect = _Image->GetNode()->GetComponent<engine::RectTransform>(); rect && _Image->sprite)
            rect->SetSizeDelta(_Image->sprite->Size());
        _Image->GetNode()->SetLocalScale(engine::Vec3(1));
    }
    StyleTitle(row->Skin);
    return true;
}

void ShopBigItem::OnCreate() {
    // A cell stays alive, in the shop or in its pool, across a switch of the language.
    ReceiveMessage(app::kUpdateLanguageMessage, app::Listen(this, &ShopBigItem::WriteTexts));
}

void ShopBigItem::WriteTexts() {
    // The language message can reach a cell that has not been given a row yet.
    if (!_Sheet) return;
    const app::tables::Shop::Sheet1& row = *_Sheet;
    if (row.Mark != 0) Show(row.Mark, _MarkText);
    if (row.Discount != 0 && _DiscountText) {
        // The translated text is a pattern with a place for the number. Show runs first, so that
        // the text with the row's discount filled in is the one that remains.
        const std::string format = app::LanguageMgr::GetInstance().GetLanguageStr(kDiscountText);
        Show(kDiscountText, _DiscountText);
        _DiscountText->text = app::FormatText(format, std::to_string(row.Discount));
    }
    Show(row.Title, _Title);
}

void ShopBigItem::ShowContents(const app::GiftData& gift) {
    // A gift without content is treated as an empty one: the coins read 0 and no group is shown.
    const ShopCellContents contents = gift.Content ? SortShopContents(*gift.Content) : ShopCellContents{};
    if (_CoinText) _CoinText->text = std::to_string(contents.coins);
    // A pooled cell keeps the containers of the offer that it showed last.
    app::SetShown(_TwoGroups, false);
    app::SetShown(_ThreeGroups, false);
    const std::vector<int> filled = contents.Filled();
    const auto group = [&contents](int number) -> const std::vector<app::GiftItemType>& {
        return contents.groups[number - 1];
    };
    // Slots 2 to 4 serve the view with three groups and slots 0 and 1 the one with two. With fewer
    // than two filled groups both containers stay hidden and the coins are what the cell shows.
    if (filled.size() == 3) {
        app::SetShown(_ThreeGroups, true);
        FillSlot(2, group(1), IconPosEnum::Medium);
        FillSlot(3, group(2), IconPosEnum::Medium);
        FillSlot(4, group(3), IconPosEnum::Narrow);
    } else if (filled.size() == 2) {
        // The two groups that the gift holds, whichever they are, in order.
        app::SetShown(_TwoGroups, true);
        FillSlot(0, group(filled[0]), IconPosEnum::Wide);
        FillSlot(1, group(filled[1]), IconPosEnum::Wide);
    }
}

void ShopBigItem::FillSlot(int slot, const std::vector<app::GiftItemType>& items, IconPosEnum layout) {
    const engine::Ref<engine::Node> parent = _shopItemData[slot];
    if (!parent) return;
    const int n = static_cast<int>(items.size());
    const auto& children = parent->Children();
    // The slot's icons are the children already in the prefab; none are created. With 2 items and
    // 4 children the last two are switched off, and items beyond the number of children get no
    // icon.
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        engine::Node& child = *children[i];
        child.SetActive(i < n);
        if (i < n)
            if (const auto image = child.GetComponent<engine::Image>()) {
                image->sprite = app::ui_links::LoadSprite(items[i].Path);
                if (const auto rect = child.GetComponent<engine::RectTransform>(); rect && image->sprite)
                    rect->SetSizeDelta(image->sprite->Size());
            }
        // The position depends on the number of items as well as on the index, so it is worked out
        // anew at each fill.
        child.SetLocalPosition(ShopIconPosition(layout, i, n));
    }
    // One label serves the whole slot, so its amount comes from the first item that has one.
    // Amounts 0, 2, 2 show 2 without a log line; 2, 3 log the mismatch and still show 2.
    const auto first = std::find_if(items.begin(), items.end(), [](const app::GiftItemType& item) { return item.num != 0; });
    if (first == items.end()) return;
    if (std::any_of(first, items.end(), [&](const app::GiftItemType& item) { return item.num != first->num; }))
        engine::Log::Error(kUnequalCounts);
    app::Unit::ShopItemUnit(_shopItemNum[slot], first->typeID, first->num);
}

void ShopBigItem::StyleTitle(std::string_view skin) {
    static const ShopTitleStyle kStyles[] = {
        {"CT_cgitem", Rgb(29, 71, 142), Rgb(209, 232, 253)},
        {"CT_xsitem", Rgb(108, 4, 160), Rgb(255, 246, 188)},
    };
    const auto style = std::find_if(std::begin(kStyles), std::end(kStyles),
                                    [skin](const ShopTitleStyle& entry) { return entry.skin == skin; });
    // Titles on other skins are left as they are.
    if (style == std::end(kStyles) || !_Title) return;
    const auto outline = _Title->GetNode()->GetComponent<app::Text2DOutline>();
    if (!outline) return;
    outline->bUseTextGradient = true;
    // The skin's tint sits at 0.14 and white at 0.55, with a blend between them; the alpha keys
    // keep the whole title opaque.
    outline->textGradient.colorKeys = {{style->gradientTop, kGradientTintAt}, {engine::kWhite, kGradientWhiteAt}};
    outline->textGradient.alphaKeys = {{1, 0}, {1, 1}};
    outline->SetOutlineColor(style->rim);
    outline->SetOutlineWidth(kTitleRimWidth);
    outline->SetShadowOutlineColor(style->rim);
    outline->SetShadowOutlineOffset(kTitleShadowOffset);
}

bool ShopSmallItem::Init(int id) {
    const auto* row = ShopRow(id);
    if (!row) return false;
    const app::GiftData* gift = ShopGift(*row);
    if (!gift) return false;
    _Sheet = *row;
    if (_BG) _BG->sprite = app::ui_links::LoadSprite(std::string(ShopBigItem::kSkinFolder) + row->Skin);
    if (_Price) _Price->text = ShopPriceText(gift->Price);
    // The cell has one number for coins, lives or unlimited lives. If a gift holds several of
    // these, the last one visited gives the amount; if it holds none, the label shows 0.
    int amount = 0;
    if (gift->Content)
        for (const auto& [itemId, item] : *gift->Content)
            if (itemId == kCoinItem || itemId == kLifeItem || itemId == kUnlimitedLifeItem) amount = item.num;
    if (_Num) _Num->text = std::to_string(amount);
    BindShopBuyButton(_BuyBtn, *row, *gift);
    return true;
}

}  // namespace meta::monetisation
