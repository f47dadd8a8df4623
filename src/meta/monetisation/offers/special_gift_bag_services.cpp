/*
 * Runs the special gift bag as a saved cycle of open and cooling stages, driven by one timer that
 * calls Start again at each stage's end. Messages about purchases, cancelled purchases and level
 * results only record what happened; the record is used when the next stage opens. Start moves an
 * expired stage on, OpenStage picks the kind of the new one, and the stage methods choose its gear
 * and its place in a phase. The popup queue works through the hooks wired in Init. Stage changes
 * are saved and then announced to the entrance.
 */
#include "meta/monetisation/offers/special_gift_bag_services.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/tables/table_values.h"
#include "app/core/time_mgr.h"
#include "app/ui/ui_mgr.h"
#include "engine/base/random.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/offers/offer_support.h"
#include "meta/monetisation/offers/special_gift_bag_ui_form.h"

namespace meta::monetisation {

APP_SERVICE(SpecialGiftBagServices);

namespace {

using Kind = SpecialGiftBagGamePlayerEnum;
using Status = SpecialGiftBagActivityStatus;

/// Draws run over 0 to 9999, against the thresholds of the common table.
constexpr int kDrawRange = 10'000;
// The first gear is the floor for players who have not paid, whose first phase starts one gear
// above it. The two phase values are both a number of stages and the mark of which phase is
// running.
constexpr int kFirstGear = 1;
constexpr int kFirstGearOnUnpaid = 2;
constexpr int kFirstPhase = 3;
constexpr int kLaterPhase = 4;

int GiftBagGear(const SpecialGiftBagData& data) {
    return static_cast<int>(data.specialGiftBagGearEnum);
}

/// The length of every open and cooling stage; none when the table gives no positive length, and then the bag
/// never opens: with stages of no time, each stage's end would open the next at once, for ever.
std::optional<app::TimeSpan> GiftBagStageLength() {
    const std::optional<int> seconds = app::tables::PositiveValue(
        app::tables::Common::Sheet1::kTable, SpecialGiftBagServices::kTimeRow, "Consume",
        offers::CommonConsume(SpecialGiftBagServices::kTimeRow), "the special gift bag stays closed");
    if (!seconds) return std::nullopt;
    return app::TimeSpan::FromSeconds(*seconds);
}

}  // namespace

void SpecialGiftBagServices::Init() {
    Listen();
    SpecialGiftBagData fresh;
    // A new save gets an end that has already come, so the first StartActivct finds its cooling
    // stage over and opens the bag at once.
    fresh.EndDateTime = offers::Now();
    _SpecialGiftBagData = app::DataMgr::GetObjectData<SpecialGiftBagData>(kSaveKey, fresh);
    WireHooks();
    // Picks up a saved cycle: it arms the timer for the time left, or moves on a stage that ended
    // while the game was closed. Before the first StartActivct it does nothing.
    Start();
}

void SpecialGiftBagServices::Listen() {
    subscriptions.Clear();
    subscriptions.Add(levelflow::kPurchaseMessage, app::Listen(this, &SpecialGiftBagServices::OnVerifiedPurchase));
    subscriptions.Add(InAppPurchaseServices::kFailMessage,
                      app::Listen(this, &SpecialGiftBagServices::OnCancelledPurchase));
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &SpecialGiftBagServices::OnLevelResult));
    subscriptions.Add(levelflow::kFailMessage, app::Listen(this, &SpecialGiftBagServices::OnLevelResult));
}

void SpecialGiftBagServices::WireHooks() {
    levelflow::NeighbourHooks& hooks = levelflow::Neighbours();
    hooks.specialGiftBagIsStart = [this] { return IsStart(); };
    hooks.specialGiftBagStartActivct = [this] { StartActivct(); };
    hooks.homeQueue.specialGiftIsFirshPopUp = [this] { return IsFirshPopUp(); };
    hooks.homeQueue.specialGiftIsPopUp = [this] { return IsPopUp(); };
    hooks.homeQueue.specialGiftPopUp = [this] { PopUp(); };
    hooks.homeQueue.showSpecialGift = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<SpecialGiftBagUIForm>()) form->Init();
    };
}

// Counts in the cooling stage as well as the open one. Payment and cancellation share one field,
// so the later of the two decides the next stage.
void SpecialGiftBagServices::OnVerifiedPurchase() {
    _SpecialGiftBagData.recordSpecialGiftBagGamePlayerEnum = Kind::Pay;
    Save();
}

void SpecialGiftBagServices::OnCancelledPurchase(const app::Payload& payload) {
    // A product missing from the catalogue comes without its detail and says nothing about its price.
    const app::ProductDetail* product = std::any_cast<app::ProductDetail>(&payload);
    if (!product) return;
    // The price is saved along with the kind, because the gear is worked out from it only when the
    // next stage opens, perhaps after a restart.
    _SpecialGiftBagData.pagFailPrice = product->price;
    _SpecialGiftBagData.recordSpecialGiftBagGamePlayerEnum = Kind::Fail;
    Save();
}

