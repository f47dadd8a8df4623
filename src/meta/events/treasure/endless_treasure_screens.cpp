// The treasure's chain screens: line A's single list of three steps, and line B's two lists of four.

#include <algorithm>
#include <cmath>

#include "app/core/time_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "engine/ui/rect_transform.h"
#include "meta/events/treasure/endless_treasure_forms.h"
#include "meta/events/treasure/endless_treasure_services.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::events {

ENGINE_COMPONENT(EndlessTreasureA);
ENGINE_COMPONENT(EndlessTreasureB);

namespace {

// The cap on steps shown together. The position list needs a slot for each, since SlotOf sends a
// step without a slot to the origin.
constexpr int kStepsShownA = 3;
constexpr int kStepsShownB = 4;

// Looked up afresh at each use and may be null, so callers test it; Fill and FitTrail treat a
// missing service as an empty list.
EndlessTreasureServices* ChainService() {
    return monetisation::offers::OptionalService<EndlessTreasureServices>();
}

// Gives the slot's local position, or the origin when the index is out of range or the slot's node
// is not set.
engine::Vec3 SlotOf(const EndlessTreasureColumn& column, int i) {
    if (i < 0 || i >= static_cast<int>(column.positions.size()) || !column.positions[static_cast<std::size_t>(i)])
        return engine::Vec3(0);
    return column.positions[static_cast<std::size_t>(i)]->LocalPosition();
}

/// The rope of a list from its first slot down to the slot of the last step that will show; none for one step.
void FitTrail(const EndlessTreasureColumn& column) {
    if (!column.trail) return;
    EndlessTreasureServices* service = ChainService();
    // Counts the service's unclaimed steps, not column.shown: Move calls this before the entering
    // step is added, when shown is still one short. With 5 steps left in line A this gives min(3,
    // 5) = 3 while only 2 items are on screen.
    const int left = service ? static_cast<int>(service->GetEndlessTreasureDataList(column.key).size()) : 0;
    const int steps = std::min(column.most, left);
    column.trail->SetActive(steps > 1);
    if (steps <= 1) return;
    const engine::Vec3 top = SlotOf(column, 0);
    const engine::Vec3 foot = SlotOf(column, steps - 1);
    const engine::Vec3 at = column.trail->LocalPosition();
    // The rope sits midway between the two slots and is as tall as their distance: slots at y 100
    // and -200 put it at y -50 with height 300. Its x, z and width are kept.
    column.trail->SetLocalPosition({at.x, (top.y + foot.y) / 2, at.z});
    if (const auto rect = column.trail->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({rect->SizeDelta().x, std::abs(top.y - foot.y)});
}

}  // namespace

// The shared second half of both Init methods. The lists are held as raw pointers to members of
// the screen, so they live as long as it does; their `shown` must be empty on entry, because
// AddItem appends.
void EndlessTreasureScreen::Fill(std::vector<EndlessTreasureColumn*> lists, engine::Ref<engine::Node> under,
                                 engine::Ref<engine::Text> timing, engine::Ref<engine::Node> close) {
    // The pools have to be known before AddItem takes prefabs from them below.
    treasure_looks::RegisterPools();
    const app::Listener receive = app::Listen(this, &EndlessTreasureScreen::Receive);
    // Init can run again on a screen that is already listening; dropping the old registration
    // first keeps one claim from being handled twice.
    RemoveMessage(treasure_looks::kReceiveMessage, receive.key);
    ReceiveMessage(treasure_looks::kReceiveMessage, receive);
    columns = std::move(lists);
    parent = std::move(under);
    EndlessTreasureServices* service = ChainService();
    for (EndlessTreasureColumn* column : columns) {
        const int steps = service ? static_cast<int>(service->GetEndlessTreasureDataList(column->key).size()) : 0;
        for (int i = 0; i < std::min(column->most, steps); ++i) AddItem(*column, i, TemplatePerKind());
        FitTrail(*column);
    }
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (countdown != 0) clock->ClearTimer(countdown);
    // Without a service the countdown starts from zero. The id is kept so that ReturnWidgets can
    // stop it.
    countdown = clock->SetCountdown(service ? static_cast<float>(service->RemainingTime().Seconds()) : 0.0f, timing,
                                    app::CountdownEnum::UpperLimitDay);
    RigisterButtonObjectEvent(close, app::Handle(this, &EndlessTreasureScreen::OnClose));
    UpdateSortingLayer();
}

// Puts step i of the service's list into slot i. It returns without adding when the service, the
// step, its table row or the pooled item is missing, so a caller that needs the item has to check
// whether `shown` grew.
void EndlessTreasureScreen::AddItem(EndlessTreasureColumn& column, int i, bool templatePerKind) {
    EndlessTreasureServices* service = ChainService();
    if (!service) return;
    const auto& steps = service->GetEndlessTreasureDataList(column.key);
    if (i < 0 || i >= static_cast<int>(steps.size())) return;
    const EndlessTreasureRow* row = EndlessTreasureServices::Row(steps[static_cast<std::size_t>(i)].id);
    if (!row) return;
    const bool advert = row->Type == static_cast<int>(EndlessTreasureStepType::Advert);
    // With a template per kind the step's type picks the prefab and column.pool is ignored;
    // otherwise the whole list uses its own pool.
    const std::string pool = templatePerKind ? (advert ? treasure_looks::kItemA2 : treasure_looks::kItemA1) : column.pool;
    const engine::Ref<engine::Node> node = app::ObjectPoolMgr::GetInstance()->TakePrefab(pool, parent, SlotOf(column, i));
    const engine::Ref<EndlessTreasureItem> item = node ? node->GetComponent<EndlessTreasureItem>() : nullptr;
    if (!item) return;
    column.shown.push_back(item);
    // The last argument is false just for the step at the head of the list, the same value Move
    // passes once it has unlocked a new head.
    item->InitAs(column.key, row->id, i != 0);
}

const std::vector<engine::Ref<EndlessTreasureItem>>& EndlessTreasureScreen::Shown(int key) const {
    // A static empty list, so that an unknown key can still be answered with a reference that
    // stays valid.
    static const std::vector<engine::Ref<EndlessTreasureItem>> kNone;
    for (const EndlessTreasureColumn* column : columns)
        if (column->key == key) return column->shown;
    return kNone;
}

// Plays a claim on screen: the head item animates out, goes back to the pool, and Move then closes
// the gap.
void EndlessTreasureScreen::Receive(const app::Payload& payload) {
    EndlessTreasureColumn* column = nullptr;
    // A single list needs no key, so the payload is not read. With two lists it must hold an int
    // key; another type makes any_cast give null, and the message is ignored.
    if (columns.size() == 1) {
        column = columns.front();
    } else if (const int* key = std::any_cast<int>(&payload)) {
        for (EndlessTreasureColumn* each : columns)
            if (each->key == *key) column = each;
    }
    if (!column) return;
    if (column->shown.empty()) {
        // Nothing on screen to move: the claim's hold is let go all the same.
        app::OccludeUIForm::Close(column->emptied);
        return;
    }
    const engine::Ref<EndlessTreasureItem> first = column->shown.front();
    const engine::Ref<EndlessTreasureScreen> self(this);
    first->RemoveAnimation([self, column, first] {
        // The callback runs when the animation ends, by which time the screen may be gone;
        // `column` points into the screen, so this test must come before it is used.
        if (!self) return;
        // Taken out of `shown` before Move runs, since Move gives each item the slot of its index
        // in that list.
        std::erase(column->shown, first);
        if (first) {
            first->Hiding();
            app::ObjectPoolMgr::GetInstance()->SavePrefab(first->GetNode()->Name(), first->GetNode());
        }
        self->Move(*column);
    });
}

// Shifts the remaining items up one slot and brings in the next step. The claim's hold is released
// under one of three names: `emptied` when the list has no items left, `nothingMore` when no
// further step exists, `entered` when a new one has come in.
void EndlessTreasureScreen::Move(EndlessTreasureColumn& column) {
    FitTrail(column);
    if (column.shown.empty()) {
        app::OccludeUIForm::Close(column.emptied);
        bool allEmpty = true;
        // In line B one list can run out while the other still has steps, so the screen finishes
        // only when both are empty.
        for (const EndlessTreasureColumn* each : columns) allEmpty = allEmpty && each->shown.empty();
        if (allEmpty) Finish();
        return;
    }
    const engine::Ref<EndlessTreasureScreen> self(this);
    EndlessTreasureColumn* moving = &column;
    for (std::size_t i = 0; i < column.shown.size(); ++i) {
        const engine::Ref<EndlessTreasureItem> item = column.shown[i];
        if (!item) continue;
        if (i != 0) {
            item->MoveAnimation(SlotOf(column, static_cast<int>(i)), nullptr);
            continue;
        }
        const int key = column.key;
        // The new head is set up again from the service's first unclaimed step, read when the
        // unlock ends rather than when it starts.
        item->Unlock([item, key] {
            EndlessTreasureServices* chain = ChainService();
            if (!item || !chain) return;
            const auto& steps = chain->GetEndlessTreasureDataList(key);
            if (!steps.empty()) item->InitAs(key, steps.front().id, false);
        });
        // Only the head's move carries a callback, so the next step is added once per claim and
        // not once per moving item.
        item->MoveAnimation(SlotOf(column, 0), [self, moving] {
            EndlessTreasureServices* chain = ChainService();
            if (!self || !chain) return;
            const int n = static_cast<int>(moving->shown.size());
            const int left = static_cast<int>(chain->GetEndlessTreasureDataList(moving->key).size());
            // The next step would have index n, which exists only if n is at most left - 1. With 2
            // items shown and 4 steps left, 3 < 2 is false and step 2 enters; with 2 shown and 2
            // left, 1 < 2 holds and nothing follows.
            if (left - 1 < n) {
                app::OccludeUIForm::Close(moving->nothingMore);
                return;
            }
            self->AddItem(*moving, n, self->TemplatePerKind());
            // AddItem may have added nothing, for instance for a step without a table row; the
            // hold must still be released, and back() would then be the wrong item.
            if (static_cast<int>(moving->shown.size()) <= n) {
                app::OccludeUIForm::Close(moving->entered);
                return;
            }
            const engine::Ref<EndlessTreasureItem> entering = moving->shown.back();
            // Scaled to nothing before the enter animation starts, so the item isn't seen at full
            // size first.
            entering->GetNode()->SetLocalScale(engine::Vec3(0));
            // Copied out so that the last callback needs neither the screen nor the column to
            // release the hold.
            const char* released = moving->entered;
            entering->EnterAnimation([released] { app::OccludeUIForm::Close(released); });
        });
    }
}

// HideUIFrom comes last because it may run a chain end that was put off while the screen was open,
// which reloads the service's data.
void EndlessTreasureScreen::Finish() {
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
    if (EndlessTreasureServices* service = ChainService()) service->HideUIFrom();
}

void EndlessTreasureScreen::OnClose() {
    Finish();
}

void EndlessTreasureScreen::Hiding() {
    ReturnWidgets();
    RemoveMessage(treasure_looks::kReceiveMessage, app::Listen(this, &EndlessTreasureScreen::Receive).key);
    BaseUIForm::Hiding();
}

// Returns the items to their pools and stops the countdown. Repeating it is harmless, as the lists
// and the timer id are cleared.
void EndlessTreasureScreen::ReturnWidgets() {
    const auto pools = app::ObjectPoolMgr::GetInstance();
    for (EndlessTreasureColumn* column : columns) {
        for (const auto& item : column->shown) {
            if (!item) continue;
            item->Hiding();
            pools->SavePrefab(item->GetNode()->Name(), item->GetNode());
        }
        column->shown.clear();
    }
    if (countdown != 0) app::TimeMgr::GetInstance()->ClearTimer(countdown);
    countdown = 0;
}

// ---- line A ----

void EndlessTreasureA::Init() {
    // Must come before `list` is assigned: the assignment empties `shown`, and items from an
    // earlier Init would then never get back to the pool.
    ReturnWidgets();
    list = {.key = 1, .pool = treasure_looks::kItemA1, .positions = _ItemPos, .shown = {}, .most = kStepsShownA,
            .trail = _Trail, .entered = "EndlessTreasureA1", .nothingMore = "EndlessTreasureA2", .emptied = "EndlessTreasureA3"};
    Fill({&list}, _Parent, _Timing, _Close);
}

// ---- line B ----

void EndlessTreasureB::Init() {
    // As in line A, the old items go back before both lists are overwritten.
    ReturnWidgets();
    list1 = {.key = 1, .pool = treasure_looks::kItemB2, .positions = _ItemPos1, .shown = {}, .most = kStepsShownB,
             .trail = _Trail1, .entered = "EndlessTreasureB1", .nothingMore = "EndlessTreasureB2", .emptied = "EndlessTreasureB3"};
    list2 = {.key = 2, .pool = treasure_looks::kItemB1, .positions = _ItemPos2, .shown = {}, .most = kStepsShownB,
             .trail = _Trail2, .entered = "EndlessTreasureB4", .nothingMore = "EndlessTreasureB5", .emptied = "EndlessTreasureB6"};
    Fill({&list1, &list2}, _Parent, _Timing, _Close);
}

}  // namespace meta::events
