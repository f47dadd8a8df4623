#include "tools/check/level_check.h"

#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "tools/level/sketch.h"

namespace tools {

engine::List<std::string> CheckLevels() {
    engine::List<std::string> faults;
    for (const std::string& file : engine::Content::Files("levels", ".yaml")) {
        try {
            for (const auto& level : ReadSketch(engine::Content::Read(file).value(), file).subLevels) {
                for (const core::EliminateTargetData& goal : level.targets) {
                    if (engine::Templates::Exists(core::EliminateConstant::TargetPath(goal.targetType, false)))
                        continue;
                    faults.push_back(fmt::format("{}: the goal {} has no icon", file, NameOf(goal.targetType)));
                }
            }
        } catch (const engine::ContentError& error) {
            faults.push_back(error.what());
        }
    }
    return faults;
}

}  // namespace tools
