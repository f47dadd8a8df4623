#pragma once

#include "core/prelude.h"

namespace core {

/// One entry of a list that is not empty, drawn uniformly.
template <class T>
T PickAtRandom(const List<T>& list) {
    return list[Random::Range(0, list.Count())];
}

/// The same, and the entry leaves the list.
template <class T>
T TakeAtRandom(List<T>& list) {
    const int index = Random::Range(0, list.Count());
    T taken = std::move(list[index]);
    list.RemoveAt(index);
    return taken;
}

}  // namespace core
