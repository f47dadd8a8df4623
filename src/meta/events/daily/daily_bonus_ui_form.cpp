// The daily bonus's calendar, its boxes, and the row of rewards that flies to the counters.

#include <algorithm>

#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/store/save_database.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/events/daily/daily_bonus_services.h"
#include "meta/events/daily/daily_forms.h"

namespace meta::events {

ENGINE_COMPONENT(DailyBonusRewardItem);
ENGINE_COMPONENT(DailyBonusItem);
ENGINE_COMPONENT(DailyBonusUIForm);
ENGINE_COMPONENT(DailyBonusRewardAnimationUIForm);

namespace {

// Taking and returning use this same name, so an item goes back to the pool it came from.
constexpr const char* kCalendarRewardPool = "RewardItem";
/// "Day {0}" over each box.
constexpr int kDayText = 1303;

app::DateTime CalendarNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

/// A picture fitted into its slot, its proportions kept.
void CalendarPicture(const engine::Ref<engine::Image>& image, const std::string& path) {
    if (!image) return;
    image->sprite = app::ui_links::LoadSprite(path);
    const auto rect = image->GetNode()->GetComponent<engine::RectTransform>();
    if (!rect || !image->sprite) return;
    const engine::Vec2 native = image->sprite->Size();
    const engine::Vec2 box = rect->SizeDelta();
    // A side of zero would divide by zero or shrink the picture to nothing, so the slot keeps its
    // size then.
    if (native.x <= 0 || native.y <= 0 || box.x <= 0 || box.y <= 0) return;
    // The smaller ratio wins, so neither side overflows: a 200 by 100 picture in a 100 by 100 slot
    // gets min(0.5, 1) = 0.5 and becomes 100 by 50.
    const float fit = std::min(box.x / native.x, box.y / native.y);
    rect->SetSizeDelta({native.x * fit, native.y * fit});
}

/// Where an item of `kind` lands: lives on the life counter, coins on the coin counter, boosters on the booster
/// counter; null when that counter does not show.
engine::Ref<engine::Node> CalendarTargetOf(app::GameDataEnum kind, const engine::Ref<engine::Node>& coin,
                                           const engine::Ref<engine::Node>& life, const engine::Ref<engine::Node>& prop) {
    const int id = static_cast<int>(kind);
    if (kind == app::GameDataEnum::LIFE || kind == app::GameDataEnum::UNLIMITEDLIFE) return life;
    if (kind == app::GameDataEnum::CION) return coin;
    // The boosters are a range of enum values from BOMB to DICE, with LINE tested by itself, so a
    // kind added between the two ends counts as a booster too. Kinds outside these groups give
    // null as well, and callers need a way to go on without a target.
    const bool booster =
        (id >= static_cast<int>(app::GameDataEnum::BOMB) && id <= static_cast<int>(app::GameDataEnum::DICE)) ||
        kind == app::GameDataEnum::LINE;
    return booster ? prop : nullptr;
}

}  // namespace

// ---- a day's box ----

void DailyBonusItem::Init(int id) {
    // The form fills its boxes again on every Init, so the lists of the previous gift must go
    // first.
    pictures.clear();
    gameDataEnums.clear();
    const auto* gifts = DailyService<app::GiftConfigureData>();
    // Without the service or the gift the loop below is skipped, and the box ends up with all its
    // slots hidden.
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
    std::size_t slot = 0;
    if (gift && gift->Content)
        for (const auto& [itemId, item] : *gift->Content) {
            // Items beyond the last slot are just not drawn; the claim grants by gift id and does
            // not read these slots.
            if (slot >= _ItemImage.size()) break;
            // The slot is used up even when its node lacks the item component; that item is then
            // left out and the next one takes the next slot.
            const engine::Ref<engine::Node> node = _ItemImage[slot++];
            const auto view = node ? node->GetComponent<DailyBonusRewardItem>() : nullptr;
            if (!view) continue;
            node->SetActive(true);
            CalendarPicture(view->_ItemImg, item.Reward);
            app::Unit::ShopItemUnit(view->_Num, item.typeID, item.num);
            // A box filled again may still carry the tick that Hook switched on.
            app::SetShown(view->_Hook, false);
            // Kind and picture are pushed together, so the same index means the same item in both
            // lists; FlyTarget relies on this.
            gameDataEnums.push_back(static_cast<app::GameDataEnum>(item.typeID));
            pictures.push_back(view->_ItemImg);
        }
    // Slots that this gift leaves over stay empty rather than show another day's items.
    for (; slot < _ItemImage.size(); ++slot) app::SetShown(_ItemImage[slot], false);
}

void DailyBonusItem::SetShow(bool pd) {
    app::SetShown(_Candy, pd);
    if (_CandyAnimation) _CandyAnimation->Play(pd ? kWait : kOpen);
}

void DailyBonusItem::OpenAnimation(Opened fun) {
    const engine::Ref<DailyBonusItem> self = this;
    // The callback holds a handle to the box and tests it before reading the lists. They are
    // passed by reference, so a receiver that needs them later must copy them.
    CollectEffects::PlayEffect(*this, _CandyAnimation, kOpening, [self, fun = std::move(fun)] {
        if (!self || !fun) return;
        fun(self->pictures, self->gameDataEnums, engine::Ref<engine::Node>(self->GetNode()));
    });
}

void DailyBonusItem::Hook() {
    for (const engine::Ref<engine::Node>& node : _ItemImage)
        if (const auto view = node ? node->GetComponent<DailyBonusRewardItem>() : nullptr)
            app::SetShown(view->_Hook, true);
}

// ---- the calendar ----

engine::Ref<DailyBonusItem> DailyBonusUIForm::Day(int index) const {
    // The index counts from 0, while gift rows and labels count days from 1. An index out of
    // range, an empty entry or a node without the component gives null, which callers test for.
    if (index < 0 || index >= static_cast<int>(_DayLise.size()) || !_DayLise[index]) return nullptr;
    return _DayLise[index]->GetComponent<DailyBonusItem>();
}

void DailyBonusUIForm::Init() {
    // A form filled again within the claim delay would otherwise have two claims pending.
    ClearTimers();
    // One moment serves both the week test and the claim's SignInTime, so a midnight that passes
    // during the delay cannot set the two apart.
    _OpenUIFormTime = CalendarNow();
    app::DailyBonusData record;
    record.Wheel = 1;
    if (app::DataMgr::ContainsKey(app::DailyBonusData::DAILY_BOUNS)) {
        record = DailyBonusServices::Load();
        // The loop below indexes every day of the week, so a shorter saved list is padded with
        // unclaimed days.
        record.receive.resize(app::DailyBonusData::kDaysPerWeek, false);
        // A new week clears the boxes and turns to the next set of gifts, however many weeks have passed.
        if (!app::TimeMgr::InSameWeek(record.SignInTime, _OpenUIFormTime)) {
            std::fill(record.receive.begin(), record.receive.end(), false);
            // The turn happens in this copy alone: wheel 2 becomes 3, and 4 goes back to 1. It is
            // saved with the claim, so a form closed before that works out the same wheel next
            // time.
            record.Wheel = DailyBonusServices::NextWheel(record.Wheel);
        }
    }
    const std::string dayText = app::LanguageMgr::GetInstance().GetLanguageStr(kDayText);
    for (int i = 0; i < static_cast<int>(_DayLise.size()); ++i) {
        // On wheel 2 the first box, i = 0, reads the row "DailyBonus2Wheel1Day".
        if (const auto day = Day(i)) day->Init(DailyBonusServices::DayGift(record.Wheel, i + 1));
        if (const auto label = _DayLise[i] ? _DayLise[i]->Find("day/label") : nullptr)
            if (const auto text = label->GetComponent<engine::Text>())
                text->text = app::FormatText(dayText, std::to_string(i + 1));
    }
    for (int k = 0; k < app::DailyBonusData::kDaysPerWeek; ++k)
        if (const auto day = Day(k)) day->SetShow(!record.receive[k]);
    const engine::Ref<DailyBonusUIForm> self = this;
    // The record is captured by value, which carries the cleared boxes and the new wheel to the
    // claim without saving them first.
    claimTag = app::TimeMgr::GetInstance()->SetTimeout(kClaimDelay, [self, record] {
        if (!self) return;
        // The timer has fired, so its tag is forgotten and ClearTimers will not try to cancel it.
        self->claimTag = 0;
        self->ReceiveRaward(record);
    });
    Countdown();
}

void DailyBonusUIForm::Countdown() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // An older countdown would go on writing to the same text.
    if (countdownTag != 0) clock->ClearTimer(countdownTag);
    const app::DateTime now = CalendarNow();
    // The time left runs to the next midnight: at 21:30 it is 2.5 hours, or 9000 seconds.
    const float left = static_cast<float>((now.Date().AddDays(1) - now).TotalSeconds());
    countdownTag = clock->SetCountdown(left, _text, app::CountdownEnum::UpperLimitMinute);
}

