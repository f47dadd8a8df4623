#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/backend_settings.h"

namespace sdk {

/// Where the server is, and what the client says about itself. Requests read it when they are made.
struct SdkConfig {
    static constexpr std::string_view SdkVersion = "2.4.0";
    static constexpr int kUsualTimeOutSeconds = 15;

    /// Makes `requestUrl` from the protocol, the host and the port.
    void RefreshRequestUrl();
    void InitHttpsProtocol(bool isHttps);
    void ResetHttpRequestTimeOutSecond() { requestTimeOutSecond = kUsualTimeOutSeconds; }
    /// The JSON object with which data events are labelled.
    std::string getBaseData() const;
    void PrintInfo() const;

    std::string hostName;
    int port = 0;
    std::string requestUrl;
    std::string requestProtocol = "http://";
    int requestTimeOutSecond = kUsualTimeOutSeconds;  ///< Zero or less means the usual.
    /// Every byte of a body is XORed with this, both ways. It must equal the server's, and is no encryption.
    std::uint8_t bodyMask = engine::backend::kBodyMask;

    std::string projectId;
    std::string version;
    std::string resVersion;
    int platformId = 0;
    int channelId = 0;
    std::string userCategory;
    std::string country;
    std::string origin;
    std::string campaign;
    std::string language;
    std::string baseLabel;
};

}  // namespace sdk
