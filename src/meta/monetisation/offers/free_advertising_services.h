#pragma once

#include <string_view>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"

namespace meta::monetisation {

enum class FreeAdvertisingEnum { Normal = 0, Start = 1 };

/// The ladder as saved: whether it was ever offered, and the steps of the current day.
struct FreeAdvertisingData {
    FreeAdvertisingEnum freeAdvertisingEnum = FreeAdvertisingEnum::Normal;
    int RewardNum = 0;
    app::DateTime StratDateTime;
    void Fields(auto& field) {
        field("freeAdvertisingEnum", freeAdvertisingEnum);
        field("RewardNum", RewardNum);
        field("StratDateTime", StratDateTime);
    }
};

/// A daily ladder of five gifts for five rewarded videos, and a grand gift after the fifth. Offered once from the
/// opening level, active for good after that, and reset at every midnight.
class FreeAdvertisingServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Free_Advertising_Services_Date";
    static constexpr std::string_view kEntranceMessage = "Free_Advertising_Entrance";
    static constexpr std::string_view kStartRow = "FreeAdvertisingStart";
    static constexpr std::string_view kStepRowFormat = "FreeAdvertisingStartReward{}";
    static constexpr std::string_view kGrandGiftRow = "FreeAdvertisingStartRewardGift";
    static constexpr std::string_view kPlacement = "freerewards";
    static constexpr int kSteps = 5;

    void Init() override;
    /// A new day starts the ladder again; the midnight that ends the ladder's day starts the next.
    void TurnOn();
    /// The popup queue's test: never offered, and the opening level reached.
    bool IsTurnOn() const;
    void Open();
    FreeAdvertisingEnum GetFreeAdvertisingEnum() const { return _FreeAdvertisingData.freeAdvertisingEnum; }
    int GetRewardNum() const { return _FreeAdvertisingData.RewardNum; }
    app::DateTime GetStratDateTime() const { return _FreeAdvertisingData.StratDateTime; }
    void AddRewardNum();

    /// The gift of a step, from 1.
    static int StepGift(int step);
    /// The midnight that ends the day of `day`.
    static app::DateTime MidnightAfter(app::DateTime day);

private:
    void WireHooks();
    void Save() const;

    FreeAdvertisingData _FreeAdvertisingData;
    int _midnightTag = 0;
};

}  // namespace meta::monetisation