void DailyBonusUIForm::ReceiveRaward(app::DailyBonusData dailyBonusData) {
    // Boxes go in order and not by weekday, so a missed day skips no gift. With the first two
    // claimed, the search stops at index 2 and d is 3.
    const auto first = std::find(dailyBonusData.receive.begin(), dailyBonusData.receive.end(), false);
    // With every box taken nothing is saved, granted or opened.
    if (first == dailyBonusData.receive.end()) return;
    const int d = static_cast<int>(first - dailyBonusData.receive.begin()) + 1;
    *first = true;
    // This stamp closes the calendar for the rest of the day, since IsOpen compares it with the
    // current time, and it also tells which week the ticks belong to.
    dailyBonusData.SignInTime = _OpenUIFormTime;
    const int gift = DailyBonusServices::DayGift(dailyBonusData.Wheel, d);
    {
        // The claim and its gift are written together: a kill between them neither loses the gift nor pays it twice.
        app::store::SaveDatabase::Transaction together(app::store::Database());
        DailyBonusServices::Save(dailyBonusData);
        if (const auto* gifts = DailyService<app::GiftConfigureData>()) gifts->ReceiveGift(gift, kGiftReason, false);
        together.Commit();
    }
    engine::Log::Info("每日签到 第{}天 礼包 {}", d, gift);
    const engine::Ref<DailyBonusUIForm> self = this;
    // The gift is already granted when this runs, so it only has to show it. The box's pictures
    // and kinds are not needed here, which lets the fallback below pass empty ones.
    auto opened = [self, gift](const std::vector<engine::Ref<engine::Image>>&, const std::vector<app::GameDataEnum>&,
                               engine::Ref<engine::Node>) {
        // The popup queue must move on by either route: after the reward screen through its
        // callback, or at once when that screen does not open.
        if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>("RewardUIForm"))
            reward->Init(gift, [] { app::ui_links::NextPopUp(); }, std::string(DailyBonusServices::kAdvertPlacement));
        else
            app::ui_links::NextPopUp();
        if (self) self->CloseUIForm(nullptr);
    };
    // Without a box to animate the ending is called directly, so the reward screen and the queue
    // do not depend on the box.
    if (const auto box = Day(d - 1))
        box->OpenAnimation(std::move(opened));
    else
        opened({}, {}, nullptr);
}

