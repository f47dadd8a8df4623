#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"

namespace meta::levelflow {

/// One strategy of the launch reply, as the online service hands it over: this player's settings of timed events.
struct UserStrategy {
    /// Milliseconds that the strategy still runs.
    std::int64_t remainingTime = 0;
    std::int64_t createTime = 0;
    /// JSON objects, each {"_id": the event's handler, "content": what the event reads}.
    std::vector<std::string> strategyInfoList;
};

/// A strategy and the moment it ends.
struct UserStrategyDate {
    UserStrategy userStrategy;
    app::DateTime endDateTime;
};

/// Hands the server's per-player strategies to the events that registered for them, every time the player comes
/// back to the home screen; each event decides by the end time whether it is still open.
class StrategyInfoServices : public app::Service {
public:
    /// An event's handler: the entry's content as text (an object as its JSON), and the strategy's end.
    using Handler = std::function<void(const std::string& content, app::DateTime end)>;

    /// Registers the handler for an id, in place of an earlier one.
    void Add(std::string name, Handler handler);
    /// Every handler goes; the strategies stay.
    void Clear() { m_contentDic.clear(); }
    /// Replaces the strategies; each ends `remainingTime` after `dateTime`.
    void SetUserStrategies(const std::vector<UserStrategy>& userStrategies, app::DateTime dateTime);
    void SendUserStrategies();
    /// Each entry of the strategy goes to the handler of its id; an entry that is no object with a text id, or whose
    /// id nobody handles, is skipped.
    void Send(const UserStrategyDate& strategy);

    const std::vector<UserStrategyDate>& UserStrategies() const { return m_userStrategies; }

private:
    std::map<std::string, Handler, std::less<>> m_contentDic;
    std::vector<UserStrategyDate> m_userStrategies;
};

}  // namespace meta::levelflow
