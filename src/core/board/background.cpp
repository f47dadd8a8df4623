/*
 * Loads a background picture by name from the map background folder and falls back to the default
 * name when nothing loads.
 */
#include "core/board/background.h"

namespace core {

ENGINE_COMPONENT(EliminateBackground);

engine::Sprite EliminateBackground::BackgroundSprite(std::string_view backgroundName) const {
    const auto load = [](std::string_view name) {
        return engine::Sprite::Load(fmt::format("eliminate/map/background/{}", name));
    };
    const engine::Sprite sprite = load(backgroundName);
    // The default is loaded only on a miss, and that result is returned unchecked.
    return sprite ? sprite : load(normal);
}

}  // namespace core