void SpecialGiftBagServices::OnLevelResult() {
    ++_SpecialGiftBagData.num;
    Save();
}

// True once at most in a save's life, up to StartActivct: no later step sets the status back to
// None.
bool SpecialGiftBagServices::IsStart() const {
    return _SpecialGiftBagData.specialGiftBagActivityStatus == Status::None &&
           offers::HighestLevel() >= offers::CommonConsume(kStartRow) && GiftBagStageLength();
}

void SpecialGiftBagServices::StartActivct() {
    _SpecialGiftBagData.specialGiftBagActivityStatus = Status::Cooling;
    // Someone who paid before the bag existed for them starts with a paid stage; otherwise a new
    // save's record of Unpaid stands.
    if (offers::MaxPayCents() > 0) _SpecialGiftBagData.recordSpecialGiftBagGamePlayerEnum = Kind::Pay;
    Start();
}

bool SpecialGiftBagServices::IsPopUp() const {
    return _SpecialGiftBagData.specialGiftBagActivityStatus == Status::Open &&
           _SpecialGiftBagData.num >= offers::CommonConsume(kWinAndFailRow);
}

bool SpecialGiftBagServices::IsFirshPopUp() const {
    return _SpecialGiftBagData.specialGiftBagActivityStatus == Status::Open && !_SpecialGiftBagData.firshPopUp;
}

void SpecialGiftBagServices::PopUp() {
    _SpecialGiftBagData.firshPopUp = true;
    _SpecialGiftBagData.num = 0;
    Save();
}

// Ends the open stage early. The cooling time is counted from now, and maxRound 0 makes the next
// paid or unpaid stage begin a new first phase.
void SpecialGiftBagServices::Purchase() {
    _SpecialGiftBagData.specialGiftBagActivityStatus = Status::Cooling;
    _SpecialGiftBagData.maxRound = 0;
    _SpecialGiftBagData.EndDateTime = offers::Now() + GiftBagStageLength().value_or(app::TimeSpan());
    Save();
    SendEntrance();
    // The cooling stage after a purchase ends on its own timer, whatever the open stage had armed.
    Start();
}

int SpecialGiftBagServices::GetTime() const {
    return static_cast<int>(app::TimeMgr::GetSubSeconds(_SpecialGiftBagData.EndDateTime, offers::Now()).Seconds());
}

// Safe to call at any time in the cycle, as it drops the old timer before it arms another. With
// stages of an hour, an open stage that ended 20 minutes ago leaves 40 minutes of cooling; one
// that ended two hours ago passes through cooling and opens a new stage in the same call.
// OpenStage counts its end from now, so the calls stop there.
void SpecialGiftBagServices::Start() {
    SpecialGiftBagData& data = _SpecialGiftBagData;
    if (data.specialGiftBagActivityStatus == Status::None) return;
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_TimeoutId != 0) clock->ClearTimer(_TimeoutId);
    _TimeoutId = 0;
    const std::optional<app::TimeSpan> length = GiftBagStageLength();
    if (!length) return;
    if (data.EndDateTime > offers::Now()) {
        _TimeoutId = clock->SetTimeout(offers::SecondsUntil(data.EndDateTime), [this] { Start(); });
        return;
    }
    // A payment or cancellation breaks off the running phase; with nothing recorded, the phase
    // goes on.
    if (data.recordSpecialGiftBagGamePlayerEnum != Kind::None) data.maxRound = 0;
    if (data.specialGiftBagActivityStatus == Status::Open) {
        // The cooling stage runs from the end of the open one, not from now.
        data.specialGiftBagActivityStatus = Status::Cooling;
        data.EndDateTime = data.EndDateTime + *length;
        Save();
        SendEntrance();
        Start();
        return;
    }
    // With nothing recorded the previous kind is repeated, so a paid player keeps getting paid
    // stages and a cancelled one is priced again from the saved price.
    const Kind kind = data.recordSpecialGiftBagGamePlayerEnum != Kind::None ? data.recordSpecialGiftBagGamePlayerEnum
                                                                             : data.specialGiftBagGamePlayerEnum;
    OpenStage(kind);
}

void SpecialGiftBagServices::OpenStage(Kind kind) {
    SpecialGiftBagData& data = _SpecialGiftBagData;
    data.specialGiftBagActivityStatus = Status::Open;
    data.EndDateTime = offers::Now() + GiftBagStageLength().value_or(app::TimeSpan());
    data.num = 0;
    // Emptied here so that it gathers only what happens from this opening on. The kind was passed
    // in beforehand, and is kept in the other field for a later stage with no new event.
    data.recordSpecialGiftBagGamePlayerEnum = Kind::None;
    data.specialGiftBagGamePlayerEnum = kind;
    switch (kind) {
        case Kind::Pay: PaidStage(); break;
        case Kind::Fail: CancelledStage(); break;
        default: UnpaidStage(); break;
    }
    Save();
    SendEntrance();
    // Every stage, the cancelled one too, ends on its own timer.
    Start();
}

