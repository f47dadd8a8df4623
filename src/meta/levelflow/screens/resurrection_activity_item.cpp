/*
 * Shows a purchasable package offered when a level can be continued, and delivers it once it is
 * bought. Init looks up the shop row and its gift, then PlaceItem fills three icon rows while
 * SetSept shows the extra moves in a row of their own. Purchase starts the store flow, and its
 * callback takes one of two paths. If the item still exists, OnPurchaseCompleted places the
 * content on the board and runs the opener's action; if not, the content goes to the inventory
 * without the pieces that need a board.
 */
#include "meta/levelflow/screens/resurrection_activity_item.h"

#include <fmt/format.h>

#include "app/core/game_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "core/controller/eliminate.h"
#include "engine/host/log.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::levelflow {

ENGINE_COMPONENT(ResurrectionActivityItem);

namespace {

using Kind = app::GameDataEnum;

/// Which of the package's three rows an item shows in: coins and lives, boosters, unlimited boosters; 0 for none.
int PackageRowOf(int typeID) {
    switch (static_cast<Kind>(typeID)) {
        case Kind::CION:
        case Kind::LIFE:
        case Kind::UNLIMITEDLIFE: return 1;
        case Kind::BOMB:
        case Kind::CUBE:
        case Kind::PLANES:
        case Kind::HAMMER:
        case Kind::HORIZ:
        case Kind::VERT:
        case Kind::DICE: return 2;
        case Kind::UNLIMITEDBOMB:
        case Kind::UNLIMITEDCUBE:
        case Kind::UNLIMITEDPLANES: return 3;
        // AddSteps and LINE end up here, so PlaceItem shows no icon for them; the moves are shown
        // by SetSept instead.
        default: return 0;
    }
}

void ScaleImage(const engine::Ref<app::ItemData>& view, float scale) {
    if (view && view->image) view->image->GetNode()->SetLocalScale({scale, scale, 1});
}

// The types that become pieces on the board. Unlimited boosters are not among them, so
// PlaceContinueGift hands those to its `other` callback.
std::optional<core::PrePropType> ContinueBoosterOf(int typeID) {
    switch (static_cast<Kind>(typeID)) {
        case Kind::BOMB: return core::PrePropType::Bomb;
        case Kind::CUBE: return core::PrePropType::Exchange;
        case Kind::PLANES: return core::PrePropType::Missle;
        case Kind::LINE: return core::PrePropType::Line;
        default: return std::nullopt;
    }
}

/// Extra moves and lines exist only on a running board.
bool OnlyOnABoard(int typeID) {
    return typeID == static_cast<int>(Kind::AddSteps) || typeID == static_cast<int>(Kind::LINE);
}

/// A package that the store completes once its level has gone (a soft restart closes the level and every form): what
/// has a home off the board is granted as the shop grants it, the bombs, colour balls and missiles as the pre-level
/// boosters of the inventory, and shown on the reward screen. The moves and lines went with the board.
void GrantWithoutTheBoard(const app::GiftContent& content) {
    app::GiftContent kept;
    for (const auto& [id, item] : content)
        if (!OnlyOnABoard(item.typeID)) kept[id] = item;
    // A package of nothing but moves and lines leaves nothing to grant, and no reward screen
    // opens.
    if (kept.empty()) return;
    if (const auto* gifts = app::GetService<app::GiftConfigureData>())
        gifts->ReceiveGift(kept, ResurrectionActivityItem::kChangeReason, false);
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
        reward->Init(kept, nullptr, std::string());
}

}  // namespace

// Splits the content three ways. For 3 BOMB, 5 AddSteps and 1 HAMMER, three Bomb pieces are
// collected, five steps are added and the hammer goes to `other`. Without an `other`, such
// leftover items are dropped.
void PlaceContinueGift(const app::GiftContent& content, const std::function<void(const app::GiftItemType&)>& other) {
    core::Eliminate& eliminate = core::Eliminate::Instance();
    std::vector<core::PrePropType> boosters;
    for (const auto& [typeID, item] : content) {
        if (const auto booster = ContinueBoosterOf(typeID)) {
            // One piece per unit: 2 PLANES place two Missle pieces, not the two pairs that EntryOf
            // would give for two cards.
            boosters.insert(boosters.end(), item.num, *booster);
        } else if (typeID == static_cast<int>(Kind::AddSteps)) {
            app::MessageCenter::SendMessage(kStrategyConsumeMessage, LevelStrategyEndEnum::resurrection);
            eliminate.AddSteps(item.num, false);
        } else if (other) {
            other(item);
        }
    }
    // Runs once after the loop so that the boosters arrive together, and also when the list is
    // empty.
    EliminateExtension::SetZodozIvidPreProps(eliminate, boosters, false, core::ActivityPropSendShowStyle::None, {});
}

