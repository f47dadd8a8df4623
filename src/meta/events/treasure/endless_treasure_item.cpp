// A step of the treasure chain, the gift box of a step with many rewards, and the treasure's icon on the home page.

#include <cmath>
#include <string>
#include <utility>

#include "app/core/gift_configure_data.h"
#include "app/core/language/lauguage.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/format_text.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "app/ui/visual_helpers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/events/treasure/endless_treasure_forms.h"
#include "meta/events/treasure/endless_treasure_services.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::events {

ENGINE_COMPONENT(EndlessTreasureItem);
ENGINE_COMPONENT(EndlessTreasureRewardBox);
ENGINE_COMPONENT(EndlessTreasureEntrance);

namespace {

constexpr float kPreviewScale = 0.7f;
// A gift with more entries than this is shown on the step as one box: 3 entries stand side by
// side, 4 become the box.
constexpr int kMostEntries = 3;
constexpr float kEntryX = 50;
constexpr float kEntryTop = 100;
constexpr float kEntryRowDrop = 50;
constexpr float kEntryRise = 100;
// Entries of a claim start this many seconds apart, so the third one starts at 1.0 s.
constexpr float kEntryGap = 0.5f;
constexpr float kEntryGrowSeconds = 0.2f;
constexpr float kEntryFadeSeconds = 0.5f;
constexpr float kEntryRiseSeconds = 0.4f;
// Matches one entry's growth and fade, 0.2 + 0.5 s, so the claim ends when the last entry has just
// vanished. Change it together with those two.
constexpr float kReceiveAfter = 0.7f;
constexpr const char* kUnlockState = "An_lock_big";
constexpr const char* kLockRestState = "rest";
constexpr const char* kOccludeName = "EndlessTreasureItem";

// Looked up on each use instead of being kept, because advert and purchase callbacks run long
// after the tap. The result can be null, and each caller has its own way out for that.
EndlessTreasureServices* TreasureService() {
    return monetisation::offers::OptionalService<EndlessTreasureServices>();
}

// Null without the configuration service. Callers then show no entries, write a price of 0 or
// refuse the purchase.
const app::GiftData* TreasureGift(int id) {
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    return gifts ? gifts->GetShopExcelData(id) : nullptr;
}

/// An entry's picture at its own size and its amount, on a reward entry of the pool.
void FillTreasureEntry(const engine::Ref<engine::Node>& entry, const app::GiftItemType& item, bool rewardPicture) {
    // Entry, picture and amount may each be missing; whatever is there still gets filled.
    if (!entry) return;
    if (const engine::Ref<engine::Node> picture = entry->Find("picture"))
        if (const auto image = picture->GetComponent<engine::Image>()) {
            // Entries resting on a step use the `Path` picture, those flying out of a claim the
            // `Reward` one.
            image->sprite = app::ui_links::LoadSprite(rewardPicture ? item.Reward : item.Path);
            // The size follows the sprite, so a sprite that failed to load leaves the old size in
            // place instead of being dereferenced.
            if (const auto rect = picture->GetComponent<engine::RectTransform>(); rect && image->sprite)
                rect->SetSizeDelta(image->sprite->Size());
        }
    if (const engine::Ref<engine::Node> amount = entry->Find("amount"))
        if (const auto text = amount->GetComponent<engine::Text>()) app::Unit::ShopItemUnit(text, item.typeID, item.num);
}

void TreasureAlpha(const engine::Ref<engine::Node>& node, float alpha) {
    if (!node) return;
    if (const auto group = node->GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

}  // namespace

void treasure_looks::RegisterPools() {
    const auto pools = app::ObjectPoolMgr::GetInstance();
    // The pool's name doubles as the prefab's file name: "EndlessTreasureItemA1" gives
    // "UIPrefabs/UIPopUps/EndlessTreasure/EndlessTreasureItemA1".
    for (const char* name : {kItemA1, kItemA2, kItemB1, kItemB2, kRewardItem, kRewardBox})
        pools->Registered(name, std::string(kPoolFolder) + name);
}

// ---- a step ----

app::TimeSpan EndlessTreasureItem::GetTimeRemaining(int OpeningTime) {
    // `OpeningTime` counts seconds from the moment `MondayBeforeDawn` gives for the current time.
    // With 86400 and a clock 20 hours past that moment, 4 hours remain. `Update` and `Unlock` take
    // exactly 0 ticks to mean that the moment has come, so the result must not drop below zero.
    const app::DateTime now = app::TimeMgr::GetInstance()->GetDateTime();
    const app::DateTime opens =
        EndlessTreasureServices::MondayBeforeDawn(now) + app::TimeSpan::FromSeconds(OpeningTime);
    return app::TimeMgr::GetSubSeconds(opens, now);
}

void EndlessTreasureItem::InitFree(int index, int id, bool locked, int OpeningTime) {
    Show(Kind::Free, index, id, locked, OpeningTime);
}

void EndlessTreasureItem::InitAD(int index, int id, bool locked, int OpeningTime) {
    Show(Kind::Advert, index, id, locked, OpeningTime);
}

void EndlessTreasureItem::InitBuy(int index, int id, bool locked, int OpeningTime) {
    Show(Kind::Bought, index, id, locked, OpeningTime);
}

// Reads kind and opening time from the step's row. An id without a row leaves the widget as it
// was.
void EndlessTreasureItem::InitAs(int index, int id, bool locked) {
    const EndlessTreasureRow* row = EndlessTreasureServices::Row(id);
    if (!row) return;
    switch (static_cast<EndlessTreasureStepType>(row->Type)) {
    case EndlessTreasureStepType::Advert: return InitAD(index, id, locked, row->OpeningTime);
    case EndlessTreasureStepType::Bought: return InitBuy(index, id, locked, row->OpeningTime);
    // Leaves the switch for the call below, which also takes a `Type` outside the three named
    // kinds as free.
    case EndlessTreasureStepType::Free: break;
    }
    InitFree(index, id, locked, row->OpeningTime);
}

// Sets up the whole widget for one step and may run many times on the same widget: after it comes
// from the pool, and again when its time lock ends. Hence each part left over from an earlier step
// has to be rewritten here.
void EndlessTreasureItem::Show(Kind as, int index, int id, bool locked, int OpeningTime) {
    kind = as;
    listKey = index;
    stepId = id;
    const EndlessTreasureRow* row = EndlessTreasureServices::Row(id);
    _OpeningTime = OpeningTime;
    app::SetShown(_AD, kind == Kind::Advert);
    // Must come before the countdown is set up below: `ShowReward` calls `Hiding`, which stops the
    // countdown and empties `lockEnds`.
    ShowReward(row ? row->Reward : 0);
    const EndlessTreasureServices* service = TreasureService();
    const int line = service ? service->GetLine() : EndlessTreasureServices::kLineA;
    // Relies on `stepId` set above, from which it reads the row for the price or the number of
    // adverts.
    WriteButton(kind, line, service ? service->GetAD() : 0);
    switch (kind) {
    // The listener is registered for a locked step too; the claim methods themselves turn a tap
    // down while `_locked` is set.
    case Kind::Free: RigisterButtonObjectEvent(_Btn, app::Handle(this, &EndlessTreasureItem::ClaimFree)); break;
    case Kind::Advert: RigisterButtonObjectEvent(_Btn, app::Handle(this, &EndlessTreasureItem::ClaimAdvert)); break;
    case Kind::Bought: RigisterButtonObjectEvent(_Btn, app::Handle(this, &EndlessTreasureItem::ClaimBought)); break;
    }
    const app::TimeSpan r = GetTimeRemaining(OpeningTime);
    const engine::Ref<engine::Node> lock = _Lock ? _Lock->GetNode() : nullptr;
    // Only a step not held back by its place in the list gets the time lock. One that waits behind
    // others shows the plain lock, and its opening time counts once `Unlock` is called.
    if (r.ticks > 0 && !locked) {
        if (_BtnTime) _BtnTime->fontSize = treasure_looks::kLockedFontSize;
        _locked = true;
        app::SetShown(lock, true);
        if (_Lock) _Lock->Play(kLockRestState);
        app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, _Btn, true);
        // The text now comes from the clock, so the label's language id is dropped first, as
        // `WriteButton` does for a price.
        if (_BtnTime)
            if (const auto label = _BtnTime->GetNode()->GetComponent<app::Lauguage>()) label->SetLauguageID(0);
        // Writes the time at once, rounded up just as `CountDown` does, so that both start from
        // the same figure: 12.3 s shows as 13.
        app::TimeMgr::ShowTime(_BtnTime, static_cast<int>(std::ceil(r.TotalSeconds())), app::CountdownEnum::UpperLimitDay);
        const engine::Ref<EndlessTreasureItem> self(this);
        CountDown(r, [self] {
            // Either this or `Update` opens the step, whichever comes first; the exchange empties
            // `lockEnds`, so the later one finds nothing to run. It also moves the function out
            // before the call, since `Unlock` clears `lockEnds` while that function is still
            // running.
            if (self && self->lockEnds) std::exchange(self->lockEnds, nullptr)();
        });
        // Assigned after `CountDown`, which empties `lockEnds` on its way in; set before it, the
        // lock's ending would be lost.
        lockEnds = [self, as, index, id, OpeningTime] {
            if (!self) return;
            self->Unlock();
            // Runs the setup again with the same step and no lock, which brings back the button's
            // own text, font size and colour.
            self->Show(as, index, id, false, OpeningTime);
        };
        return;
    }
    const bool lineB = line != EndlessTreasureServices::kLineA;
    if (_BtnTime)
        _BtnTime->fontSize =
            kind == Kind::Advert && lineB ? treasure_looks::kAdvertFontSizeB : treasure_looks::kFontSize;
    // Takes back the grey that a time lock may have put on this widget earlier.
    app::PutGrey::SetImagesToNormal(_Btn, true);
    _locked = locked;
    app::SetShown(lock, locked);
    if (_Lock && locked) _Lock->Play(kLockRestState);
    // An advert button counts as shown only when it can be tapped, so a locked one is not
    // reported.
    if (kind == Kind::Advert && !locked) app::ui_links::TrackAdShowButton(AdvertTag());
}

void EndlessTreasureItem::WriteButton(Kind as, int line, int adverts) {
    if (!_BtnTime) return;
    const auto label = _BtnTime->GetNode()->GetComponent<app::Lauguage>();
    const EndlessTreasureRow* row = EndlessTreasureServices::Row(stepId);
    // Without a language label the text is written directly. The call is qualified because this
    // class's own `Show` hides the base one.
    auto setId = [&](int id) {
        if (label) label->SetLauguageID(id);
        else app::BaseItem::Show(id, _BtnTime);
    };
    switch (as) {
    case Kind::Free: setId(treasure_looks::kFreeText); break;
    case Kind::Advert:
        if (line == EndlessTreasureServices::kLineB) {
            setId(treasure_looks::kAdvertTextB);
            const std::string args[] = {std::to_string(adverts), std::to_string(row ? row->ADNum : 0)};
            // The text set just above is the pattern for the two numbers, so it has to be set anew
            // before each formatting: after 1 of 3 adverts the arguments are "1" and "3".
            _BtnTime->text = app::FormatText(_BtnTime->text, args);
        } else {
            setId(treasure_looks::kAdvertTextA);
        }
        break;
    case Kind::Bought: {
        setId(0);
        const app::GiftData* gift = TreasureGift(row ? row->Reward : 0);
        // The price overwrites the label's text, so it comes after the id is set to 0. A missing
        // gift is written as a price of 0.
        _BtnTime->text = monetisation::offers::PopupPrice(gift ? gift->Price : 0.0f);
        break;
    }
    }
}

// Without the service the tag is that of line A, the same fallback `Show` uses for the line.
const char* EndlessTreasureItem::AdvertTag() const {
    const EndlessTreasureServices* service = TreasureService();
    return !service || service->GetLine() == EndlessTreasureServices::kLineA ? treasure_looks::kTagA
                                                                              : treasure_looks::kTagB;
}

// Compares with the service's list, not with the widgets on screen, which lag behind it while
// claim animations play.
bool EndlessTreasureItem::IsFirstOfList() const {
    EndlessTreasureServices* service = TreasureService();
    if (!service) return false;
    const auto& steps = service->GetEndlessTreasureDataList(listKey);
    return !steps.empty() && steps.front().id == stepId;
}

// The service grants first and returns the gift to animate. The listener then goes before the
// animation starts, so a second tap meanwhile cannot claim again.
void EndlessTreasureItem::Claim(app::DateTime end, int reward) {
    EndlessTreasureServices* service = TreasureService();
    if (!service) return;
    const int returned = service->ReceiveRaward(listKey, end, reward);
    RemoveButtonObjectEvent(_Btn);
    ReceiveRaward(returned, listKey);
}

void EndlessTreasureItem::ClaimFree() {
    EndlessTreasureServices* service = TreasureService();
    // A widget taken from the pool for another step, or one whose step was claimed, never claims the first step.
    if (_locked || !service || !IsFirstOfList()) return;
    app::ui_links::PlayUISound(treasure_looks::kButtonSound);
    Claim(service->GetEndDateTime(), service->GetRewardID(listKey));
}

void EndlessTreasureItem::ClaimAdvert() {
    EndlessTreasureServices* service = TreasureService();
    if (_locked || !service || !IsFirstOfList()) return;
    app::ui_links::PlayUISound(treasure_looks::kButtonSound);
    app::ui_links::TrackAdClickButton(AdvertTag());
    // Chain end and reward are read before the video starts; the callback needs the values of the
    // chain the player tapped in, even if another has replaced it.
    const app::DateTime end = service->GetEndDateTime();
    const int reward = service->GetRewardID(listKey);
    auto* adverts = app::GetService<monetisation::AdvertisingServices>();
    if (!adverts) return;
    const engine::Ref<EndlessTreasureItem> self(this);
    const int key = listKey;
    const int step = stepId;
    adverts->ShowVideo(std::string(EndlessTreasureServices::kPlacement),
                       [self, end, reward, key, step](const monetisation::AdSdkData&) {
                           EndlessTreasureServices* watched = TreasureService();
                           if (!watched) return;
                           // The view is counted before the widget is looked at, so it counts even
                           // when the widget is gone.
                           watched->AddAD();
                           // A live widget may have been given another step meanwhile, and its
                           // button must keep that step's text.
                           if (self && self->stepId == step)
                               self->WriteButton(Kind::Advert, watched->GetLine(), watched->GetAD());
                           const EndlessTreasureRow* row = EndlessTreasureServices::Row(step);
                           // With an `ADNum` of 3, the first and second views end here with just
                           // the new count on the button; the third goes on to the claim.
                           if (!row || watched->GetAD() < row->ADNum) return;
                           // A chain that was replaced meanwhile still pays what the player watched for; in the
                           // same chain only the step that is still first is claimed.
                           const auto& steps = watched->GetEndlessTreasureDataList(key);
                           const bool first = !steps.empty() && steps.front().id == step;
                           // An equal end time means the same chain; a step no longer first in it
                           // has been claimed already, so paying again would take the next step's
                           // place.
                           if (watched->GetEndDateTime() == end && !first) return;
                           if (self && self->stepId == step && self->listKey == key) return self->Claim(end, reward);
                           // The widget went, or shows another step, as after a soft restart while the advert
                           // played: the step is claimed all the same.
                           watched->ReceiveRaward(key, end, reward);
                       });
}

void EndlessTreasureItem::ClaimBought() {
    EndlessTreasureServices* service = TreasureService();
    if (_locked || !service || !IsFirstOfList()) return;
    app::ui_links::PlayUISound(treasure_looks::kButtonSound);
    const EndlessTreasureRow* row = EndlessTreasureServices::Row(stepId);
    const app::GiftData* gift = TreasureGift(row ? row->Reward : 0);
    auto* store = app::GetService<monetisation::InAppPurchaseServices>();
    if (!gift || !store) return;
    // Read before the store opens, because the purchase may finish after the chain has changed or
    // the widget has gone.
    const app::DateTime end = service->GetEndDateTime();
    const int reward = service->GetRewardID(listKey);
    const int key = listKey;
    const engine::Ref<EndlessTreasureItem> self(this);
    store->BuyProduct(gift->CommodityID, [self, end, reward, key](const std::string&, const app::PurchaseDetail&) {
        // What was paid for is granted even when its screen has gone meanwhile.
        if (self) return self->Claim(end, reward);
        // Without a widget there is nothing to animate, so the service grants the reward directly.
        if (EndlessTreasureServices* paid = TreasureService()) paid->ReceiveRaward(key, end, reward);
    });
}

// A span of zero or less starts no timer and does not run `action`. Any earlier countdown is
// stopped first, and `lockEnds` is emptied with it.
void EndlessTreasureItem::CountDown(app::TimeSpan timeSpan, std::function<void()> action) {
    if (timeSpan.ticks <= 0) return;
    StopCountdown();
    // Whole seconds rounded up: the countdown ends once the moment has come, never a part of a second before it,
    // which would show "00:00" on a step that stays locked and lock it over again.
    const auto seconds = static_cast<float>(std::ceil(timeSpan.TotalSeconds()));
    _TimeId = app::TimeMgr::GetInstance()->SetCountdown(
        seconds, _BtnTime, app::CountdownEnum::UpperLimitDay,
        [action = std::move(action)](int) {
            if (action) action();
        });
}

// An id of 0 means that no timer runs, so repeated calls do no harm. `lockEnds` has to go as well:
// `Update` would otherwise still open the old step on a widget that has been returned or reused.
void EndlessTreasureItem::StopCountdown() {
    if (_TimeId != 0) app::TimeMgr::GetInstance()->ClearTimer(_TimeId);
    _TimeId = 0;
    lockEnds = nullptr;
}

void EndlessTreasureItem::Update() {
    // The countdown runs in whole seconds, so a lock with 59.2 s left would end after 60; this
    // check opens it up to 0.8 s sooner.
    if (lockEnds && GetTimeRemaining(_OpeningTime).ticks == 0) std::exchange(lockEnds, nullptr)();
}

// Opens the step if its moment has come. If not, the lock stays and `action` runs instead, so the
// caller can set up the time lock; `action` is not a callback for success.
void EndlessTreasureItem::Unlock(std::function<void()> action) {
    if (GetTimeRemaining(_OpeningTime).ticks == 0) {
        StopCountdown();
        _locked = false;
        if (_Lock) _Lock->Play(kUnlockState);
        app::ui_links::TrackAdShowButton(AdvertTag());
        return;
    }
    if (action) action();
}

// Called on destruction, so no sequence kept here acts on a widget that is gone. The flying
// entries of a claim have sequences of their own, which are not kept and run on.
void EndlessTreasureItem::KillSequences() {
    for (auto* sequence : {&moveSequence, &scaleSequence, &claimSequence}) {
        if (*sequence) (*sequence)->Kill();
        sequence->reset();
    }
}

void EndlessTreasureItem::MoveAnimation(engine::Vec3 pos, std::function<void()> action) {
    // Stops the earlier move, so two moves do not pull at the position at once.
    if (moveSequence) moveSequence->Kill();
    moveSequence = app::SequenceAnimation::New();
    moveSequence->Append(app::ToolsAnimation::ToolDOLocalMove(GetNode(), pos, kStepSeconds));
    if (action) moveSequence->AppendCallback(std::move(action));
}

void EndlessTreasureItem::RemoveAnimation(std::function<void()> action) {
    // Shares `scaleSequence` with `EnterAnimation`, so a widget cannot shrink and grow at the same
    // time.
    if (scaleSequence) scaleSequence->Kill();
    scaleSequence = app::SequenceAnimation::New();
    scaleSequence->Append(app::ToolsAnimation::DOLocalScale(GetNode(), engine::Vec3(0), kStepSeconds));
    if (action) scaleSequence->AppendCallback(std::move(action));
}

void EndlessTreasureItem::EnterAnimation(std::function<void()> action) {
    // Locked for the time it grows, so an early tap claims nothing; `Unlock` or a new `Show` lifts
    // this.
    _locked = true;
    if (scaleSequence) scaleSequence->Kill();
    scaleSequence = app::SequenceAnimation::New();
    scaleSequence->Append(app::ToolsAnimation::DOLocalScale(GetNode(), engine::Vec3(1), kStepSeconds));
    if (action) scaleSequence->AppendCallback(std::move(action));
}

void EndlessTreasureItem::ShowReward(int id) {
    // Returns what the widget showed before; without this, entries of the old step would pile up
    // beside the new ones.
    Hiding();
    const app::GiftData* gift = TreasureGift(id);
    if (!gift || !gift->Content) return;
    const auto pools = app::ObjectPoolMgr::GetInstance();
    if (gift->Content->Count() > kMostEntries) {
        _BoxGameObjects = pools->TakePrefab(treasure_looks::kRewardBox, _Parent, engine::Vec3(0));
        if (_BoxGameObjects)
            if (const auto box = _BoxGameObjects->GetComponent<EndlessTreasureRewardBox>()) box->Init(id);
        return;
    }
    for (const auto& [itemId, item] : *gift->Content) {
        const engine::Ref<engine::Node> entry = pools->TakePrefab(treasure_looks::kRewardItem, _Parent, engine::Vec3(0));
        if (!entry) continue;
        // `ReceiveRaward` takes entries from the same pool and gives them back faded to 0, so
        // alpha and scale are both set again here.
        TreasureAlpha(entry, 1);
        entry->SetLocalScale(engine::Vec3(_Scale));
        FillTreasureEntry(entry, item, false);
        _GameObjects.push_back(entry);
    }
}

void EndlessTreasureItem::Hiding() {
    // A widget goes back to the pool with no countdown left running, so that none turns it into its old step later.
    StopCountdown();
    const auto pools = app::ObjectPoolMgr::GetInstance();
    // Lists are emptied after the return, so a second call does not give the same node back twice.
    // Entries flying out of a claim are not touched: their own sequences return them.
    for (const auto& entry : _GameObjects) pools->SavePrefab(treasure_looks::kRewardItem, entry);
    _GameObjects.clear();
    if (_BoxGameObjects) pools->SavePrefab(treasure_looks::kRewardBox, _BoxGameObjects);
    _BoxGameObjects = nullptr;
}

// Plays the claim: input is blocked, the gift's entries pop up one after another, rise and fade,
// and a message with the list's key tells the screen to move on. Granting is done beforehand by
// the service.
void EndlessTreasureItem::ReceiveRaward(int id, int index) {
    app::OccludeUIForm::Show(kOccludeName);
    const app::GiftData* gift = TreasureGift(id);
    const auto pools = app::ObjectPoolMgr::GetInstance();
    std::vector<app::GiftItemType> entries;
    if (gift && gift->Content)
        for (const auto& [itemId, item] : *gift->Content) entries.push_back(item);
    const int count = static_cast<int>(entries.size());
    for (int a = 0; a < count; ++a) {
        // Two entries to a row, left then right, and a lone one in the middle. Three entries stand
        // at (-50, 100), (50, 100) and (-50, 50).
        const float x = count == 1 ? 0.0f : (a % 2 == 0 ? -kEntryX : kEntryX);
        const float y = kEntryTop - kEntryRowDrop * static_cast<float>(a / 2);
        const engine::Ref<engine::Node> entry =
            pools->TakePrefab(treasure_looks::kRewardItem, GetNode(), engine::Vec3(x, y, 0));
        if (!entry) continue;
        FillTreasureEntry(entry, entries[static_cast<std::size_t>(a)], true);
        _RawardGameObjects.push_back(entry);
        TreasureAlpha(entry, 1);
        entry->SetLocalScale(engine::Vec3(0));
        const float delay = kEntryGap * static_cast<float>(a);
        const engine::Ref<EndlessTreasureItem> self(this);
        const auto grow = app::SequenceAnimation::New();
        grow->AppendInterval(delay);
        grow->Append(app::ToolsAnimation::DOLocalScale(entry, engine::Vec3(_Scale), kEntryGrowSeconds));
        grow->Append(app::ToolsAnimation::DOCanvasGroupAlpha(entry, 0, kEntryFadeSeconds));
        grow->AppendCallback([self, entry] {
            // The entry goes back to its pool before `self` is checked, so it is returned even if
            // the widget has been destroyed.
            app::ObjectPoolMgr::GetInstance()->SavePrefab(treasure_looks::kRewardItem, entry);
            if (!self) return;
            std::erase(self->_RawardGameObjects, entry);
        });
        const auto rise = app::SequenceAnimation::New();
        // The rise starts once the entry is fully grown and takes 0.4 s of the 0.5 s fade, so it
        // is over before the entry returns to the pool and may be reused.
        rise->AppendInterval(delay + kEntryGrowSeconds);
        rise->Append(app::ToolsAnimation::ToolDOLocalMove(entry, engine::Vec3(x, y + kEntryRise, 0), kEntryRiseSeconds));
    }
    if (claimSequence) claimSequence->Kill();
    claimSequence = app::SequenceAnimation::New();
    // Three entries give 0.5 * 2 + 0.7 = 1.7 s. The lower bound of 0 makes an empty or unknown
    // gift wait 0.7 s instead of 0.2 s, and the message is still sent.
    claimSequence->AppendInterval(kEntryGap * static_cast<float>(std::max(count - 1, 0)) + kReceiveAfter);
    claimSequence->AppendCallback(
        [index] { app::MessageCenter::SendMessage(treasure_looks::kReceiveMessage, index); });
}

void EndlessTreasureItem::OnDestroy() {
    StopCountdown();
    KillSequences();
    BaseItem::OnDestroy();
}

// ---- the gift box ----

void EndlessTreasureRewardBox::Init(int reward) {
    // The handler keeps its own reference to the button and the reward's id, so it reads no member
    // of the box when tapped.
    const engine::Ref<engine::Node> button = _Btn;
    RigisterButtonObjectEvent(_Btn, app::HandleAs(this, "treasure box", [button, reward](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(treasure_looks::kButtonSound);
        // Opened before the position is worked out, because the button's place is converted into
        // the preview's own coordinates.
        const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
        if (!preview || !button) return;
        const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*button, *preview->GetNode());
        preview->Init(app::PreviewDirection::Up, reward, engine::Vec3(at, 0), app::PreviewUIForm::kCollectRewardItem,
                      app::PreviewUIForm::UnitEnum::Racing, true, kPreviewScale, 0, {});
    }));
}

