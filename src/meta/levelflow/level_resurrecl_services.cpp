/*
 * Decides whether a player may continue a play by watching an advert, and keeps limits and counts
 * in one saved record. The limits are worked out again at launch, after a purchase and on a level
 * entry, while the counts rise only through `AddAD`. `AddAD` checks no limit itself, so `IsAD` has
 * to be asked before it. A timer clears the counts at midnight and arms itself again.
 */
#include "meta/levelflow/level_resurrecl_services.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::levelflow {

APP_SERVICE(LevelResurreclServices);

namespace {

/// Countries where adverts earn little, so their players may continue for one as often as they like.
constexpr std::array<std::string_view, 13> kUnlimitedAdvertCountries{"EG", "MX", "PL", "SA", "RU", "TR", "ID",
                                                                     "ZA", "TH", "MY", "PH", "BR", "IN"};
/// Below these highest levels the daily allowance is small, then larger, then without limit.
constexpr int kFirstLevelBand = 55;
constexpr int kSecondLevelBand = 150;
constexpr int kFirstBandDailyLimit = 3;
constexpr int kSecondBandDailyLimit = 5;
constexpr int kPayerDailyLimit = 1;
/// One advert continue per attempt, whoever plays.
constexpr int kLevelLimit = 1;

bool IsUnlimitedAdvertCountry(std::string_view code) {
    std::string upper(code);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::ranges::find(kUnlimitedAdvertCountries, upper) != kUnlimitedAdvertCountries.end();
}

app::DateTime ResurreclNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

}  // namespace

void LevelResurreclServices::Init() {
    subscriptions.Clear();
    subscriptions.Add(kPurchaseMessage, app::Listen(this, &LevelResurreclServices::Modify));
    subscriptions.Add(kEnterGameMessage, app::Listen(this, &LevelResurreclServices::OnEnterGame));
    m_LevelResurreclData = app::DataMgr::GetObjectData<LevelResurreclData>(kSaveKey);
    Modify();
    ArmDailyReset();
}

void LevelResurreclServices::OnEnterGame(const app::Payload& payload) {
    // The pointer is tested, not the bool behind it: entering any level starts a new attempt, not
    // only entering the highest one.
    if (!std::any_cast<bool>(&payload)) return;
    Modify();
    m_LevelResurreclData.levelNum = 0;
    Save();
}

void LevelResurreclServices::Modify() {
    LevelResurreclData& data = m_LevelResurreclData;
    data.levelLimit = kLevelLimit;
    // Payment is tested first, so a payer in an unlimited country still gets one a day.
    if (Neighbours().PayAmount() > 0) {
        data.dailyLimit = kPayerDailyLimit;
    } else if (IsUnlimitedAdvertCountry(app::SdkUtils::GetGeo())) {
        data.dailyLimit = kNoDailyLimit;
    } else {
        AllLevelData* levels = app::GetService<AllLevelData>();
        // Without the level service the highest level counts as 0, in the smallest band. Level 54
        // allows 3 a day, 55 allows 5, and 150 has no limit.
        const int highest = levels ? levels->CurrentMaxLevel() : 0;
        if (highest < kFirstLevelBand)
            data.dailyLimit = kFirstBandDailyLimit;
        else if (highest < kSecondLevelBand)
            data.dailyLimit = kSecondBandDailyLimit;
        else
            data.dailyLimit = kNoDailyLimit;
    }
    Save();
}

bool LevelResurreclServices::IsAD() const {
    const LevelResurreclData& data = m_LevelResurreclData;
    engine::Log::Info("advert continues: {} today, {} in this attempt", data.dayNum, data.levelNum);
    // With a daily limit of 3, a `dayNum` of 2 passes and 3 is refused. `kNoDailyLimit` is -1,
    // which any count would reach, so it is singled out.
    if (data.dailyLimit != kNoDailyLimit && data.dayNum >= data.dailyLimit) return false;
    return data.levelNum < data.levelLimit;
}

void LevelResurreclServices::AddAD() {
    ++m_LevelResurreclData.dayNum;
    ++m_LevelResurreclData.levelNum;
    m_LevelResurreclData.dateTime = ResurreclNow();
    Save();
}

void LevelResurreclServices::ArmDailyReset() {
    app::TimeMgr& clock = *app::TimeMgr::GetInstance();
    clock.ClearTimer(resetTag);
    // Counted from the saved date, not from now: a record from an earlier day gives a midnight
    // already past, the delay is held at 0 and the reset is due at once.
    const app::DateTime midnight = m_LevelResurreclData.dateTime.Date().AddDays(1);
    const double seconds = std::max(0.0, (midnight - ResurreclNow()).TotalSeconds());
    resetTag = clock.SetTimeout(static_cast<float>(seconds), [this] { DailyReset(); });
}

void LevelResurreclServices::DailyReset() {
    m_LevelResurreclData.dayNum = 0;
    m_LevelResurreclData.levelNum = 0;
    // Has to be set before `ArmDailyReset`, which would otherwise find the same past midnight and
    // arm a delay of 0 again.
    m_LevelResurreclData.dateTime = ResurreclNow();
    Save();
    // Every midnight resets, not only the first after the launch: the game may run through several.
    ArmDailyReset();
}

void LevelResurreclServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, m_LevelResurreclData);
}

}  // namespace meta::levelflow
