#include "sdk/client.h"

#include <atomic>

#include "engine/scene/world.h"

namespace sdk {
namespace {

constexpr int kEventsInABatch = 3;

/// Lets other threads reach the client without touching the world.
std::atomic<Client*> currentClient = nullptr;

}  // namespace

Client& Client::Current() {
    Client* const client = currentClient;
    return client ? *client : engine::World::Shared<Client>();
}

Client::Client() {
    currentClient = this;
}

Client::~Client() {
    currentClient = nullptr;
}

std::shared_ptr<const SdkConfig> Client::RequireConfig() {
    auto config = OssiluneSdk::GetSDKConfig();
    if (!config) OssiluneSdk::Log("### SDK is not init.Please call OssiluneSdk.init() when launch application");
    return config;
}

namespace OssiluneSdk {

void Init(std::shared_ptr<SdkConfig> sdkConfig) {
    if (!sdkConfig) return Log("### SDK config is null.Please set the config first.");
    sdkConfig->baseLabel = sdkConfig->getBaseData();
    sdkConfig->RefreshRequestUrl();
    {
        const std::lock_guard lock(Client::Current().mutex);
        Client::Current().config = sdkConfig;
    }
    sdkConfig->PrintInfo();
}

bool IsInit() {
    return GetSDKConfig() != nullptr;
}

std::shared_ptr<SdkConfig> GetSDKConfig() {
    const std::lock_guard lock(Client::Current().mutex);
    return Client::Current().config;
}

void refreshSdkConfig() {
    if (const auto config = GetSDKConfig()) config->baseLabel = config->getBaseData();
}

void Log(std::string_view content) {
    Client& client = Client::Current();
    std::unique_lock lock(client.mutex);
    if (!client.isLogPrint) return;
    const auto handlers = client.OnLogEvent;
    lock.unlock();

    fmt::print("{}\n", content);
    for (const auto& [id, handler] : handlers) handler(content);
}

void SetLogStatus(bool isOn) {
    const std::lock_guard lock(Client::Current().mutex);
    Client::Current().isLogPrint = isOn;
}

engine::Subscription RegisterLogEventHandleFunc(LogEventHandle callback) {
    Client& client = Client::Current();
    const std::lock_guard lock(client.mutex);
    const engine::Subscription id{++client.lastLogHandler};
    if (callback) client.OnLogEvent[id] = std::move(callback);
    return id;
}

void RemoveLogEventHandleFunc(engine::Subscription handler) {
    const std::lock_guard lock(Client::Current().mutex);
    Client::Current().OnLogEvent.Remove(handler);
}

void AddDataEvent(std::string_view userId, std::string_view eventData, bool isFlush) {
    const auto config = Client::RequireConfig();
    if (!config) return;

    Client& client = Client::Current();
    std::unique_lock lock(client.mutex);
    client.dataEventList.push_back({config->projectId, std::string(userId), config->baseLabel, std::string(eventData)});
    if (!isFlush && client.dataEventList.Count() < kEventsInABatch) return;
    const Req_DataEvent batch{std::exchange(client.dataEventList, {})};
    lock.unlock();
    SendDataEvent(batch, {});
}

}  // namespace OssiluneSdk
}  // namespace sdk
