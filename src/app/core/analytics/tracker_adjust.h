#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/analytics/analytics_links.h"
#include "app/core/analytics/tracker.h"

namespace app {

/// One row of the attribution sheet, with its condition taken apart.
class AdjustEventInfo {
public:
    static constexpr int ConditionTypeNone = 0;
    static constexpr int ConditionTypeEqual = 1;
    static constexpr int ConditionTypeBetween = 2;
    /// The first detail equals the condition as text.
    static constexpr int ConditionTypeText = 3;

    explicit AdjustEventInfo(analytics::AdjustRow row);

    const std::string& AdjustID() const { return excelData.adjustID; }
    const std::string& EventName() const { return excelData.eventName; }
    int ConditionType() const { return excelData.conditionType; }
    int TrackFrequency() const { return excelData.trackFrequency; }
    const std::string& Note() const { return excelData.note; }
    /// Kinds 1 and 3: the condition text. Kind 2: lower bound, "1" for "[" or "0" for "(", upper bound, "0" for ")"
    /// or "1" for "]". Otherwise empty.
    const std::vector<std::string>& Condition() const { return condition; }

private:
    analytics::AdjustRow excelData;
    std::vector<std::string> condition;
};

/// Turns game events into the attribution agent's event tokens, as the attribution sheet chooses and conditions them.
class TrackerAdjust : public TrackerBase {
public:
    static constexpr std::string_view kAgentClass = "AttributionAgent";

    /// Reads the attribution sheet.
    void Initialize(const std::any& data) override;
    /// Prepares the rows, in sheet order.
    void Load(const std::vector<analytics::AdjustRow>& rows);
    using TrackerBase::TrackEvent;
    void TrackEvent(std::string_view eventName, const TrackDetails& details) override;
    /// Sends one row's token, when its frequency allows.
    void InternalTrackEvent(const AdjustEventInfo* eventInfo);

private:
    void TrackByValue(std::string_view eventName, const std::vector<AdjustEventInfo>* rows, const TrackDetails& details,
                      bool between);

    std::map<std::string, int, std::less<>> conditionTypeMap;
    std::map<std::string, AdjustEventInfo, std::less<>> _eventInfoMap0;
    std::map<std::string, std::vector<AdjustEventInfo>, std::less<>> _eventInfoMap1;
    std::map<std::string, std::vector<AdjustEventInfo>, std::less<>> _eventInfoMap2;
    std::map<std::string, AdjustEventInfo, std::less<>> _eventInfoMap3;
};

}  // namespace app
