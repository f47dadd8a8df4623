#include "meta/levelflow/strategy_info_services.h"

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/json_record.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"

namespace meta::levelflow {

APP_SERVICE(StrategyInfoServices);
APP_SERVICE_OPERATION(StrategyInfoServices, Clear);

namespace {

constexpr std::int64_t kTicksPerMillisecond = app::TimeSpan::kTicksPerSecond / 1000;

/// The end of a strategy: a remaining time that the server got wrong (below zero, or past the calendar's end) is
/// held to what a date can be.
app::DateTime StrategyEnd(app::DateTime stored, std::int64_t remainingMilliseconds) {
    const std::int64_t room = (app::DateTime::kMaxTicks - stored.Ticks()) / kTicksPerMillisecond;
    const std::int64_t clamped = std::clamp<std::int64_t>(remainingMilliseconds, 0, room);
    if (clamped != remainingMilliseconds) engine::Log::Warning("用户策略的剩余时间无效：{}", remainingMilliseconds);
    return stored + app::TimeSpan{clamped * kTicksPerMillisecond};
}

/// What a handler is given for an entry's content: a text as it stands, anything else as its JSON.
std::string ContentText(const app::json::Json& content) {
    if (content.is_string()) return content.get<std::string>();
    if (content.is_null()) return {};
    return content.dump();
}

}  // namespace

void StrategyInfoServices::Add(std::string name, Handler handler) {
    m_contentDic[std::move(name)] = std::move(handler);
}

void StrategyInfoServices::SetUserStrategies(const std::vector<UserStrategy>& userStrategies, app::DateTime dateTime) {
    m_userStrategies.clear();
    for (const UserStrategy& strategy : userStrategies)
        m_userStrategies.push_back({strategy, StrategyEnd(dateTime, strategy.remainingTime)});
}

void StrategyInfoServices::SendUserStrategies() {
    // A handler may store new strategies; this round sends the ones stored when it began.
    const std::vector<UserStrategyDate> strategies = m_userStrategies;
    for (const UserStrategyDate& strategy : strategies) Send(strategy);
}

void StrategyInfoServices::Send(const UserStrategyDate& strategy) {
    for (const std::string& text : strategy.userStrategy.strategyInfoList) {
        const app::json::Json entry = engine::ParseBoundedJson<app::json::Json>(text);
        const auto id = entry.is_object() ? entry.find("_id") : entry.end();
        if (!entry.is_object() || id == entry.end() || !id->is_string()) {
            engine::Log::Warning("用户策略条目无法解析，已跳过：{}", text);
            continue;
        }
        const auto handler = m_contentDic.find(id->get<std::string>());
        if (handler == m_contentDic.end() || !handler->second) continue;
        const auto content = entry.find("content");
        // A handler may replace itself while it runs, so it is called from a copy.
        const Handler call = handler->second;
        call(content == entry.end() ? std::string() : ContentText(*content), strategy.endDateTime);
    }
}

}  // namespace meta::levelflow
