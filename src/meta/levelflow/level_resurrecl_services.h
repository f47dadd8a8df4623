#pragma once

#include <string_view>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::levelflow {

/// The advert continues counted against their limits, saved under "Data_Level_Resurrecl".
struct LevelResurreclData {
    /// Advert continues allowed per day; `kNoDailyLimit` for none.
    int dailyLimit = 0;
    /// Advert continues allowed per attempt.
    int levelLimit = 0;
    /// Advert continues since the last daily reset.
    int dayNum = 0;
    /// Advert continues in the current attempt.
    int levelNum = 0;
    /// Kept in the record for the saves that have it; always 0.
    int level = 0;
    /// The last advert continue or daily reset; the minimum date before the first.
    app::DateTime dateTime;

    void Fields(auto& field) {
        field("dailyLimit", dailyLimit);
        field("levelLimit", levelLimit);
        field("dayNum", dayNum);
        field("levelNum", levelNum);
        field("level", level);
        field("dateTime", dateTime);
    }
};

/// How many advert continues a player may watch today: by whether they paid, then their country, then their level.
class LevelResurreclServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Data_Level_Resurrecl";
    static constexpr int kNoDailyLimit = -1;

    /// Load, set the limits, subscribe, and arm the daily reset.
    void Init() override;
    /// Recomputes both limits and saves.
    void Modify();
    /// Whether an advert continue is still allowed, today and in this attempt.
    bool IsAD() const;
    /// Counts one advert continue.
    void AddAD();

    const LevelResurreclData& Data() const { return m_LevelResurreclData; }

    LevelResurreclData m_LevelResurreclData;

private:
    void OnEnterGame(const app::Payload& payload);
    /// The reset at the midnight after the record's date, armed again after every reset.
    void ArmDailyReset();
    void DailyReset();
    void Save() const;

    app::Subscriptions subscriptions;
    int resetTag = 0;
};

}  // namespace meta::levelflow
