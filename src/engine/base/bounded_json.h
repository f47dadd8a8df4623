#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

// JSON that comes from outside: a request, a reply, a downloaded file, a record on disk. nlohmann's parser reads any
// depth without recursing, but copying, writing, comparing and destroying a value recurse as deep as it nests, so a
// text of a few hundred kilobytes of brackets could end the program on its stack. Every such text is read through
// here, and one that nests deeper than any record of the game is unreadable.

namespace engine {

/// No record of the game nests nearly as deep.
inline constexpr int kDeepestJson = 64;

/// Whether a text nests its arrays and objects no deeper than `deepest`, counted outside strings. Any text may be
/// asked about; one that is no JSON at all is left for the parser to refuse.
bool NestsWithin(std::string_view text, int deepest = kDeepestJson);

/// A JSON text from outside as a value: a discarded one when the text is no JSON or nests deeper than `deepest`.
template <class Json>
Json ParseBoundedJson(std::string_view text, int deepest = kDeepestJson) {
    if (!NestsWithin(text, deepest)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

}  // namespace engine