void DailyBonusUIForm::FlyTarget(const std::vector<engine::Ref<engine::Image>>& pictures,
                                 const std::vector<app::GameDataEnum>& kinds, engine::Ref<engine::Node> box,
                                 std::function<void()> done) {
    const engine::Ref<engine::Node> coin = app::RewardAnimationUIForm::FindGameObjectsWithTag("coin");
    const engine::Ref<engine::Node> life = app::RewardAnimationUIForm::FindGameObjectsWithTag("life");
    const engine::Ref<engine::Node> prop = app::RewardAnimationUIForm::FindGameObjectsWithTag("prop");
    const engine::Ref<engine::Node> self = GetNode();
    // The box is ticked, and the caller told, when the last copy has gone.
    auto left = std::make_shared<int>(0);
    // Every copy shares this counter through the pointer. With three copies it goes 3, 2, 1, 0,
    // and the last one to finish runs the ending.
    auto landed = [left, box, done = std::move(done)] {
        if (--*left > 0) return;
        if (const auto day = box ? box->GetComponent<DailyBonusItem>() : nullptr) day->Hook();
        if (done) done();
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const engine::Ref<engine::Image>& picture = pictures[i];
        if (!picture) continue;
        const engine::Ref<engine::Node> copy = engine::Instantiate(picture->GetNode(), self);
        if (!copy) continue;
        ++*left;
        // The copy is a child of the form, so both ends of the flight are worked out in the form's
        // coordinates.
        const engine::Vec2 from = app::CoordinateTransformation::CalPositionAt(*picture->GetNode(), *self);
        copy->SetLocalPosition({from.x, from.y, 0});
        const app::GameDataEnum kind = i < kinds.size() ? kinds[i] : app::GameDataEnum::NORMAL;
        const engine::Ref<engine::Node> target = CalendarTargetOf(kind, coin, life, prop);
        const engine::Vec2 to = target ? app::CoordinateTransformation::CalPositionAt(*target, *self)
                                       : engine::Vec2{from.x, from.y + kFlyRise};
        const auto sequence = app::SequenceAnimation::New();
        sequence->Append(app::ToolsAnimation::DOLocalScale(copy, engine::Vec3(1.2f), kFlyGrowSeconds));
        // The wait grows with the index, so the copies leave one after another: picture 0 sets off
        // after 0.3 seconds of growing, picture 2 after 0.3 + 2 * 0.15 = 0.6.
        sequence->AppendInterval(kFlyGap * static_cast<float>(i));
        sequence->Append(app::ToolsAnimation::ToolDOLocalMove(copy, {to.x, to.y, 0}, kFlySeconds));
        sequence->AppendCallback([copy, kind, landed] {
            if (copy) copy->Destroy();
            app::GameData::GetInstance()->UpdatMessage(kind);
            landed();
        });
    }
    if (*left == 0) {
        // With nothing to fly, a count of one stands in for a copy, so the box is still ticked and
        // the caller still told.
        ++*left;
        landed();
    }
}

