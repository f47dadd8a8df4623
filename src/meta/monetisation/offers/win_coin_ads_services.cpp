#include "meta/monetisation/offers/win_coin_ads_services.h"

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/ui_mgr.h"
#include "engine/base/random.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/offers/free_advertising_services.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::monetisation {

APP_SERVICE(WinCoinADSServices);

namespace {

std::string WinCoinRewardRow(int row) {
    return fmt::format(fmt::runtime(WinCoinADSServices::kRewardRowFormat), row);
}

}  // namespace

void WinCoinADSServices::Init() {
    _WinCoinADSData = app::DataMgr::GetObjectData<WinCoinADSData>(kSaveKey);
    // A start on a later day begins the day's count afresh, as the midnight of a running game would have.
    if (app::TimeMgr::IsNextDay(offers::Now(), _WinCoinADSData.dateTime)) ResetDay();
    WireHooks();
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_midnightTag != 0) clock->ClearTimer(_midnightTag);
    _midnightTag = clock->SetTimeout(offers::SecondsUntil(FreeAdvertisingServices::MidnightAfter(offers::Now())), [this] {
        _midnightTag = 0;
        ResetDay();
        Init();
    });
}

void WinCoinADSServices::WireHooks() {
    levelflow::NeighbourHooks::ResultScreenHooks& results = levelflow::Neighbours().results;
    results.winCoinAdsIsShow = [this] { return IsShow(); };
    results.winCoinAdsRewardsId = [this] { return RewardsID(); };
    results.winCoinAdsEarnRewards = [this](int giftId, std::function<void()> then) {
        EarnRewards(giftId, std::move(then));
    };
}

void WinCoinADSServices::ResetDay() {
    _WinCoinADSData.num = 0;
    _WinCoinADSData.dateTime = offers::Now();
    Save();
}

bool WinCoinADSServices::IsShow() const {
    return offers::HighestLevel() >= offers::CommonConsume(kStartRow) &&
           offers::CommonConsume(kDayLimitRow) >= _WinCoinADSData.num;
}

int WinCoinADSServices::RewardsID() const {
    int total = 0;
    for (int row = 1; row <= kRewardRows; ++row) total += offers::CommonConsume(WinCoinRewardRow(row));
    const int draw = total > 0 ? engine::Random::Range(0, total) : 0;
    // A draw of 0 also falls to the first row, which so wins one value more than its weight, and the last one less.
    int sum = 0;
    for (int row = 1; row <= kRewardRows; ++row) {
        sum += offers::CommonConsume(WinCoinRewardRow(row));
        if (sum >= draw) return offers::CommonReward(WinCoinRewardRow(row));
    }
    return 0;
}

void WinCoinADSServices::EarnRewards(int reward, std::function<void()> action) {
    if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(reward, kChangeReason, false);
    AddNum();
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>())
        form->Init(reward, std::move(action), std::string(offers::kNoAdvert));
}

void WinCoinADSServices::AddNum() {
    ++_WinCoinADSData.num;
    Save();
}

void WinCoinADSServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _WinCoinADSData);
}

}  // namespace meta::monetisation
