/*
 * Looks up a move type's name by its enum value, so the table must keep the order of
 * CombinationType.
 */
#include "tools/player/combination.h"

namespace tools {

std::string_view NameOf(CombinationType type) {
    constexpr engine::Array<std::string_view, 10> kNames{
        "NONE",    "MATCH", "HORIZONTAL",        "VERTICAL",     "COLOR",
        "MISSILE", "BOMB",  "BOOSTERANDBOOSTER", "CLICKBOOSTER", "BOOSTERANDNORMAL"};
    return kNames[static_cast<int>(type)];
}

}  // namespace tools
