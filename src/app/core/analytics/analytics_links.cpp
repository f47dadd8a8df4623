/*
 * Thin adapters that fetch plain values for the analytics from the time manager, the inventory,
 * the level flow and the loaded tables. Nothing is cached here, so each call asks the owning
 * service anew. TimeStamp is built on LocalNow and follows the game's clock, while
 * SecondsSinceStart reads the engine's real time.
 */
#include "app/core/analytics/analytics_links.h"

#include <array>

#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_shop.h"
#include "app/core/time_mgr.h"
#include "engine/scene/world.h"

namespace app::analytics {
namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;

}  // namespace

std::string_view ItemName(ItemKind kind) {
    // The order must follow the numeric values of GameDataEnum, since the kind itself is the
    // index.
    static constexpr std::array<std::string_view, 19> kNames{
        "NORMAL", "CION", "LIFE", "STAR", "UNLIMITEDLIFE", "BOMB", "CUBE", "PLANES", "UNLIMITEDBOMB", "UNLIMITEDCUBE",
        "UNLIMITEDPLANES", "HAMMER", "HORIZ", "VERT", "DICE", "AddSteps", "LINE", "REMOVEADS", "COLLECT_DOUBLE"};
    // A negative kind would wrap to a huge index, so the one upper bound turns away both ends with
    // an empty name.
    const auto index = static_cast<std::size_t>(kind);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<InventoryChange> ReadInventoryChange(const Payload& payload) {
    const auto* change = std::any_cast<GameDataChangedData>(&payload);
    if (!change) return std::nullopt;
    return InventoryChange{change->_enum, change->num, change->oldNum};
}

DateTime LocalNow() {
    return TimeMgr::GetInstance()->GetDateTime();
}

std::int64_t TimeStamp() {
    // Whole milliseconds only: 25,000 ticks past the epoch give 2.
    return (LocalNow().Ticks() - DateTime::kTicksAtUnixEpoch) / kTicksPerMillisecond;
}

int SecondsSinceStart() {
    return static_cast<int>(engine::Time::RealNow());
}

void StartInterval(int seconds, std::function<void()> tick) {
    TimeMgr::GetInstance()->SetInterval(static_cast<float>(seconds), [tick = std::move(tick)](int) { tick(); }, -1);
}

int ItemCount(ItemKind kind) {
    const engine::Ref<GameData> inventory = GameData::GetInstance();
    // Lives live in their own record, which the counts leave out.
    if (kind == ItemKind::LIFE) return inventory->GetData<LifeData>(GameDataEnum::LIFE).num;
    return inventory->GetData(kind);
}

int HighestLevel() {
    return LevelFlow().CurrentMaxLevel();
}

std::vector<AdjustRow> AdjustSheet() {
    std::vector<AdjustRow> rows;
    // The fields are filled by position, so their order here must stay that of AdjustRow.
    for (const tables::TrackEventData::Adjust* row : ExcelMgr::GetInstance().GetList<tables::TrackEventData::Adjust>())
        rows.push_back({row->adjustID, row->eventName, row->nickName, row->note, row->conditionType, row->condition,
                        row->trackFrequency});
    return rows;
}

}  // namespace app::analytics
