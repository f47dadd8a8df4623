/*
 * Turns a failed index or key check into std::out_of_range; a negative index is printed as it was
 * passed.
 */
#include "engine/base/containers.h"

#include <stdexcept>

#include <fmt/core.h>

namespace engine {

void ThrowBadIndex(long index, std::size_t size) {
    throw std::out_of_range(fmt::format("index {} is outside a list of {}", index, size));
}

void ThrowMissingKey() {
    throw std::out_of_range("a key is missing from a map");
}

}  // namespace engine
