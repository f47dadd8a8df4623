#include "meta/events/daily/turntable_activity_services.h"

#include <algorithm>
#include <any>
#include <string>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_events.h"
#include "app/core/time_mgr.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/base/random.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/levelflow/level_messages.h"

namespace meta::events {

APP_SERVICE(TurntableActivityServices);

namespace {

using WheelRow = app::tables::Turntable::Sheet1;

app::DateTime WheelNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

const WheelRow* WheelTableRow(std::string_view pattern, int n) {
    std::string key(pattern);
    key.replace(key.find("{0}"), 3, std::to_string(n));
    return app::ExcelMgr::GetInstance().Get<WheelRow>(key);
}

int WheelCommon(std::string_view id) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(id);
    return row ? row->Consume : 0;
}

float WheelSecondsUntil(app::DateTime end) {
    return static_cast<float>(app::TimeMgr::GetSubSeconds(end, WheelNow()).TotalSeconds());
}

constexpr std::string_view kSectorRow = "TurntableReward{0}";
constexpr std::string_view kBoxRow = "BoxReward{0}";
constexpr std::string_view kCoinRow = "TurntableCoin{0}";

}  // namespace

void TurntableActivityServices::Init() {
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &TurntableActivityServices::Victory));
    data = app::DataMgr::GetObjectData<TurntableActivityData>(TURNTABLE_ACTIVITY);
    // A full bar whose box was not yet paid when the game closed (the reward screen of the fifth spin was still
    // open) is paid now, before a new day would clear the bar and lose it.
    if (data.BoxNum >= kSpinsPerBox) {
        const int gift = PayBox();
        engine::Log::Info("转盘 补发宝箱 {}", gift);
    }
    WireHooks();
    UpdateDateTime();
}

app::DateTime TurntableActivityServices::DayStart(app::DateTime now) {
    const app::DateTime today = now.Date() + app::TimeSpan::FromSeconds(kResetHour * 3600);
    return today <= now ? today : today.AddDays(-1);
}

float TurntableActivityServices::GetNextFreeSpin() const {
    const app::DateTime next = data.updateDateTime.Date().AddDays(1) + app::TimeSpan::FromSeconds(kResetHour * 3600);
    return std::max(WheelSecondsUntil(next), 0.0f);
}

void TurntableActivityServices::UpdateDateTime() {
    // The stamp is the start of the day that is running now, so a start before 06:00 belongs to the day before and
    // the next reset comes at this morning's 06:00.
    if (GetNextFreeSpin() <= 0) ResetActivity(DayStart(WheelNow()));
    ArmResetTimer();
    ArmCoolDownTimer();
}

void TurntableActivityServices::ArmResetTimer() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (resetTag != 0) clock->ClearTimer(resetTag);
    resetTag = clock->SetTimeout(GetNextFreeSpin(), [this] { ResetDue(); });
}

void TurntableActivityServices::ResetDue() {
    resetTag = 0;
    // A box earned by the fifth spin whose screen is still open when the morning comes is paid before the bar empties.
    if (data.BoxNum >= kSpinsPerBox) {
        const int gift = PayBox();
        engine::Log::Info("转盘 补发宝箱 {}", gift);
    }
    ResetActivity(DayStart(WheelNow()));
    app::MessageCenter::SendMessage(TURNTABLE_ACTIVITY_UPDATE);
    ArmResetTimer();
}

void TurntableActivityServices::ArmCoolDownTimer() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (coolDownTag != 0) clock->ClearTimer(coolDownTag);
    coolDownTag = 0;
    const float left = WheelSecondsUntil(data.ADTime);
    if (left > 0) coolDownTag = clock->SetTimeout(left, [this] {
        coolDownTag = 0;
        Announce();
    });
}

void TurntableActivityServices::ResetActivity(app::DateTime dataTime) {
    data.updateDateTime = dataTime;
    data.ADNum = 0;
    data.FreeNum = 0;
    data.BoxNum = 0;
    data.BoxReward = 0;
    data.ADTime = app::DateTime();
    Save();
}

void TurntableActivityServices::AddFreeNum() {
    ++data.FreeNum;
    Save();
    Announce();
}

