#pragma once

#include <string>
#include <vector>

namespace tools {

/// The English for a text id that the core asks of its host, or else the game's English text of that id (such as a
/// tutorial's line); for an id without a text, its digits.
std::string HostText(int id);
/// Every text id that the core asks of its host.
std::vector<int> HostTextIds();

}  // namespace tools
