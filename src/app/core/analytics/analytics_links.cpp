#include "app/core/analytics/analytics_links.h"

#include <array>

#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_shop.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app::analytics {
namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;

/// Runs a tick on an interval of real time until the world ends.
class AnalyticsInterval : public engine::Component {
public:
    void Begin(int seconds, std::function<void()> onTick) {
        tick = std::move(onTick);
        Start(Run(static_cast<float>(seconds)));
    }

private:
    engine::Routine Run(float seconds) {
        for (;;) {
            co_await engine::RealSeconds(seconds);
            tick();
        }
    }

    std::function<void()> tick;
};
ENGINE_COMPONENT(AnalyticsInterval);

}  // namespace

std::string_view ItemName(ItemKind kind) {
    static constexpr std::array<std::string_view, 19> kNames{
        "NORMAL", "CION", "LIFE", "STAR", "UNLIMITEDLIFE", "BOMB", "CUBE", "PLANES", "UNLIMITEDBOMB", "UNLIMITEDCUBE",
        "UNLIMITEDPLANES", "HAMMER", "HORIZ", "VERT", "DICE", "AddSteps", "LINE", "REMOVEADS", "COLLECT_DOUBLE"};
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<InventoryChange> ReadInventoryChange(const Payload& payload) {
    if (const auto* change = std::any_cast<InventoryChange>(&payload)) return *change;
    return std::nullopt;
}

DateTime LocalNow() {
    return DateTime::FromUnixMilliseconds(engine::Time::UnixMilliseconds(), DateTime::Kind::Local);
}

std::int64_t TimeStamp() {
    return (LocalNow().Ticks() - DateTime::kTicksAtUnixEpoch) / kTicksPerMillisecond;
}

int SecondsSinceStart() {
    return static_cast<int>(engine::Time::RealNow());
}

void StartInterval(int seconds, std::function<void()> tick) {
    // One interval at a time: starting it again, as the soft restart does, replaces the one that runs.
    if (const engine::Ref<engine::Node> running = engine::Node::FindInScene("_AnalyticsInterval")) running->Destroy();
    engine::Node::Create("_AnalyticsInterval")->AddComponent<AnalyticsInterval>()->Begin(seconds, std::move(tick));
}

int ItemCount(ItemKind) {
    return 0;
}

int HighestLevel() {
    return 1;
}

std::vector<AdjustRow> AdjustSheet() {
    std::vector<AdjustRow> rows;
    for (const tables::TrackEventData::Adjust* row : ExcelMgr::GetInstance().GetList<tables::TrackEventData::Adjust>())
        rows.push_back({row->adjustID, row->eventName, row->nickName, row->note, row->conditionType, row->condition,
                        row->trackFrequency});
    return rows;
}

}  // namespace app::analytics
