/*
 * Runs the checks of a request and opens its sending: a failed check marks the request refused,
 * and Begin then yields no configuration, which keeps Send from posting.
 */
#include "sdk/request.h"

#include "sdk/client.h"

namespace sdk {

Request& Request::Require(bool holds, std::string_view complaint) {
    // The exchange runs only for a failed check, so it both records the refusal and silences a
    // second complaint.
    if (holds || std::exchange(refused, true)) return *this;
    if (!complaint.empty()) OssiluneSdk::Log(fmt::format("### {}", complaint));
    return *this;
}

Request& Request::Filled(std::initializer_list<std::string_view> texts, std::string_view what) {
    if (std::ranges::none_of(texts, &std::string_view::empty)) return *this;
    return Require(false, fmt::format("{} could not to be null or empty string", what));
}

std::shared_ptr<const SdkConfig> Request::Begin() const {
    auto config = refused ? nullptr : Client::RequireConfig();
    if (config) OssiluneSdk::Log(fmt::format("### {} Serialize", name));
    return config;
}

}  // namespace sdk
