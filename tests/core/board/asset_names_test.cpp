#include <gmock/gmock.h>

#include "core/board/asset_names.h"
#include "engine/assets/templates.h"

namespace core {
namespace {

using testing::Contains;
using testing::IsEmpty;

TEST(AssetNames, EveryNameThatAPieceTypeGivesIsShipped) {
    const auto names = EliminateConstant::EveryAssetName();
    // One of each lookup, for a type that has several lives.
    for (const std::string_view name :
         {"e_ob5", "e_ob5fly", "ef_ob55", "eliminate/items/middle/12obstacles/target_obstacles"})
        EXPECT_THAT(names, Contains(name));

    std::vector<std::string_view> missing;
    for (const std::string_view name : names) {
        if (!engine::Templates::Exists(name)) missing.push_back(name);
    }
    EXPECT_THAT(missing, IsEmpty());
}

}  // namespace
}  // namespace core
