/*
 * Draws an entry by weight: sum the weights, draw a number below the sum, then walk the running
 * sums to the entry it lands on. The common-table draw gathers its rows first and uses the same
 * path.
 */
#include "app/core/tables/weighted_draw.h"

#include <fmt/format.h>

#include "app/core/tables/excel_mgr.h"
#include "engine/base/random.h"

namespace app::tables {

int TotalWeight(std::span<const int> weights) {
    long long total = 0;
    for (const int weight : weights)
        if (weight > 0) total += weight;
    // Summing in 64 bits and capping keeps huge weights from wrapping to a negative total, which
    // would read as no weight.
    return static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
}

std::optional<int> PickWeighted(std::span<const int> weights, int r) {
    long long running = 0;
    std::optional<int> last;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) continue;
        running += weights[i];
        last = static_cast<int>(i);
        // With weights {0, 3, 2}, r = 3 stops at index 1 and r = 4 at index 2.
        if (running >= r) return last;
    }
    return last;
}

std::optional<int> DrawWeighted(std::span<const int> weights) {
    const int total = TotalWeight(weights);
    if (total <= 0) return std::nullopt;
    const int r = engine::Random::Range(0, total);
    return PickWeighted(weights, r);
}

const Common::Sheet1* DrawCommonFamily(std::string_view pattern, int count) {
    std::vector<const Common::Sheet1*> rows;
    std::vector<int> weights;
    for (int n = 1; n <= count; ++n) {
        const auto* row = ExcelMgr::GetInstance().Require<Common::Sheet1>(fmt::format(fmt::runtime(pattern), n));
        if (!row) return nullptr;
        rows.push_back(row);
        weights.push_back(row->Consume);
    }
    const std::optional<int> picked = DrawWeighted(weights);
    // Rows and weights were pushed in pairs, so the picked index fits both.
    return picked ? rows[static_cast<std::size_t>(*picked)] : nullptr;
}

}  // namespace app::tables
