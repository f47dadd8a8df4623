#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/analytics/tracker.h"
#include "app/core/json_record.h"

namespace app {

/// Event name to its parameters' names, in the order in which callers fill the details.
const std::map<std::string, std::vector<std::string>, std::less<>>& TallymarkEventTable();

/// Sends the events of its table to the publisher's data agent as one text of name=value pairs, and carries the
/// user-property calls of the analytics helpers.
class TrackerTallymark : public TrackerBase {
public:
    static constexpr std::string_view kAgentClass = "DataAgent";

    TrackerTallymark();

    void Initialize(const std::any&) override {}
    using TrackerBase::TrackEvent;
    void TrackEvent(std::string_view eventName, const TrackDetails& details) override;

    /// Property name to value, a text or a number.
    void TrackUserSet(const json::Json& userData);
    void TrackUserSetOnce(const json::Json& userData);
    void TrackUserAdd(const json::Json& userData);

private:
    void CallAgent(std::string_view method, const json::Json& userData);
    void ReportFailedCall(std::string_view what, std::string_view method);

    const std::map<std::string, std::vector<std::string>, std::less<>>& eventFieldsMap;
};

}  // namespace app
