#include "meta/monetisation/crash_report_startup.h"

#include <memory>

#include "app/core/boot/service_catalogue.h"
#include "app/core/message_center.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "meta/online/account.h"
#include "meta/online/server_service.h"

namespace meta::monetisation {
namespace {

constexpr std::string_view kCrashTrue = "True";

void CrashClient(std::string_view method, const engine::Native::Arguments& arguments = {}) {
    engine::Native::Call(CrashReportStartup::kClientClass, method, arguments);
}

/// The crash reports' line for one engine line.
CrashReportStartup::LogType CrashLogType(engine::Log::Level level) {
    switch (level) {
        case engine::Log::Level::Warning: return CrashReportStartup::LogType::Warning;
        case engine::Log::Level::Error: return CrashReportStartup::LogType::Error;
        default: return CrashReportStartup::LogType::Log;
    }
}

}  // namespace

ENGINE_COMPONENT(CrashReportStartup);

// The program places the component through here, having no reach into the meta game itself.
[[maybe_unused]] static const bool kCrashReportPlacing =
    app::ServiceCatalogue::AddOperation("CrashReportStartup.Create", [] { CrashReportStartup::Create(); });

engine::Ref<CrashReportStartup> CrashReportStartup::Create() {
    if (const engine::Ref<engine::Node> placed = engine::Node::FindInScene(std::string(kObjectName)))
        if (const engine::Ref<CrashReportStartup> existing = placed->GetComponent<CrashReportStartup>()) return existing;
    return engine::Node::Create(std::string(kObjectName))->AddComponent<CrashReportStartup>();
}

void CrashReportStartup::OnFirstFrame() {
    // The client checks, and where it can mends, what it needs of the device; its answer comes later, by name.
    CrashClient("checkAndFixDependencies");
}

void CrashReportStartup::OnDependencyStatus(std::string status) {
    if (reporting) return;
    if (status != kAvailable) {
        engine::Log::Error("崩溃统计依赖检查失败: {}", status);
        return;
    }
    reporting = true;
    // What a worker's line needs to reach the main thread, taken here, on it.
    mainThread = std::this_thread::get_id();
    mainQueue = engine::World::MainThread();
    self = engine::Ref<CrashReportStartup>(this);
    CrashClient("createDefaultApp");
    CrashClient("setReportUncaughtExceptionsAsFatal", {std::string(kCrashTrue)});
    CrashClient("setAnalyticsCollectionEnabled", {std::string(kCrashTrue)});
    logObserver = engine::Log::Observe([this](engine::Log::Level level, std::string_view line) {
        OnEngineLine(static_cast<int>(level), line);
    });
    SetLastUserId();
    Subscribe();
}

/// Listens for a new user, once; answers whether the listener had been lost.
bool CrashReportStartup::Subscribe() {
    using app::MessageCenter;
    const std::string_view message = online::Account::kUserIdUpdateMessage;
    app::Listener listener = app::ListenAs(this, message, [this](const app::Payload&) { SetLastUserId(); });
    // Asked in every frame: where the listener is still the last, taking it out and adding it again changes nothing.
    if (MessageCenter::IsLastListener(message, listener.key)) return false;
    const int before = MessageCenter::ListenerCount(message);
    MessageCenter::RemoveMsgListener(message, listener.key);
    const bool lost = MessageCenter::ListenerCount(message) == before;
    MessageCenter::AddMsgListener(message, std::move(listener));
    return lost;
}

void CrashReportStartup::Update() {
    // The soft restart clears the bus: the reports follow the user who comes after it too.
    // While no listener has come or gone on the bus, the reports' listener is still the last.
    if (!reporting || app::MessageCenter::Changes() == busChecked) return;
    if (Subscribe()) SetLastUserId();
    busChecked = app::MessageCenter::Changes();
}

void CrashReportStartup::OnDestroy() {
    if (logObserver) engine::Log::StopObserving(logObserver);
    logObserver = 0;
}

void CrashReportStartup::SetLastUserId() {
    // The user id is the player's only credential: reports name the player by its member key instead.
    if (const std::optional<online::UserInfo> user = online::Account::LastLoggedInUserInfo();
        user && !user->Userid.empty())
        SetUserId(online::ServerService::GetMd5FromString(user->Userid));
}

void CrashReportStartup::SetUserId(std::string_view id) {
    if (id.empty()) return;
    CrashClient("setUserId", {std::string(id)});
}

void CrashReportStartup::OnEngineLine(int level, std::string_view line) {
    const LogType type = CrashLogType(static_cast<engine::Log::Level>(level));
    if (std::this_thread::get_id() == mainThread) {
        OnLogMessageReceived(line, {}, type);
        return;
    }
    // The client is called on the main thread only; a worker's line follows at the next frame.
    if (const std::shared_ptr<engine::MainThreadQueue> queue = mainQueue.lock())
        queue->Post([self = self, text = std::string(line), type] {
            if (self) self->OnLogMessageReceived(text, {}, type);
        });
}

void CrashReportStartup::OnLogMessageReceived(std::string_view condition, std::string_view stackTrace, LogType type) {
    switch (type) {
        case LogType::Warning:
            CrashClient("log", {"Warning: " + std::string(condition)});
            break;
        case LogType::Exception:
            CrashClient("log", {"Exception: " + std::string(condition)});
            CrashClient("log", {std::string(stackTrace)});
            break;
        case LogType::Log:
            CrashClient("log", {std::string(condition)});
            break;
        case LogType::Error:
        case LogType::Assert:
            CrashClient("log", {"Log: " + std::string(condition)});
            break;
    }
}

}  // namespace meta::monetisation
