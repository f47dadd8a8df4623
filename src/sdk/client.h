#pragma once

#include <atomic>
#include <mutex>

#include "engine/net/http.h"
#include "sdk/ossilune_sdk.h"

namespace sdk {

/// What the client keeps. There is one in each world.
class Client {
public:
    static Client& Current();
    Client();
    ~Client();

    /// The configuration; before `Init` it is null, and the log says so.
    static std::shared_ptr<const SdkConfig> RequireConfig();

    engine::HttpClient http;
    std::atomic<int> requestTimeoutSeconds = SdkConfig::kUsualTimeOutSeconds;

    std::mutex mutex;  ///< Guards all below.
    std::shared_ptr<SdkConfig> config;
    bool isLogPrint = true;
    OrderedMap<engine::Subscription, LogEventHandle> OnLogEvent;
    int lastLogHandler = 0;
    List<DataEvent> dataEventList;
};

}  // namespace sdk
