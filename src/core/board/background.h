#pragma once

#include <string>
#include <string_view>

#include "core/prelude.h"
#include "engine/assets/sprite.h"

namespace core {

/// On the level's background: finds its pictures.
class EliminateBackground : public Component {
public:
    /// The picture of that name, or else the default one.
    engine::Sprite BackgroundSprite(std::string_view backgroundName) const;

    void Fields(auto& field) { field("normal", normal); }

private:
    std::string normal = "normal";
};

}  // namespace core
