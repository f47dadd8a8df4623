/*
 * Decides by name which effects finish on their own, shows them together over a small plain level
 * and steps the game long enough for each to end. An effect whose node is still active then is a
 * fault, and so is an error logged meanwhile. The log is redirected before the game is made, so
 * errors from showing the level count too.
 */
#include "tools/check/effect_check.h"

#include "core/controller/manager.h"
#include "core/presentation/particle.h"
#include "engine/assets/templates.h"
#include "tools/driver/game.h"
#include "tools/log_redirect.h"

namespace tools {
namespace {

/// The beginnings of the names of the effects that are given back by whoever took them.
constexpr std::string_view kHeldFamilies[] = {"ef_ex_shoot", "ef_ex_pop",       "ef_exfade", "ef_extwo",
                                              "ef_steprop",  "ef_mbottle_tail", "ef_crocket"};
// In frames: 300, or five seconds at 60 frames a second.
constexpr int kLongestFrames = 5 * 60;

}  // namespace

bool EndsByItself(const std::string& effectName) {
    const auto isOfFamily = [&](std::string_view family) { return effectName.starts_with(family); };
    // These two names are compared whole, not as prefixes: "ef_ex_hit2" would still count as
    // ending by itself.
    return effectName.starts_with("ef_") && effectName != "ef_ex" && effectName != "ef_ex_hit" &&
           std::ranges::none_of(kHeldFamilies, isOfFamily);
}

engine::List<std::string> CheckEffects() {
    engine::List<std::string> faults;
    // The level's own chatter is no concern of the check, but whatever goes wrong is.
    const LogRedirect keepFaults([&](engine::Log::Level severity, std::string_view line) {
        if (severity == engine::Log::Level::Error) faults.push_back(fmt::format("while the effects play: {}", line));
    });
    Game game;
    if (game.Show(LevelChoice::FromSketch("moves: 9\ngoals: {red: 5}\nboard: [rgrb, grbg]")) !=
            core::LoadingState::OK ||
        !game.Settle().settled) {
        faults.push_back("the effects cannot be tried: a plain level does not show");
        return faults;
    }
    engine::OrderedMap<std::string, engine::Ref<engine::Node>> shown;
    for (const std::string& name : engine::Templates::Names()) {
        if (!EndsByItself(name)) continue;
        if (const auto effect = game.Manager()->ShowBaseParticle(name, engine::Vec3(0))) {
            shown[name] = effect->GetNode();
        }
    }
    Game::Step(kLongestFrames);

    for (const auto& [name, effect] : shown) {
        // An empty reference counts as ended, like an inactive node.
        if (effect && effect->ActiveSelf()) faults.push_back(fmt::format("the effect {} never ends", name));
    }
    return faults;
}

}  // namespace tools
