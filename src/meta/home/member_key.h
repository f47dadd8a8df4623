#pragma once

#include <string>
#include <string_view>

namespace meta::home {

/// The MD5 of a text as 32 lowercase hex digits: the key by which the events' member tables know a player.
std::string Md5Hex(std::string_view text);

}  // namespace meta::home
