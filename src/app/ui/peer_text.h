#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// What other players wrote reaches this player's screens through the backend, which may hold anything: a name far
// longer than the game lets anyone choose, line breaks, or the marks that turn the direction of the letters after them.
// The rows were laid out for what the game itself lets a player type.

namespace app {

/// The longest name, in UTF-16 units, that the game lets a player give itself or its team.
inline constexpr int kLongestPeerName = 15;

/// Another player's words as a screen shows them. Line breaks and other control characters become spaces, so that the
/// words take only the lines that their wrapping makes; the marks that turn the direction of what follows them are left
/// out, as they would reach past the words into the line around them, and so are the combining marks past the eighth
/// on one letter, which would stack out of the row; past `longest` UTF-16 units the words are cut with an ellipsis.
/// Words that the game lets a player type come back as they were.
std::string PeerText(std::string_view text, int longest);

/// Another player's name, or a team's, as the rows show it: `PeerText` within the longest name.
inline std::string PeerName(std::string_view name) {
    return PeerText(name, kLongestPeerName);
}

/// A count that the backend or another player's record gives (stars, a level, medals, helps, members): never shown
/// below nothing, which no count can be.
inline std::string PeerCount(std::int64_t count) {
    return std::to_string(std::max<std::int64_t>(count, 0));
}

}  // namespace app
