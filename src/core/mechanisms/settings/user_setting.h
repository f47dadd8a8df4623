#pragma once

#include "core/prelude.h"

namespace core {

/// The board's colour, as a setting that a template can carry.
class EliminateUserSetting : public Component {
public:
    void Fields(auto& field) { field("gridBackgroundColor", gridBackgroundColor); }

    Color gridBackgroundColor;
};

}  // namespace core
