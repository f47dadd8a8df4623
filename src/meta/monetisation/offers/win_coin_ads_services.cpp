/*
 * Offers an extra gift against a saved daily count, reached by the result screen through hooks.
 * The screen asks IsShow whether to offer, takes a gift id from RewardsID and passes one back to
 * EarnRewards, which grants it, counts it and opens the reward screen. Init loads the record and
 * sets a timer for midnight, whose callback resets the count and runs Init again.
 */
#include "meta/monetisation/offers/win_coin_ads_services.h"

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/tables/weighted_draw.h"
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
    // Init can run more than once, so a timer still pending is cleared to leave a single midnight
    // reset.
    if (_midnightTag != 0) clock->ClearTimer(_midnightTag);
    _midnightTag = clock->SetTimeout(offers::SecondsUntil(FreeAdvertisingServices::MidnightAfter(offers::Now())), [this] {
        _midnightTag = 0;
        ResetDay();
        // Arms the timer for the following midnight. ResetDay has saved by now, so the record that
        // Init loads again already holds the new count and date.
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
    std::array<int, kRewardRows> weights{};
    for (int row = 0; row < kRewardRows; ++row)
        weights[static_cast<std::size_t>(row)] = offers::CommonConsume(WinCoinRewardRow(row + 1));
    // The table's rows count from 1 and the array from 0. With weights 20, 30 and 50 the total is
    // 100; a draw of 50 is reached by the running sum 20 + 30, which picks index 1 and so the gift
    // of WinCoinADSReward2.
    const int total = app::tables::TotalWeight(weights);
    // With no weight at all there is no range to draw from; the 0 used instead picks no row, and
    // the method returns gift id 0.
    const int draw = total > 0 ? engine::Random::Range(0, total) : 0;
    const std::optional<int> row = RowForDraw(weights, draw);
    return row ? offers::CommonReward(WinCoinRewardRow(*row + 1)) : 0;
}

std::optional<int> WinCoinADSServices::RowForDraw(const std::array<int, 3>& weights, int draw) {
    return app::tables::PickWeighted(weights, draw);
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
