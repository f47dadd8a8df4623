/*
 * Lets a table number through only when it is above 0. Complaints about the others are remembered
 * in the world's shared state, so a new world reports them afresh.
 */
#include "app/core/tables/table_values.h"

#include <set>
#include <string>
#include <tuple>

#include "app/core/tables/excel_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace app::tables {
namespace {

/// What this world has said already.
struct Reported {
    std::set<std::tuple<std::string, std::string, std::string>> said;
};

}  // namespace

std::optional<int> PositiveValue(const TableName& sheet, std::string_view row, std::string_view column, int value,
                                 std::string_view without) {
    if (value > 0) return value;
    auto key = std::make_tuple(sheet.File(), std::string(row), std::string(column));
    // The key leaves out the value: after 0 is reported, a later -5 in the same cell stays silent.
    if (engine::World::Shared<Reported>().said.insert(key).second)
        engine::Log::Error("{}{}: the row \"{}\" has {} {}, which must be above 0; {}", ExcelMgr::kLogTag,
                           std::get<0>(key), row, column, value, without);
    return std::nullopt;
}

}  // namespace app::tables
