/*
 * Builds the shop's list of cells from the shop table and reports how long the shop stays open.
 * ListShopRows decides which rows appear, from the saved bought flags, the replacement ids and the
 * VIP state; Build returns the cells on show to their pools and borrows new ones for that list. A
 * build runs on the first frame, on the rebuild message, and when the home screen settles on
 * another page. Two time counters exist, one owned by the form between Display and Hiding, the
 * other kept in the world for the home screen's shop page. WireShopLinks connects the opener and
 * the second counter to the rest of the game.
 */
#include "meta/monetisation/shop/shop_ui_form.h"

#include <algorithm>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/tracker.h"
#include "app/core/data_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/shop/shop_items.h"
#include "meta/monetisation/shop/shop_links.h"

namespace meta::monetisation {

ENGINE_COMPONENT(ShopUIForm);

namespace {

// Row 7 is saved under "Shop_Disposable_Gift7". SpecialGiftBagUIForm::kDisposableKey holds the
// same text, so the two must change together, and a change loses sight of the flags already saved
// under the old key.
constexpr std::string_view kBoughtKeyPrefix = "Shop_Disposable_Gift";
constexpr std::string_view kEnterStoreEvent = "enter_store";
constexpr int kLargeCell = 1;
constexpr int kSmallCell = 2;
constexpr int kVipCell = 4;
/// The beginner pack's row stays out of the large cells while the first row is among them.
constexpr int kBeginnerRow = 20;
constexpr int kFirstRow = 1;
constexpr float kStaySecond = 1;
constexpr std::string_view kCellFolder = "UIPrefabs/UIMain/ShopItem/";

std::string BoughtKey(int id) {
    return std::string(kBoughtKeyPrefix) + std::to_string(id);
}

/// The time-in-shop counter of the home screen's shop page.
struct ShopPageStay {
    std::unique_ptr<StayShopCommand> command;
};

}  // namespace

// Overwrites timerTag without clearing a timer that is already running, so a running command has
// to be stopped before it is started again.
void StayShopCommand::Start() {
    // The count belongs to the timer, which may outlive a command dropped without being stopped.
    const auto seconds = std::make_shared<int>(0);
    timerTag = app::TimeMgr::GetInstance()->SetInterval(
        kStaySecond,
        [seconds](int) {
            // Counted before sending, so the first event carries 1, the next 2, and so on.
            ++*seconds;
            app::Tracker::This().TrackEvent(kEvent, {std::to_string(*seconds)});
        },
        -1);
}

void StayShopCommand::Stop() {
    // A tag of 0 means that no timer runs, which makes a second Stop harmless.
    if (timerTag == 0) return;
    app::TimeMgr::GetInstance()->ClearTimer(timerTag);
    timerTag = 0;
}

bool ShopRowBought(int id) {
    // A row without a saved flag counts as not bought.
    return app::DataMgr::GetObjectData<bool>(BoughtKey(id), false);
}

void MarkShopRowBought(int id) {
    app::DataMgr::SaveObjectData(BoughtKey(id), true);
}

// Walks the rows in the order given, and that order matters: a listed row affects which later ones
// may join. Say two one-time rows share ReplaceID 5. While the first is unbought it is listed and
// claims 5, so the second is held back. Once the first is bought it is skipped without claiming 5,
// and the second takes its place.
ShopListing ListShopRows(const std::vector<const app::tables::Shop::Sheet1*>& rows, bool vipOffered) {
    ShopListing listing;
    const auto shown = [&listing](const app::tables::Shop::Sheet1& row) {
        // Rows that can be bought repeatedly are listed whatever ids are claimed, though they
        // claim their own ReplaceID through joined.
        if (!row.Disposable) return true;
        if (ShopRowBought(row.id)) return false;
        if (row.ReplaceID != 0)
            return std::find(listing.replaceIds.begin(), listing.replaceIds.end(), row.ReplaceID) ==
                   listing.replaceIds.end();
        return true;
    };
    const auto joined = [&listing](const app::tables::Shop::Sheet1& row) {
        if (row.ReplaceID != 0) listing.replaceIds.push_back(row.ReplaceID);
    };
    const auto firstRowListed = [&listing] {
        return std::any_of(listing.large.begin(), listing.large.end(),
                           [](const app::tables::Shop::Sheet1* row) { return row->id == kFirstRow; });
    };
    for (const app::tables::Shop::Sheet1* row : rows) {
        if (row->Type == kLargeCell && shown(*row)) {
            // Looks at the large rows listed so far, so it holds the beginner row back only if the
            // first row comes earlier in the table.
            if (row->id == kBeginnerRow && firstRowListed()) continue;
            listing.large.push_back(row);
            joined(*row);
        } else if (row->Type == kSmallCell && shown(*row)) {
            listing.small.push_back(row);
            joined(*row);
        } else if (row->Type == kVipCell && vipOffered) {
            // There is room for one VIP row; a later one in the table replaces an earlier one.
            listing.vipRow = row;
        }
    }
    return listing;
}

void ShopUIForm::OnFirstFrame() {
    // The loading screen registers the cell pools; a shop that comes first, as on a test's home screen, does it here.
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    for (const std::string_view pool : {kBigPool, kSmallPool})
        pools->Registered(pool, std::string(kCellFolder) + std::string(pool));
    // The handlers keep a reference to the form and test it before use, as a message may arrive
    // when the form is gone.
    ReceiveMessage(kRemoveAdsMessage, app::ListenAs(this, "shop remove ads", [self = engine::Ref<ShopUIForm>(this)](
                                                                                 const app::Payload&) {
                       if (self) app::SetShown(self->_RemoveAds, false);
                   }));
    ReceiveMessage(kRebuildMessage, app::ListenAs(this, "shop rebuild", [self = engine::Ref<ShopUIForm>(this)](
                                                                             const app::Payload&) {
                       if (self) self->Build();
                   }));
    ReceiveMessage(kPageMessage, app::Listen(this, &ShopUIForm::OnPageRested));
    // Has to be loaded before the first Build, which lists the rows from it.
    _ShopExcelDataList = app::ExcelMgr::GetInstance().GetList<app::tables::Shop::Sheet1>();
    RigisterButtonObjectEvent(_CloseBtn, app::Handle(this, &ShopUIForm::OnClose));
    Build();
    UpdateSortingLayer();
}

void ShopUIForm::ReturnCells() {
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    const std::pair<std::string_view, std::vector<engine::Ref<engine::Node>>*> lent[] = {
        {kVipPool, &_PassCheckItem}, {kBigPool, &_BigItem}, {kSmallPool, &_SamllItem}};
    for (const auto& [pool, cells] : lent) {
        for (const engine::Ref<engine::Node>& cell : *cells)
            if (cell) pools->SavePrefab(pool, cell);
        // Emptied once the cells are handed back, so that the next build cannot return the same
        // cell to its pool twice.
        cells->clear();
    }
    _ReplaceID.clear();
}

void ShopUIForm::Build() {
    app::SetShown(_RemoveAds, false);
    // The old cells go back before new ones are taken, so that the pools can lend them again.
    ReturnCells();
    const levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    // The VIP row is offered while the pass shows its VIP track and the player is not VIP yet.
    const ShopListing listing = ListShopRows(_ShopExcelDataList, hooks.PassIsVipShow() && !hooks.IsVip());
    _ReplaceID = listing.replaceIds;
    const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
    const engine::Vec3 origin(0);
    if (listing.vipRow)
        if (const engine::Ref<engine::Node> cell = pools->TakePrefab(kVipPool, _Content, origin)) {
            _PassCheckItem.push_back(cell);
            hooks.PassCheckShopItemInit(cell);
        }
    // Takes a cell from a pool and fills it for a row. The component argument is a null pointer
    // used for its type alone, to pick which item class to look up on the cell; it is never
    // dereferenced.
    const auto lend = [&](std::string_view pool, const app::tables::Shop::Sheet1& row, auto component,
                          std::vector<engine::Ref<engine::Node>>& cells) {
        const engine::Ref<engine::Node> cell = pools->TakePrefab(pool, _Content, origin);
        if (!cell) return;
        const auto item = cell->GetComponent<std::remove_pointer_t<decltype(component)>>();
        // A row whose gift is missing gets no cell.
        if (!item || !item->Init(row.id)) {
            pools->SavePrefab(pool, cell);
            return;
        }
        cells.push_back(cell);
    };
    for (const auto* row : listing.large) lend(kBigPool, *row, static_cast<ShopBigItem*>(nullptr), _BigItem);
    for (const auto* row : listing.small) lend(kSmallPool, *row, static_cast<ShopSmallItem*>(nullptr), _SamllItem);
    app::SetShown(_MoreOffersBtn, false);
    _MoreOffersOpen = true;
    SendMessage(kSortOrderMessage);
    UpdateSortingLayer();
}

void ShopUIForm::OnPageRested(const app::Payload& payload) {
    // Gives null when the payload holds something other than an int, and such a message is
    // ignored.
    const int* page = std::any_cast<int>(&payload);
    // Rebuilds when the page that came to rest is a different one from this form's.
    if (page && *page != _NavigationID) Build();
}

void ShopUIForm::InLevelShop() {
    app::SetShown(_CloseBtn, true);
    if (!_BG) return;
    if (const auto rect = _BG->GetComponent<engine::RectTransform>()) {
        // The lower left edge goes to its anchors; the upper right stays where it was.
        const engine::Vec2 size = rect->SizeDelta();
        const engine::Vec2 pivot = rect->Pivot();
        // With size (100, 200), pivot (0.5, 0.5) and position (10, 20) the upper right is (60,
        // 120). That becomes the new size, and the position becomes (30, 60), which puts the lower
        // left at (0, 0). A second call finds the same upper right and changes nothing, so a form
        // shown again keeps its shape.
        const engine::Vec2 upperRight = rect->AnchoredPosition() + size * (engine::Vec2(1) - pivot);
        rect->SetSizeDelta(upperRight);
        rect->SetAnchoredPosition(upperRight * pivot);
    }
}

void ShopUIForm::Display() {
    BaseUIForm::Display();
    // Shown again while it shows, it counts on from nothing with one counter.
    if (_stayShopCommand) _stayShopCommand->Stop();
    _stayShopCommand = std::make_unique<StayShopCommand>();
    _stayShopCommand->Start();
}

void ShopUIForm::Hiding() {
    BaseUIForm::Hiding();
    // Dropping the command does not end its timer, so it is stopped first; otherwise the events
    // would go on after the form is hidden.
    if (_stayShopCommand) _stayShopCommand->Stop();
    _stayShopCommand.reset();
}

void ShopUIForm::OnClose() {
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

void WireShopLinks() {
    app::ui_links::SetShopOpener([](std::string_view entry, bool inLevel) {
        // Stored before the form is shown, so that code running while it opens already finds the
        // entry point.
        app::TemporaryData::Instance().ShopEnter = std::string(entry);
        const auto shop = app::UIMgr::GetInstance()->ShowUIForms<ShopUIForm>();
        if (shop && inLevel) shop->InLevelShop();
        app::Tracker::This().TrackEvent(kEnterStoreEvent, {std::string(entry)});
    });
    app::AnalyticsHooks& analytics = app::AnalyticsHooks::Current();
    analytics.startShopStay = [] {
        // The holder lives in the world and not in a form, so the start and stop hooks reach the
        // same command.
        auto& stay = engine::World::Shared<ShopPageStay>().command;
        // A repeated start ends the running timer first, since replacing the command alone would
        // leave two timers sending events.
        if (stay) stay->Stop();
        stay = std::make_unique<StayShopCommand>();
        stay->Start();
    };
    analytics.stopShopStay = [] {
        auto& stay = engine::World::Shared<ShopPageStay>().command;
        if (stay) stay->Stop();
        stay.reset();
    };
}

}  // namespace meta::monetisation