// May be called again to show another package. The old sheet and gift are dropped first, so after
// a failed lookup Purchase finds no gift and starts nothing. On failure it returns false before
// touching the views, which keep what they showed.
bool ResurrectionActivityItem::Init(int id, std::function<void()> action) {
    _action = std::move(action);
    _Sheet.reset();
    gift.reset();
    const auto* sheet = app::ExcelMgr::GetInstance().Get<app::tables::Shop::Sheet1>(id);
    const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>();
    // Two lookups in a row: `id` finds the shop row, and that row's Propid finds the gift.
    const app::GiftData* found = sheet && gifts ? gifts->GetShopExcelData(sheet->Propid) : nullptr;
    if (!found || !found->Content) {
        engine::Log::Error("无法找到Prop->{}", id);
        return false;
    }
    _Sheet = *sheet;
    gift = *found;

    if (_Discount) _Discount->SetActive(_Sheet->Discount != 0);
    if (_Sheet->Discount != 0 && _DiscountText) {
        _DiscountText->text = app::FormatText(app::LanguageMgr::GetInstance().GetLanguageStr(kDiscountText),
                                              std::to_string(_Sheet->Discount));
    }
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &ResurrectionActivityItem::Purchase));
    if (_Title) _Title->SetLauguageID(_Sheet->Title);
    if (_Price) _Price->text = fmt::format("{} $", gift->Price);

    // The counters are the next free slot of each row. They go back to 0 and the views are hidden
    // so that a shorter package leaves no icons from a longer one.
    _bg1 = _bg2 = _bg3 = 0;
    for (const auto* row : {&_shopItemData1, &_shopItemData2, &_shopItemData3, &_shopItemDataStep})
        for (const auto& view : *row) app::SetShown(view, false);
    std::optional<app::GiftItemType> moves;
    for (const auto& [typeID, item] : *gift->Content) {
        // The moves are held back until the loop ends, because StepRow picks their place from the
        // final counters.
        if (typeID == static_cast<int>(Kind::AddSteps)) moves = item;
        PlaceItem(item);
    }
    // StepRow counts from 1 and SetSept from 0. With one life and one unlimited bomb, row 2 is
    // empty, so StepRow gives 2 and the view at index 1 is shown.
    if (moves) SetSept(StepRow().value_or(1) - 1, *moves);
    return true;
}

engine::List<engine::Ref<app::ItemData>>* ResurrectionActivityItem::RowViews(int row) {
    switch (row) {
        case 1: return &_shopItemData1;
        case 2: return &_shopItemData2;
        case 3: return &_shopItemData3;
        default: return nullptr;
    }
}

// Puts the item in the next free slot of its row. Items beyond the row's last slot get no icon but
// stay in the gift and are still delivered.
void ResurrectionActivityItem::PlaceItem(const app::GiftItemType& item) {
    const int row = PackageRowOf(item.typeID);
    engine::List<engine::Ref<app::ItemData>>* views = RowViews(row);
    if (!views) return;
    int& placed = row == 1 ? _bg1 : row == 2 ? _bg2 : _bg3;
    if (placed >= static_cast<int>(views->size())) return;
    const engine::Ref<app::ItemData> view = (*views)[placed];
    // Counted before the null check, so an unset slot is used up instead of blocking the ones
    // after it.
    ++placed;
    if (!view) return;
    app::SetShown(view, true);
    if (view->image) view->image->sprite = app::ui_links::LoadSprite(item.Path);
    ScaleImage(view, row == 1 ? kSmallIconScale : 1.0f);
    app::Unit::ShopItemUnit(view->text, item.typeID, item.num);
}

// The first row without an icon, or row 1 when all three have some. Depends on the counters, so it
// is meaningful after PlaceItem has run for the whole content.
std::optional<int> ResurrectionActivityItem::StepRow() const {
    if (!gift || !gift->Content || !gift->Content->Contains(static_cast<int>(Kind::AddSteps))) return std::nullopt;
    if (_bg1 == 0) return 1;
    if (_bg2 == 0) return 2;
    if (_bg3 == 0) return 3;
    return 1;
}

void ResurrectionActivityItem::SetSept(int num, const app::GiftItemType& step) {
    for (int index = 0; index < static_cast<int>(_shopItemDataStep.size()); ++index) {
        const engine::Ref<app::ItemData>& view = _shopItemDataStep[index];
        // Visits every step view, so the ones not chosen are hidden; an index outside the list
        // hides them all.
        app::SetShown(view, index == num);
        if (index != num || !view) continue;
        if (view->image) view->image->sprite = app::ui_links::LoadSprite(step.Path);
        ScaleImage(view, kSmallIconScale);
        if (view->text) view->text->text = "+" + std::to_string(step.num);
    }
}

void ResurrectionActivityItem::Purchase() {
    app::ui_links::PlayUISound("UI_Btn");
    if (!gift) return;
    const engine::Ref<ResurrectionActivityItem> self = this;
    // The content is captured on its own because the item may be gone by the time the store
    // answers, and its `gift` with it. The callback tests `self` at that moment to choose between
    // the board and the inventory.
    Neighbours().ContinueBuyProduct(gift->CommodityID, [self, content = gift->Content] {
        if (self) return self->OnPurchaseCompleted();
        if (content) GrantWithoutTheBoard(*content);
    });
}

void ResurrectionActivityItem::OnPurchaseCompleted() {
    if (!gift || !gift->Content) return;
    // Whatever is neither a board piece nor moves, such as coins or hammers, is added to the
    // inventory here.
    PlaceContinueGift(*gift->Content, [](const app::GiftItemType& item) {
        app::GameData::GetInstance()->AddData(static_cast<Kind>(item.typeID), item.num, kChangeReason, true);
    });
    // Runs last, so the opener continues with the pieces and moves already handed to the board.
    if (_action) _action();
}

}  // namespace meta::levelflow
