#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace meta::monetisation {

/// Starts crash reporting with the app-analytics client, writes the game's log lines into the crash reports, and keeps
/// the reports' user id the signed-in backend user's. The client answers its dependency check by calling
/// `OnDependencyStatus` on the scene object of this name.
class CrashReportStartup : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "CrashReportStartup";
    static constexpr std::string_view kClientClass = "AnalyticsClient";
    /// The dependency check's answer when the client can run.
    static constexpr std::string_view kAvailable = "Available";

    /// The kinds of log line, as the crash reports tell them apart.
    enum class LogType { Error, Assert, Warning, Log, Exception };

    /// Places the component in the scene, once.
    static engine::Ref<CrashReportStartup> Create();

    void SetUserId(std::string_view id);
    void OnLogMessageReceived(std::string_view condition, std::string_view stackTrace, LogType type);
    /// The client's answer to the dependency check.
    void OnDependencyStatus(std::string status);

    void Methods(auto& method) { method("OnDependencyStatus", &CrashReportStartup::OnDependencyStatus); }

    bool IsReporting() const { return reporting; }

protected:
    void OnFirstFrame() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Subscribe();
    void SetLastUserId();
    void OnEngineLine(int level, std::string_view line);

    bool reporting = false;
    int logObserver = 0;
    /// The bus's count of changes when the listener was last found to be the last; none yet when the maximum.
    std::uint64_t busChecked = std::numeric_limits<std::uint64_t>::max();
    std::thread::id mainThread;
    std::weak_ptr<engine::MainThreadQueue> mainQueue;
    engine::Ref<CrashReportStartup> self;
};

}  // namespace meta::monetisation
