#pragma once

#include <string>
#include <vector>

namespace tools {

/// The English for a text id that the core asks of its host; for an unknown id, its digits.
std::string HostText(int id);
/// Every text id that the core asks of its host.
std::vector<int> HostTextIds();

}  // namespace tools
