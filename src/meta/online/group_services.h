#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"
#include "engine/scene/ref.h"
#include "meta/online/user_info.h"
#include "sdk/replies.h"

namespace meta::online {

/// The groups that the backend forms for the solo competitions: join one for a period, read its members, store the
/// player's own data in it. It keeps nothing; the competitions keep the group id and the members. Every operation
/// returns at once and reports to its action on the main thread; a missing reply comes as nothing.
class GroupServices : public app::Service {
public:
    /// What a join that answered after its time-out reports, whatever the server said.
    static constexpr int kLateReplyCode = 100;

    using GroupInfoAction = std::function<void(std::optional<sdk::Res_GroupInfo>)>;
    using SaveDataAction = std::function<void(std::optional<sdk::Res_GroupSaveData>)>;

    GroupServices();

    /// Asks for a group of the category for the period, with the player's data and level. With `Delay` at 0 or more,
    /// a reply that comes later than that many seconds reports code 100; a negative `Delay` waits as long as the
    /// request takes. Without a current user nothing is sent and the action hears nothing at once.
    void GroupJoin(app::DateTime startTime, app::DateTime endTime, const std::string& data, int category,
                   GroupInfoAction action, int level, float Delay);
    void GroupQuery(const std::string& groupId, int category, GroupInfoAction action);
    /// Without a current user nothing is sent and the action hears nothing at once.
    void GroupSaveData(const std::string& groupId, const std::string& data, int category, SaveDataAction action);
    /// Runs `action` after `delay` seconds of game time.
    void DelayTime(float delay, std::function<void()> action);

    /// Milliseconds from 1970-01-01 00:00 in the date's own clock, rounded to the nearest.
    static std::int64_t ToMilliseconds(app::DateTime dateTime);

    /// The account's current user unless a test stands in for it.
    std::function<std::optional<UserInfo>()> currentUser;

private:
    /// Owns the callbacks of requests and delays, so that none runs once the service is gone.
    engine::Object owner;
};

}  // namespace meta::online
