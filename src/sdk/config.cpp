#include "sdk/config.h"

#include <nlohmann/json.hpp>

#include "sdk/ossilune_sdk.h"

namespace sdk {

void SdkConfig::RefreshRequestUrl() {
    requestUrl = fmt::format("{}{}:{}/ossiluneServer/", requestProtocol, hostName, port);
}

void SdkConfig::InitHttpsProtocol(bool isHttps) {
    requestProtocol = isHttps ? "https://" : "http://";
    RefreshRequestUrl();
}

std::string SdkConfig::getBaseData() const {
    const nlohmann::ordered_json label = {
        {"version", version}, {"platform", platformId}, {"userCategory", userCategory},
        {"country", country}, {"origin", origin},       {"campaign", campaign}};
    return label.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void SdkConfig::PrintInfo() const {
    OssiluneSdk::Log(fmt::format("### SdkVersion:{}", SdkVersion));
    OssiluneSdk::Log("### Request url:" + requestUrl);
    OssiluneSdk::Log("### Project id:" + projectId);
    OssiluneSdk::Log("### Game version:" + version);
    OssiluneSdk::Log("### Language:" + language);
    OssiluneSdk::Log("### Res version:" + resVersion);
    OssiluneSdk::Log(
        fmt::format("### PlatformID:{};ChannelID:{};UserCategory:{}", platformId, channelId, userCategory));
}

}  // namespace sdk
