#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_events.h"

namespace meta::events {

enum class EndlessTreasureItemDataEnum { None = 0, Open = 1 };

/// The kinds of step of a chain.
enum class EndlessTreasureStepType { Free = 1, Advert = 2, Bought = 3 };

/// A step of a chain: a row of the step table.
struct EndlessTreasureData {
    int id = 0;
    void Fields(auto& field) { field("id", id); }
};

/// The running chain as saved: for each list key, the steps not yet claimed, the first one next.
struct EndlessTreasureItemData {
    std::map<int, std::vector<EndlessTreasureData>> dic;
    app::DateTime startDataTime;
    app::DateTime endDataTime;
    app::DateTime popUpTime;
    int ADNum = 0;
    EndlessTreasureItemDataEnum endlessTreasureItemDataEnum = EndlessTreasureItemDataEnum::None;

    void Fields(auto& field) {
        field("dic", dic);
        field("startDataTime", startDataTime);
        field("endDataTime", endDataTime);
        field("popUpTime", popUpTime);
        field("ADNum", ADNum);
        field("endlessTreasureItemDataEnum", endlessTreasureItemDataEnum);
    }
};

using EndlessTreasureRow = app::tables::EndlessTreasure::Sheet1;

/// The endless treasure: in the configured windows of each week a chain of reward steps, claimed strictly in order:
/// free steps with a tap, advert steps after a number of adverts, bought steps through the store. The chain ends with
/// its window; only then can another start.
class EndlessTreasureServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Mystery_Endless_Treasure_Services_Data";
    static constexpr std::string_view kLineKey = "Mystery_Endless_Treasure_Services_Line";
    static constexpr std::string_view kChangeStateMessage = "Message_Endless_Treasure_Change_State";
    static constexpr std::string_view kRedDotMessage = "Message_Endless_Treasure_Change_RedDotg";
    static constexpr std::string_view kGiftReason = "EndlessTreasureServices";
    static constexpr std::string_view kShowEvent = "bountytreasure_show";
    static constexpr std::string_view kGetEvent = "bountytreasure_get";
    static constexpr std::string_view kStartRow = "EndlessTreasureStart";
    static constexpr std::string_view kWindowStartRow = "EndlessTreasureAStart";
    static constexpr std::string_view kWindowEndRow = "EndlessTreasureAEnd";
    static constexpr std::string_view kPlacement = "bountytreasure";
    static constexpr int kLineA = 1;
    static constexpr int kLineB = 2;
    static constexpr int kNoLine = -1;
    static constexpr int kFirstWindow = 1;
    static constexpr int kLastWindow = 2;

    void Init() override;
    /// The week reference of `time`: the last second of the Sunday before the week that holds it.
    static app::DateTime MondayBeforeDawn(app::DateTime time);
    app::TimeSpan RemainingTime() const;
    void Filling(int line, int activityOpeningId);
    bool IsOpen() const;
    bool IsOpenActivity() const;
    bool OpenActivity();
    void ShowUIFrom(const std::string& show_method);
    void HideUIFrom();
    bool RedDotg() const;
    /// True when no list of the chain holds a step: nothing is left to claim.
    bool IsRemainingRewards() const;
    /// The chain's own list under the key (an empty one when there is none), which the screens watch shrink.
    std::vector<EndlessTreasureData>& GetEndlessTreasureDataList(int index);
    int GetRewardID(int index) const;
    app::DateTime GetEndDateTime() const { return _EndlessTreasureItemData.endDataTime; }
    void AddAD();
    int GetAD() const { return _EndlessTreasureItemData.ADNum; }
    int ReceiveRaward(int index, app::DateTime dateTime, int reward);
    /// Every row of the line (1 "A", 2 "B") whose list is `activityOpeningId`, in table order.
    static std::vector<EndlessTreasureData> GetTotalRewar(int line, int activityOpeningId);
    int GetLine() const { return _Line; }
    bool IsPopUp() const;
    void SetPopUpTime(app::DateTime dateTime);

    /// Whether window i of line A holds `now`; both ends count.
    static bool WindowOpen(int window, app::DateTime now);
    static const EndlessTreasureRow* Row(int id);
    const EndlessTreasureItemData& Record() const { return _EndlessTreasureItemData; }
    bool IsScreenOpen() const { return _OpenUIForm; }
    const std::string& ShowMethod() const { return _show_method; }

private:
    void ArmEndTimer();
    void EndTimerFired();
    void Save() const;
    void WireHooks();

    EndlessTreasureItemData _EndlessTreasureItemData;
    int _Line = kNoLine;
    std::function<void()> _Action;
    bool _OpenUIForm = false;
    std::string _show_method;
    int endTimer = 0;
    /// Handed out for a list key that the chain lacks.
    std::vector<EndlessTreasureData> noSteps;
};

}  // namespace meta::events
