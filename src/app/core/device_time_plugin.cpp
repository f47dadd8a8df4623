/*
 * Fills the shared device-time hooks with calls to the native plug-in; two only notify it, the
 * third turns its text answer into a number.
 */
#include "app/core/device_time_plugin.h"

#include <charconv>

#include "app/core/host_hooks.h"
#include "engine/host/native.h"

namespace app {
namespace {

constexpr std::string_view kDeviceTimePlugin = "DeviceTimePlugin";
/// The activity that the plug-in is told about.
constexpr const char* kActivity = "GameActivity";

}  // namespace

void ConnectDeviceTimePlugin() {
    DeviceTimeHooks& hooks = DeviceTime();
    hooks.appActive = [] { engine::Native::Call(kDeviceTimePlugin, "appActive", {kActivity}); };
    hooks.appInactive = [] { engine::Native::Call(kDeviceTimePlugin, "appInactive", {kActivity}); };
    // No answer and an answer that is not wholly a number both give nothing, so a real offset of 0
    // stays distinct from an unknown one: "28800" is read, "28800s" is not.
    hooks.offset = []() -> std::optional<std::int64_t> {
        const std::optional<std::string> answer = engine::Native::Call(kDeviceTimePlugin, "getOffset");
        if (!answer) return std::nullopt;
        std::int64_t seconds = 0;
        const auto [end, fault] = std::from_chars(answer->data(), answer->data() + answer->size(), seconds);
        if (fault != std::errc() || end != answer->data() + answer->size()) return std::nullopt;
        return seconds;
    };
}

}  // namespace app
