#pragma once

#include <string>

namespace tools {

/// The English for a text id that the core asks of its host; for an unknown id, its digits.
std::string HostText(int id);

}  // namespace tools
