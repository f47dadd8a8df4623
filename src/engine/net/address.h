#pragma once

#include <optional>
#include <string>
#include <string_view>

// Ports and server addresses as a person or a settings file writes them. A number that does not fit a port is
// refused here, never truncated to some other port.

namespace engine {

inline constexpr int kHighestPort = 65535;

/// A port written in full, digits only, from 0 to 65535; nothing for anything else, a sign or a space included.
std::optional<int> ParsePort(std::string_view text);

/// Whether a number is a port that a client can reach: from 1 to 65535.
inline bool IsReachablePort(int port) {
    return port > 0 && port <= kHighestPort;
}

/// A server's address, from "http://host:port" or "https://host:port" with an optional path after it.
struct ServerAddress {
    bool https = false;
    std::string host;
    int port = 0;
};

/// Nothing for another scheme, a missing host or port, or a port that is not from 1 to 65535.
std::optional<ServerAddress> ParseServerUrl(std::string_view url);

}  // namespace engine