void TurntableActivityServices::AddADNum() {
    ++data.ADNum;
    Save();
    Announce();
}

void TurntableActivityServices::AddBoxNum() {
    ++data.BoxNum;
    Save();
}

void TurntableActivityServices::SetADTime(app::DateTime dateTime) {
    data.ADTime = dateTime;
    Save();
    Announce();
    ArmCoolDownTimer();
}

int TurntableActivityServices::GetRandomID() const {
    if (data.BoxNum < 2) return kFirstSpinSector;
    int weights[kSectors] = {};
    int total = 0;
    for (int sector = 1; sector <= kSectors; ++sector) {
        const WheelRow* row = WheelTableRow(kSectorRow, sector);
        weights[sector - 1] = row ? std::max(row->Consume, 0) : 0;
        total += weights[sector - 1];
    }
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    int running = 0;
    for (int sector = 1; sector <= kSectors; ++sector) {
        running += weights[sector - 1];
        if (running >= r) return sector;
    }
    return kSectors;
}

int TurntableActivityServices::SectorGift(int sector) {
    const WheelRow* row = WheelTableRow(kSectorRow, sector);
    return row ? row->Reward : 0;
}

int TurntableActivityServices::BoxGift(int box) {
    const WheelRow* row = WheelTableRow(kBoxRow, box);
    return row ? row->Reward : 0;
}

void TurntableActivityServices::ReceiveGift(int rewardId) const {
    if (const auto* gifts = app::GetService<app::GiftConfigureData>())
        gifts->ReceiveGift(SectorGift(rewardId), kGiftReason, false);
}

void TurntableActivityServices::ReceiveAnimation(int rewardId, Action action) {
    // The reward screen calls back from inside its own closing, and the box opens on that same screen: so the box
    // waits for the next frame, when the screen has closed.
    auto next = [this, action = std::move(action)] {
        engine::World::MainThread()->Post([this, action] { StartBox(action); });
    };
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>("RewardUIForm");
    if (!form) return next();
    form->Init(SectorGift(rewardId), std::move(next), std::string(kDoublePlacement));
}

void TurntableActivityServices::StartBox(Action action) {
    if (data.BoxNum < kSpinsPerBox) {
        if (action) action();
        return;
    }
    // The screen redraws its bar while it still shows the full bar, then the box is paid.
    if (action) action();
    const int gift = PayBox();
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>("RewardUIForm"))
        form->Lihe(gift, std::string(kBoxSkin), [] {});
}

int TurntableActivityServices::PayBox() {
    data.BoxNum = 0;
    ++data.BoxReward;
    const int gift = BoxGift(data.BoxReward);
    // The emptied bar and the gift are written together, so that a kill between them neither loses the box nor
    // pays it twice.
    app::store::SaveDatabase::Transaction together(app::store::Database());
    Save();
    if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(gift, kGiftReason, false);
    together.Commit();
    return gift;
}

void TurntableActivityServices::PopUp() {
    data.popUp = 1;
    Save();
}

bool TurntableActivityServices::GetEntrance() const {
    return app::LevelFlow().CurrentMaxLevel() >= WheelCommon(kStartRow);
}

int TurntableActivityServices::GetCoinPrice() const {
    if (data.FreeNum == 0) return 0;
    const WheelRow* row = WheelTableRow(kCoinRow, std::min(data.FreeNum, kCoinSteps));
    return row ? row->Consume : 0;
}

bool TurntableActivityServices::IsVictoryNum() const {
    return _VictoryNum > WheelCommon(kVictoryPopupRow) && data.FreeNum == 0;
}

void TurntableActivityServices::Victory(const app::Payload& payload) {
    const auto* won = std::any_cast<levelflow::EliminateData>(&payload);
    if (!won || !won->ClearanceNewLevel) return;
    if (app::LevelFlow().CurrentMaxLevel() >= WheelCommon(kStartRow)) ++_VictoryNum;
}

void TurntableActivityServices::Save() const {
    app::DataMgr::SaveObjectData(TURNTABLE_ACTIVITY, data);
}

void TurntableActivityServices::Announce() const {
    app::MessageCenter::SendMessage(TURNTABLE_ACTIVITY_FREENUM, data.FreeNum);
}

}  // namespace meta::events
