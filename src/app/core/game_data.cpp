/*
 * Changes, reads and announces the player's goods, with the save store as the one record.
 * `AddData` finds the route for a kind through the two tables or a branch of its own; the chosen
 * helper checks the change before it saves, so a refusal leaves the store as it was. The kind's
 * own message is sent on request, the general change message for whatever was applied.
 * `UnlimitedProps` works on the same saved ends and sets timers for the three boosters. Both
 * classes measure periods against `InventoryNow`.
 */
#include "app/core/game_data.h"

#include <limits>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "app/core/manager_node.h"
#include "app/core/message_center.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

ENGINE_COMPONENT(GameData);
APP_SERVICE(UnlimitedProps);

namespace {

// Null means that the kind is not a count; callers then try the periods and the special kinds.
const StoredKind* CountedOf(GameDataEnum kind) {
    for (const StoredKind& counted : kCountedKinds)
        if (counted.kind == kind) return &counted;
    return nullptr;
}

const StoredKind* TimedOf(GameDataEnum kind) {
    for (const StoredKind& timed : kTimedKinds)
        if (timed.kind == kind) return &timed;
    return nullptr;
}

/// The sum, unless it leaves the range of a count.
std::optional<int> CountAfter(int old, int num) {
    // Added in 64 bits, so 2,147,483,647 + 1 is refused instead of wrapping. 3 - 5 is refused too,
    // not cut to 0.
    const std::int64_t sum = std::int64_t{old} + num;
    if (sum < 0 || sum > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(sum);
}

/// The end moved on by `seconds`, but no further than the calendar's last moment: an end past it would read back as
/// no end at all, the period lost.
DateTime MovedEnd(DateTime end, int seconds) {
    // The room left is compared with the step before anything is added. A negative step passes the
    // test and moves the end back.
    const std::int64_t room = DateTime::kMaxTicks - end.Ticks();
    const TimeSpan added = TimeSpan::FromSeconds(seconds);
    return added.ticks > room ? DateTime(DateTime::kMaxTicks, end.GetKind()) : end + added;
}

/// A period runs on from its end while it lasts, and from now once it has ended.
DateTime ExtendedEnd(DateTime end, int seconds) {
    const DateTime now = InventoryNow();
    // With ten minutes left, a grant of 1800 seconds ends 40 minutes from now; if the period ended
    // yesterday, 30 minutes from now. A period not saved before reads as the first calendar date
    // and so starts from now.
    return MovedEnd(end > now ? end : now, seconds);
}

/// While the highest level is within the first levels that every player plays in a row, lives are not counted. Without
/// the row (logged once), they are.
bool WithinMandatoryLevels() {
    const auto* mandatory = ExcelMgr::GetInstance().Require<tables::Common::Sheet1>("MandatoryGame");
    // The last mandatory level is included: with `Consume` at 10, lives are uncounted up to level
    // 10 and counted from 11.
    return mandatory && mandatory->Consume >= LevelFlow().CurrentMaxLevel();
}

}  // namespace

// Dates compare by ticks alone, without regard to kind. An end worked out from a UTC clock would
// therefore be off by the zone's offset.
DateTime InventoryNow() {
    return TimeMgr::GetInstance()->GetDateTime();
}

// Covers the counted boosters; their unlimited periods are kinds of their own and answer false.
bool GameDataChangedData::IsFrontProp() const {
    return _enum == GameDataEnum::BOMB || _enum == GameDataEnum::CUBE || _enum == GameDataEnum::PLANES;
}

bool GameDataChangedData::IsLevelProp() const {
    return _enum == GameDataEnum::HAMMER || _enum == GameDataEnum::HORIZ || _enum == GameDataEnum::VERT ||
           _enum == GameDataEnum::DICE;
}

engine::Ref<GameData> GameData::GetInstance() {
    return &ManagerSingleton<GameData>("_GameData");
}

// `old` is filled in for counts and lives and stays 0 otherwise. A kind that no branch knows, such
// as `STAR`, saves nothing but still counts as applied, so its change is announced.
bool GameData::AddData(GameDataEnum Teyp, int num, std::string_view change_reason, bool sendMessage) {
    int old = 0;
    bool applied = true;
    if (const StoredKind* counted = CountedOf(Teyp)) applied = AddCount(*counted, num, sendMessage, old);
    else if (const StoredKind* timed = TimedOf(Teyp)) applied = AddPeriod(*timed, num, sendMessage);
    else if (Teyp == GameDataEnum::LIFE) {
        // Returns before the general message, so an ignored life change is not announced either.
        if (WithinMandatoryLevels()) return true;
        applied = AddLife(num, sendMessage, old);
    } else if (Teyp == GameDataEnum::UNLIMITEDLIFE) applied = AddUnlimitedLife(num, sendMessage);
    else if (Teyp == GameDataEnum::REMOVEADS) applied = AddRemoveAds(sendMessage);
    if (!applied) return false;
    // Sent whatever `sendMessage` says, and with the amount asked, even when the cap on lives
    // swallowed part of it.
    if (num != 0)
        MessageCenter::SendMessage(kChangedMessage, GameDataChangedData{Teyp, num, std::string(change_reason), old});
    return true;
}

bool GameData::AddCount(const StoredKind& kind, int num, bool sendMessage, int& old) {
    old = DataMgr::GetObjectData<int>(kind.key, 0);
    const std::optional<int> count = CountAfter(old, num);
    if (!count) return false;
    // Comes after the range check, so a purchase the player cannot afford is not reported as
    // spending. The message carries the negative amount.
    if (kind.kind == GameDataEnum::CION && num < 0) MessageCenter::SendMessage(kCoinConsumptionMessage, num);
    DataMgr::SaveObjectData(kind.key, *count);
    if (sendMessage) MessageCenter::SendMessage(kind.message, *count);
    return true;
}

bool GameData::AddLife(int num, bool sendMessage, int& old) {
    // The whole record is read and written back, which keeps the refill start and the unlimited
    // end that share the key.
    LifeData life = DataMgr::GetObjectData<LifeData>(kLifeKey, LifeData{});
    old = life.num;
    const std::optional<int> count = CountAfter(old, num);
    if (!count) return false;
    // The cap follows the range check: with a maximum of 5, 4 lives and 3 more make 7 and are
    // saved as 5.
    life.num = std::min(*count, LevelFlow().MaxLife());
    DataMgr::SaveObjectData(kLifeKey, life);
    if (sendMessage) MessageCenter::SendMessage(kLifeMessage, num);
    return true;
}

// `num` is in seconds. The message carries no value, so a listener has to read the new end from
// the record.
bool GameData::AddUnlimitedLife(int num, bool sendMessage) {
    if (num < 0) return false;
    LifeData life = DataMgr::GetObjectData<LifeData>(kLifeKey, LifeData{});
    life.UnlimitedTime = ExtendedEnd(life.UnlimitedTime, num);
    DataMgr::SaveObjectData(kLifeKey, life);
    if (sendMessage) MessageCenter::SendMessage(kLifeUnlimitedMessage);
    return true;
}

// Saves the new end but sets no timer; timers belong to `UnlimitedProps`.
bool GameData::AddPeriod(const StoredKind& kind, int num, bool sendMessage) {
    if (num < 0) return false;
    const DateTime end = ExtendedEnd(DataMgr::GetObjectData<DateTime>(kind.key, DateTime{}), num);
    DataMgr::SaveObjectData(kind.key, end);
    if (sendMessage && kind.message) MessageCenter::SendMessage(kind.message, end);
    return true;
}

// The amount plays no part. The false for a second purchase also keeps `AddData` from announcing
// it.
bool GameData::AddRemoveAds(bool sendMessage) {
    if (DataMgr::GetObjectData<bool>(kRemoveAdsKey, false)) return false;
    DataMgr::SaveObjectData(kRemoveAdsKey, true);
    if (sendMessage) MessageCenter::SendMessage(kRemoveAdsMessage, true);
    return true;
}

int GameData::GetData(GameDataEnum Teyp) const {
    if (const StoredKind* counted = CountedOf(Teyp)) return DataMgr::GetObjectData<int>(counted->key, 0);
    // Unlimited lives have no row in `kTimedKinds`, so they do not get here and answer 0.
    if (const StoredKind* timed = TimedOf(Teyp)) return UnlimitedProps::GetTimeLeft(timed->key);
    if (Teyp == GameDataEnum::REMOVEADS) return DataMgr::GetObjectData<bool>(kRemoveAdsKey, false) ? 1 : 0;
    return 0;
}

void GameData::UpdatMessage(GameDataEnum Teyp) const {
    if (const StoredKind* counted = CountedOf(Teyp)) {
        MessageCenter::SendMessage(counted->message, DataMgr::GetObjectData<int>(counted->key, 0));
    } else if (const StoredKind* timed = TimedOf(Teyp)) {
        if (timed->message)
            MessageCenter::SendMessage(timed->message, DataMgr::GetObjectData<DateTime>(timed->key, DateTime{}));
    } else if (Teyp == GameDataEnum::LIFE) {
        MessageCenter::SendMessage(kLifeMessage, GetData<LifeData>(GameDataEnum::LIFE).num);
    } else if (Teyp == GameDataEnum::UNLIMITEDLIFE) {
        MessageCenter::SendMessage(kLifeUnlimitedMessage);
    } else if (Teyp == GameDataEnum::REMOVEADS) {
        MessageCenter::SendMessage(kRemoveAdsMessage, true);
    }
}

// The order is a contract: entry i uses the save key of `kTimedKinds[i]`, and its end method sends
// `kEndMessages[i]`. Reordering one table alone would tie a timer to another booster's period.
const UnlimitedProps::Booster UnlimitedProps::kBoosters[3] = {
    {&UnlimitedProps::_Unlimited1, &UnlimitedProps::_Unlimited1Tag, &UnlimitedProps::EndUnlimited1},
    {&UnlimitedProps::_Unlimited2, &UnlimitedProps::_Unlimited2Tag, &UnlimitedProps::EndUnlimited2},
    {&UnlimitedProps::_Unlimited3, &UnlimitedProps::_Unlimited3Tag, &UnlimitedProps::EndUnlimited3},
};

void UnlimitedProps::Init() {
    for (std::size_t index = 0; index < std::size(kBoosters); ++index) {
        const Booster& booster = kBoosters[index];
        this->*booster.end = DataMgr::GetObjectData<DateTime>(kTimedKinds[index].key, DateTime{});
        // A period that has already ended gets no timer and no end message. Its tag stays 0, which
        // `AddUnlimitedProp` takes to mean that no timer was set.
        if (this->*booster.end > InventoryNow()) SetEndTimer(booster, this->*booster.end);
    }
}

// Expects an end that lies ahead, which both callers check first. The callback holds a bare
// `this`, so the service must outlive the timer.
void UnlimitedProps::SetEndTimer(const Booster& booster, DateTime end) {
    const double left = (end - InventoryNow()).TotalSeconds();
    this->*booster.tag = TimeMgr::GetInstance()->SetTimeout(static_cast<float>(left), [this, onEnd = booster.onEnd] {
        (this->*onEnd)();
    });
}

// Reads the store, not the fields filled by `Init`, so it also sees periods bought since. Part
// seconds are dropped: with 0.9 seconds left it answers 0 although the period still runs.
int UnlimitedProps::GetTimeLeft(std::string_view str) {
    const DateTime end = DataMgr::GetObjectData<DateTime>(str, DateTime{});
    const DateTime now = InventoryNow();
    if (end <= now) return 0;
    // A period that ends beyond an int's seconds, as years of grants add up to, is as long as an int can say.
    return static_cast<int>(std::min<std::int64_t>((end - now).Seconds(), std::numeric_limits<int>::max()));
}

// The three end methods send the date held in the field, under the same message names as the bomb,
// cube and plane counts. A listener thus gets a date from here and an int from `AddCount`.
void UnlimitedProps::EndUnlimited1() {
    MessageCenter::SendMessage(kEndMessages[0], _Unlimited1);
}

void UnlimitedProps::EndUnlimited2() {
    MessageCenter::SendMessage(kEndMessages[1], _Unlimited2);
}

void UnlimitedProps::EndUnlimited3() {
    MessageCenter::SendMessage(kEndMessages[2], _Unlimited3);
}

void UnlimitedProps::AddUnlimitedProp(std::string_view str, int time) {
    // Uses `MovedEnd`, not `ExtendedEnd`: 60 seconds added to an end an hour past leave it 59
    // minutes past.
    const DateTime end = MovedEnd(DataMgr::GetObjectData<DateTime>(str, DateTime{}), time);
    DataMgr::SaveObjectData(str, end);
    for (std::size_t index = 0; index < std::size(kBoosters); ++index) {
        const Booster& booster = kBoosters[index];
        // For other keys, and for a booster without a timer, saving the new end is the whole job.
        if (str != kTimedKinds[index].key || this->*booster.tag == 0) continue;
        // The old timer would go off at the old end, so it is cleared before another is set.
        TimeMgr::GetInstance()->ClearTimer(this->*booster.tag);
        if (end > InventoryNow()) {
            (this->*booster.onEnd)();
            SetEndTimer(booster, end);
        }
    }
}

}  // namespace app
