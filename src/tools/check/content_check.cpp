/*
 * Gathers the faults of templates, asset names, levels, tables and effects into one list while a
 * single world is alive. Each check adds its lines and lets the next one run, so one call tells as
 * much as possible.
 */
#include "tools/check/content_check.h"

#include "core/board/asset_names.h"
#include "engine/assets/templates.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "tools/check/effect_check.h"
#include "tools/check/level_check.h"
#include "tools/check/table_check.h"

namespace tools {

engine::List<std::string> CheckContent() {
    const engine::World world({.draws = false});
    engine::List<std::string> faults;
    for (const std::string& name : engine::Templates::Names()) {
        try {
            engine::Templates::Require(name);
        } catch (const engine::ContentError& error) {
            // A fault in a shared definition is told once, for the first template that meets it.
            const auto told = [&](const std::string& fault) { return fault.starts_with(error.what()); };
            // With the line "a.yaml: no key (in "x")" already listed, a second template that fails
            // with "a.yaml: no key" adds nothing.
            if (std::ranges::none_of(faults, told)) faults.push_back(fmt::format("{} (in \"{}\")", error.what(), name));
        }
    }
    for (const std::string_view name : core::EliminateConstant::EveryAssetName()) {
        if (!engine::Templates::Exists(name))
            faults.push_back(fmt::format("the core asks for \"{}\", which is missing", name));
    }
    faults.Append(CheckLevels(LanguageFiles()));
    faults.Append(CheckTables());
    if (faults.empty()) faults.Append(CheckEffects());  // Only sound templates can be shown.
    return faults;
}

}  // namespace tools
