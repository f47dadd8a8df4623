/*
 * Passes group requests for the competitions to the SDK and brings each reply back to the caller's
 * action. Joining and saving first look up the current user and answer with nothing if there is
 * none, while a query goes out regardless. Reply and delay callbacks are bound to the service's
 * owner object, and they capture what they need by value, not the service itself.
 */
#include "meta/online/group_services.h"

#include <memory>
#include <utility>

#include "app/core/boot/service_catalogue.h"
#include "engine/animation/tween.h"
#include "engine/host/log.h"
#include "meta/online/server_service.h"
#include "sdk/ossilune_sdk.h"

namespace meta::online {

APP_SERVICE(GroupServices);

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;

}  // namespace

GroupServices::GroupServices() : currentUser([] { return ServerService::GetUserInfo(); }) {}

// A tick is 100 ns, so 10,000 make a millisecond. Division truncates toward zero and the remainder
// keeps the sign of the dividend, which is why each side of 1970 has its own test: 15,000 ticks
// give 1 rest 5,000 and round to 2, while -15,000 give -1 rest -5,000 and round to -2.
std::int64_t GroupServices::ToMilliseconds(app::DateTime dateTime) {
    const std::int64_t ticks = dateTime.Ticks() - app::DateTime::kTicksAtUnixEpoch;
    const std::int64_t whole = ticks / kTicksPerMillisecond;
    const std::int64_t rest = ticks % kTicksPerMillisecond;
    // Halves go away from zero, on both sides of 1970.
    if (rest >= kTicksPerMillisecond / 2) return whole + 1;
    if (rest <= -kTicksPerMillisecond / 2) return whole - 1;
    return whole;
}

void GroupServices::DelayTime(float delay, std::function<void()> action) {
    engine::Tweens::Delay(delay).OnComplete(owner.Bind([delay, action = std::move(action)] {
        engine::Log::Info("{}秒后调用", delay);
        if (action) action();
    }));
}

void GroupServices::GroupJoin(app::DateTime startTime, app::DateTime endTime, const std::string& data, int category,
                              GroupInfoAction action, int level, float Delay) {
    sdk::JoinGroupParams params;
    params.startTime = ToMilliseconds(startTime);
    params.endTime = ToMilliseconds(endTime);
    const std::optional<UserInfo> user = currentUser();
    if (!user) {
        // The competitions wait for an answer: without a user they hear at once that there is none.
        if (action) action(std::nullopt);
        return;
    }
    params.userId = user->Userid;
    params.data = data;
    params.category = category;
    params.level = level;
    // Shared with the delay, which only raises the flag; the reply alone calls the action.
    const auto late = std::make_shared<bool>(false);
    // The flag is on the heap because either callback may outlast the other, and both outlast this
    // call. A negative Delay starts no timer, so the flag stays false and any reply passes
    // through.
    if (Delay >= 0) DelayTime(Delay, [late] { *late = true; });
    sdk::OssiluneSdk::GroupJoin(params, owner.Bind([late, action = std::move(action)](std::optional<sdk::Res_GroupInfo> reply) {
        if (!action) return;
        // With a Delay of 5, a reply after 7 seconds is replaced by an empty group with code 100,
        // even if the join succeeded or the reply was missing. The timer itself reports nothing,
        // so the caller hears only when the request ends.
        if (*late) {
            sdk::Res_GroupInfo timedOut;
            timedOut.code = kLateReplyCode;
            action(timedOut);
            return;
        }
        action(std::move(reply));
    }));
}

void GroupServices::GroupQuery(const std::string& groupId, int category, GroupInfoAction action) {
    sdk::OssiluneSdk::GroupQuery(groupId, category,
                                 owner.Bind([action = std::move(action)](std::optional<sdk::Res_GroupInfo> reply) {
                                     if (action) action(std::move(reply));
                                 }));
}

void GroupServices::GroupSaveData(const std::string& groupId, const std::string& data, int category,
                                  SaveDataAction action) {
    const std::optional<UserInfo> user = currentUser();
    if (!user) {
        if (action) action(std::nullopt);
        return;
    }
    sdk::OssiluneSdk::GroupSaveData(
        user->Userid, groupId, data, category,
        owner.Bind([action = std::move(action)](std::optional<sdk::Res_GroupSaveData> reply) {
            if (action) action(std::move(reply));
        }));
}

}  // namespace meta::online