void DailyBonusUIForm::Display() {
    BaseUIForm::Display();
}

void DailyBonusUIForm::ClearTimers() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (claimTag != 0) clock->ClearTimer(claimTag);
    if (countdownTag != 0) clock->ClearTimer(countdownTag);
    // Zero means that no timer is running, so a second call does nothing.
    claimTag = countdownTag = 0;
}

void DailyBonusUIForm::OnDestroy() {
    // A form destroyed before its claim fires takes the claim with it: nothing has been saved, and
    // the box stays unclaimed.
    ClearTimers();
    BaseUIForm::OnDestroy();
}

// ---- the row of rewards that flies home ----

void DailyBonusRewardAnimationUIForm::Init(const std::vector<app::GiftItemType>& giftItemTypeLise,
                                           std::function<void()> action) {
    _CoinObj = app::RewardAnimationUIForm::FindGameObjectsWithTag("coin");
    _LifeObj = app::RewardAnimationUIForm::FindGameObjectsWithTag("life");
    _PropObj = app::RewardAnimationUIForm::FindGameObjectsWithTag("prop");
    const int n = static_cast<int>(giftItemTypeLise.size());
    const engine::Ref<app::ObjectPoolMgr> pool = app::ObjectPoolMgr::GetInstance();
    for (int i = 0; i < n; ++i) {
        const app::GiftItemType& item = giftItemTypeLise[i];
        // The row is laid from right to left: three items stand at x = 150, 50 and -50.
        const float x = static_cast<float>(n * kItemSpacing / 2 - i * kItemSpacing);
        const engine::Ref<engine::Node> shown = pool->TakePrefab(kCalendarRewardPool, _BG, {x, 0, 0});
        if (!shown) continue;
        if (const auto view = shown->GetComponent<app::ItemDistinguishUnlimitedData>())
            view->Init(item, app::ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
        const auto kind = static_cast<app::GameDataEnum>(item.typeID);
        if (const engine::Ref<engine::Node> target = CalendarTargetOf(kind, _CoinObj, _LifeObj, _PropObj))
            Animation(shown, kind, target);
        else {
            // An item without a counter shrinks to half its size where it stands, then goes back
            // to the pool.
            const auto sequence = app::SequenceAnimation::New();
            sequence->Append(app::ToolsAnimation::DOLocalScale(shown, {0.5f, 0.5f, 1}, 0.5f));
            sequence->AppendCallback([shown, kind] {
                app::GameData::GetInstance()->UpdatMessage(kind);
                if (shown) app::ObjectPoolMgr::GetInstance()->SavePrefab(kCalendarRewardPool, shown);
            });
        }
    }
    const engine::Ref<DailyBonusRewardAnimationUIForm> self = this;
    // The two seconds match the steps of Animation, 0.5 + 1 + 0.2 + 0.2 + 0.1, so a change to
    // those durations concerns kCloseAfter too. The action runs even when the form is already
    // gone.
    app::TimeMgr::GetInstance()->SetTimeout(kCloseAfter, [self, action = std::move(action)] {
        if (self) self->CloseUIForm(nullptr);
        if (action) action();
    });
}

// Queues one item's whole trip as a single sequence: grow, wait, fly, return to the pool, then a
// short pulse of the counter. The callbacks hold the button, the item and the kind instead of the
// form, so they do not reach into a form that has closed.
void DailyBonusRewardAnimationUIForm::Animation(engine::Ref<engine::Node> item, app::GameDataEnum kind,
                                                engine::Ref<engine::Node> target) {
    // The item hangs under _BG, so the counter's place is converted into that node's coordinates.
    const engine::Vec2 at = _BG ? app::CoordinateTransformation::CalPositionAt(*target, *_BG) : engine::Vec2{};
    // Read before any pulse begins, so the last step restores the resting size. Read during
    // another item's pulse, it would leave the counter enlarged.
    const engine::Vec3 formerScale = target->LocalScale();
    const engine::Ref<engine::Node> button = _Btn;
    const auto sequence = app::SequenceAnimation::New();
    sequence->Append(app::ToolsAnimation::DOLocalScale(item, {1.2f, 1.2f, 1.2f}, 0.5f));
    sequence->AppendInterval(1);
    sequence->AppendCallback([button] { app::SetShown(button, false); });
    sequence->Append(app::ToolsAnimation::ToolDOLocalMove(item, {at.x, at.y, 0}, 0.2f));
    // The item is handed back on arrival, before the pulse, because the remaining steps concern
    // the counter alone.
    sequence->AppendCallback([item] {
        if (item) app::ObjectPoolMgr::GetInstance()->SavePrefab(kCalendarRewardPool, item);
    });
    sequence->Append(app::ToolsAnimation::DOLocalScale(
        target, {formerScale.x + 0.2f, formerScale.y + 0.2f, formerScale.z}, 0.2f));
    sequence->Append(app::ToolsAnimation::DOLocalScale(target, formerScale, 0.1f));
    sequence->AppendCallback([kind] { app::GameData::GetInstance()->UpdatMessage(kind); });
}

}  // namespace meta::events
