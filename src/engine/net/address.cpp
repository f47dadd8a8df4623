#include "engine/net/address.h"

#include <charconv>

namespace engine {
namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";

}  // namespace

std::optional<int> ParsePort(std::string_view text) {
    // from_chars accepts a minus sign, so "-0" would otherwise pass as port 0.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // Trailing characters are refused, as in "80a", and so are numbers too large for an int.
    if (error != std::errc() || end != text.data() + text.size() || port > kHighestPort) return std::nullopt;
    return port;
}

std::optional<ServerAddress> ParseServerUrl(std::string_view url) {
    ServerAddress address;
    if (url.starts_with(kHttps)) {
        address.https = true;
        url.remove_prefix(kHttps.size());
    } else if (url.starts_with(kHttp)) {
        url.remove_prefix(kHttp.size());
    } else {
        return std::nullopt;
    }
    if (const std::size_t path = url.find('/'); path != std::string_view::npos) url = url.substr(0, path);
    // The last colon splits off the port, so earlier ones stay in the host.
    const std::size_t colon = url.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::optional<int> port = ParsePort(url.substr(colon + 1));
    if (!port || !IsReachablePort(*port)) return std::nullopt;
    address.host = std::string(url.substr(0, colon));
    address.port = *port;
    return address;
}

}  // namespace engine