// ---- the home icon ----

void EndlessTreasureEntrance::OnFirstFrame() {
    ReceiveMessage(EndlessTreasureServices::kChangeStateMessage, app::Listen(this, &EndlessTreasureEntrance::Init));
    ReceiveMessage(EndlessTreasureServices::kRedDotMessage, app::Listen(this, &EndlessTreasureEntrance::RedDotg));
    // Run once directly, so the icon is right from the start without waiting for a state message.
    Init();
}

void EndlessTreasureEntrance::Init() {
    const EndlessTreasureServices* service = TreasureService();
    // The icon is also hidden when `IsRemainingRewards` returns true, even though the event is
    // open.
    if (!service || !service->IsOpen() || service->IsRemainingRewards()) return app::SetShown(_Entrance, false);
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // `Init` runs again with each state message, so the earlier countdown is cleared first;
    // otherwise several would write to the same text.
    if (countdownId != 0) clock->ClearTimer(countdownId);
    countdownId = clock->SetCountdown(static_cast<float>(service->RemainingTime().Seconds()), _Timing,
                                      app::CountdownEnum::UpperLimitDay);
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &EndlessTreasureEntrance::OnEntrance));
    app::SetShown(_Entrance, true);
    RedDotg();
}

// Has a message of its own, so the dot can change without restarting the countdown. Without the
// service the dot is hidden.
void EndlessTreasureEntrance::RedDotg() {
    const EndlessTreasureServices* service = TreasureService();
    app::SetShown(_RedDotg, service && service->RedDotg());
}

void EndlessTreasureEntrance::OnEntrance() {
    app::ui_links::PlayUISound(treasure_looks::kButtonSound);
    if (EndlessTreasureServices* service = TreasureService()) service->ShowUIFrom("self");
}

}  // namespace meta::events