// Without any event the gear runs 2 for three stages, then 1 for four, and stays at 1 in phases of
// four.
void SpecialGiftBagServices::UnpaidStage() {
    if (_SpecialGiftBagData.maxRound == 0) {
        _SpecialGiftBagData.specialGiftBagGearEnum = static_cast<SpecialGiftBagGearEnum>(kFirstGearOnUnpaid);
        _SpecialGiftBagData.round = 1;
        _SpecialGiftBagData.maxRound = kFirstPhase;
        return;
    }
    NextRound(kFirstGear);
}

// Starts one or two gears above the pay gear and then sinks back to it. With a pay gear of 3 and a
// rise of 2, the gears are 5 for three stages, 4 for four, then 3 from there on. A pay gear of 7
// stays at 7 because of the cap.
void SpecialGiftBagServices::PaidStage() {
    const int pay = PayGear();
    if (_SpecialGiftBagData.maxRound == 0) {
        const int draw = engine::Random::Range(0, kDrawRange);
        // With a threshold of 3000, draws 0 to 3000 rise by one gear and 3001 to 9999 by two.
        const int rise = draw > offers::CommonConsume(kRandom1Row) ? 2 : 1;
        _SpecialGiftBagData.specialGiftBagGearEnum = static_cast<SpecialGiftBagGearEnum>(std::min(pay + rise, kLastGear));
        _SpecialGiftBagData.round = 1;
        _SpecialGiftBagData.maxRound = kFirstPhase;
        return;
    }
    NextRound(pay);
}

void SpecialGiftBagServices::CancelledStage() {
    _SpecialGiftBagData.specialGiftBagGearEnum =
        static_cast<SpecialGiftBagGearEnum>(CancelledPriceGear(offers::Cents(_SpecialGiftBagData.pagFailPrice)));
    _SpecialGiftBagData.round = 1;
    // A cancelled stage belongs to no phase, so a paid or unpaid stage after it starts a first
    // phase.
    _SpecialGiftBagData.maxRound = 0;
}

// In a phase of three, rounds 1 and 2 only move to the next round; after round 3 the gear drops by
// one and a phase of four begins at round 1. At the floor the gear stays while the phases go on.
void SpecialGiftBagServices::NextRound(int floor) {
    SpecialGiftBagData& data = _SpecialGiftBagData;
    if (data.round < data.maxRound) {
        ++data.round;
        return;
    }
    data.specialGiftBagGearEnum = static_cast<SpecialGiftBagGearEnum>(std::max(GiftBagGear(data) - 1, floor));
    data.round = 1;
    data.maxRound = kLaterPhase;
}

int SpecialGiftBagServices::GearShopRow(int gear) {
    return offers::CommonConsume(fmt::format("{}{}", kGearRowPrefix, gear));
}

std::int64_t SpecialGiftBagServices::GearPriceCents(int gear) {
    const auto* row = offers::ShopRow(GearShopRow(gear));
    const app::GiftData* gift = row ? offers::Gift(row->Propid) : nullptr;
    return gift ? offers::Cents(gift->Price) : 0;
}

// With gears at 199, 499 and 999 cents, a largest payment of 499 gives gear 2 and one of 500 gives
// gear 3. No payment gives gear 1. A gear without a gift costs 0 and is passed over once anything
// was paid.
int SpecialGiftBagServices::PayGear() {
    const std::int64_t paid = offers::MaxPayCents();
    for (int gear = kFirstGear; gear <= kLastGear; ++gear)
        if (GearPriceCents(gear) >= paid) return gear;
    return kLastGear;
}

// Walks neighbouring pairs and relies on prices that rise with the gear. Between 199 and 499
// cents, 300 is nearer the lower gear, 400 the upper, and 349 lies 150 from both and is drawn for.
// Whole cents make that tie exact. A price under the first gear gives gear 1, one above them all
// the last.
int SpecialGiftBagServices::CancelledPriceGear(std::int64_t price) {
    for (int gear = kFirstGear; gear < kLastGear; ++gear) {
        const std::int64_t lo = GearPriceCents(gear);
        const std::int64_t hi = GearPriceCents(gear + 1);
        if (price <= lo) return gear;
        if (price > hi) continue;
        const std::int64_t below = price - lo;
        const std::int64_t above = hi - price;
        if (below > above) return gear + 1;
        if (below < above) return gear;
        const int draw = engine::Random::Range(0, kDrawRange);
        return draw > offers::CommonConsume(kRandom2Row) ? gear + 1 : gear;
    }
    return kLastGear;
}

void SpecialGiftBagServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _SpecialGiftBagData);
}

void SpecialGiftBagServices::SendEntrance() const {
    app::MessageCenter::SendMessage(kEntranceMessage);
}

}  // namespace meta::monetisation
