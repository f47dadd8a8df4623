#pragma once

#include <functional>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::events {

/// The turntable's day, saved under "Turntable_Activity". A day runs from 06:00 to the next 06:00.
struct TurntableActivityData {
    /// The stamp of the last daily reset: always a day at 06:00:00.
    app::DateTime updateDateTime;
    /// Advert spins taken since the reset.
    int ADNum = 0;
    /// From when the next advert spin may be taken; the zero date after a reset.
    app::DateTime ADTime;
    /// The free spin of the day taken (0 or 1).
    int FreeNum = 0;
    /// Spins since the last box, 0 to 5.
    int BoxNum = 0;
    /// Boxes paid since the reset.
    int BoxReward = 0;
    /// 1 once the wheel has popped up by itself; it never does again.
    int popUp = 0;

    void Fields(auto& field) {
        field("updateDateTime", updateDateTime);
        field("ADNum", ADNum);
        field("ADTime", ADTime);
        field("FreeNum", FreeNum);
        field("BoxNum", BoxNum);
        field("BoxReward", BoxReward);
        field("popUp", popUp);
    }
};

/// The daily lucky wheel: one free spin and four advert spins a day, the advert spins two minutes apart; every fifth
/// spin fills the bar and pays a box. The first spin of each bar lands on sector 5, the others by the sectors' weights.
class TurntableActivityServices : public app::Service {
public:
    using Action = std::function<void()>;

    static constexpr std::string_view TURNTABLE_ACTIVITY = "Turntable_Activity";
    static constexpr std::string_view TURNTABLE_ACTIVITY_UPDATE = "Turntable_Activity_Update";
    static constexpr std::string_view TURNTABLE_ACTIVITY_FREENUM = "Turntable_Activity_FreeNum";
    static constexpr std::string_view kGiftReason = "TurntableActivityServices";
    static constexpr std::string_view kDoublePlacement = "spindouble";
    static constexpr std::string_view kBoxSkin = "violet";
    static constexpr std::string_view kStartRow = "TurntableActivityStart";
    static constexpr std::string_view kVictoryPopupRow = "TurntableVictoryPopup";
    static constexpr int kResetHour = 6;
    static constexpr int kSectors = 8;
    static constexpr int kFirstSpinSector = 5;
    static constexpr int kAdSpins = 4;
    static constexpr int kSpinsPerBox = 5;
    static constexpr int kCoinSteps = 10;
    static constexpr int kAdCoolDownSeconds = 120;

    void Init() override;
    /// The daily reset when one is due, and the timers of the next reset and of the advert cool-down.
    void UpdateDateTime();
    /// Seconds until the next daily reset; 0 when it is due.
    float GetNextFreeSpin() const;
    void ResetActivity(app::DateTime dataTime);

    int GetADNum() const { return data.ADNum; }
    int GetFreeNum() const { return data.FreeNum; }
    int GetBoxNum() const { return data.BoxNum; }
    int GetBoxReward() const { return data.BoxReward; }
    app::DateTime GetADTime() const { return data.ADTime; }
    const TurntableActivityData& Data() const { return data; }

    void AddFreeNum();
    void AddADNum();
    void AddBoxNum();
    /// The next advert spin waits until `dateTime`; the spin counts are announced again when it comes.
    void SetADTime(app::DateTime dateTime);

    /// The sector of the spin that has just counted itself in the bar: 1 to 8.
    int GetRandomID() const;
    /// Grants the sector's gift.
    void ReceiveGift(int rewardId) const;
    /// The sector's reward screen with its advert double; when it closes, the box of a full bar.
    void ReceiveAnimation(int rewardId, Action action);
    /// After a spin's reward: a full bar runs `action`, then pays and shows its box; otherwise only `action`.
    void StartBox(Action action);

    bool IsPopUp() const { return data.popUp == 0; }
    void PopUp();
    /// The player has reached the turntable's opening level.
    bool GetEntrance() const;

    // Kept for the coin spin and the win-count popup, which the game does not use.
    int GetCoinPrice() const;
    void AddVictoryNum() { ++_VictoryNum; }
    void CleanVictoryNum() { _VictoryNum = 0; }
    bool IsVictoryNum() const;
    int VictoryNum() const { return _VictoryNum; }

    /// The most recent 06:00 at or before `now`: the start of the turntable's day.
    static app::DateTime DayStart(app::DateTime now);
    /// A sector's gift id from the table; 0 without a row.
    static int SectorGift(int sector);
    static int BoxGift(int box);

private:
    void Victory(const app::Payload& payload);
    /// The daily reset that the timer brings, which then arms the next one.
    void ResetDue();
    void ArmResetTimer();
    void ArmCoolDownTimer();
    /// Pays the box of a full bar: the count, the stamp and the gift in one save.
    int PayBox();
    void Save() const;
    void Announce() const;
    void WireHooks();

    TurntableActivityData data;
    int _VictoryNum = 0;
    int resetTag = 0;
    int coolDownTag = 0;
    app::Subscriptions subscriptions;
};

}  // namespace meta::events
