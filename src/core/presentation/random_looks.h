#pragma once

// Components that keep copies of one template from looking alike. They never disturb the game's own random numbers.

#include <string>

#include "core/prelude.h"
#include "engine/assets/sprite.h"

namespace core {

/// Starts the animator beside it in a random state, at a random point.
class EliminateRandomAnimation : public Component {
public:
    void Fields(auto& field) { field("stateNames", stateNames); }

private:
    void OnFirstFrame() override;

    List<std::string> stateNames;
};

/// Gives the sprite renderer beside it a random sprite each time that it is enabled.
class EliminateRandonSprite : public Component {
public:
    void Fields(auto& field) { field("sprites", sprites); }

private:
    void OnEnable() override;

    List<engine::Sprite> sprites;
};

}  // namespace core
