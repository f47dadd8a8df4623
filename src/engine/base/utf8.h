#pragma once

#include <string>
#include <string_view>

// Texts that come from outside are bytes that claim to be UTF-8: a name, a chat line, a reply's field. JSON cannot
// hold anything else, and the text layout shows nothing of a text that is not.

namespace engine {

/// Whether the bytes are UTF-8 throughout, with no overlong form, surrogate or code point past U+10FFFF.
bool IsUtf8(std::string_view bytes);

/// The length of a text that is UTF-8 in UTF-16 units, as the game counts what a player types: one for each letter,
/// two for a letter beyond the first plane.
std::size_t Utf16Units(std::string_view utf8);

/// The text with each byte that begins no letter of UTF-8 replaced by U+FFFD. A text that is UTF-8 already comes back
/// as it was.
std::string ValidUtf8(std::string text);

}  // namespace engine
