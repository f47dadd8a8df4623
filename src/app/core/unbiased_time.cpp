/*
 * Derives game time from the device's UTC clock by subtracting two offsets in seconds, one from
 * the device-time plug-in and one learned from the server, then adding a recorded zone offset for
 * local time. Init() loads the saved server offset and zone, and until it has run both hold their
 * defaults of 0. ServerCalibration() measures what error is left in UtcNow() and folds it into the
 * server offset, so the two methods must agree on the sign: positive means that the device is
 * ahead. Resuming the app asks the plug-in again.
 */
#include "app/core/unbiased_time.h"

#include <cmath>

#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {

ENGINE_COMPONENT(UnbiasedTime);

namespace {

struct UnbiasedTimeInstance {
    engine::Ref<UnbiasedTime> instance;
};

/// No zone lies a day or more from UTC; a recorded offset that does came from a damaged or edited save.
constexpr double kLongestZoneSeconds = 86'400;

/// Whether the device's clock, corrected by a saved offset from the server's in seconds, stays on the calendar. One
/// that would not came from a damaged or edited save, and would overflow the ticks or write dates that no record can
/// read back.
bool KeepsTheCalendar(std::int64_t seconds) {
    constexpr std::int64_t kLongest = DateTime::kMaxTicks / TimeSpan::kTicksPerSecond;
    // Checked before the multiplication below, so that the product stays within kMaxTicks either
    // way.
    if (seconds < -kLongest || seconds > kLongest) return false;
    const std::int64_t trusted = DeviceUtcNow().Ticks() - seconds * TimeSpan::kTicksPerSecond;
    return trusted >= 0 && trusted <= DateTime::kMaxTicks;
}

}  // namespace

DateTime DeviceUtcNow() {
    return DateTime::FromUnixMilliseconds(engine::Time::UnixMilliseconds(), DateTime::Kind::Utc);
}

DateTime DeviceLocalNow() {
    return (DeviceUtcNow() + TimeSpan::FromSeconds(engine::Time::LocalOffsetSeconds())).WithKind(DateTime::Kind::Local);
}

engine::Ref<UnbiasedTime> UnbiasedTime::Instance() {
    UnbiasedTimeInstance& held = engine::World::Shared<UnbiasedTimeInstance>();
    // A new clock has only asked the plug-in at most; Init() is a separate call that the caller
    // must make.
    if (!held.instance) held.instance = engine::Node::Create("UnbiasedTimeSingleton")->AddComponent<UnbiasedTime>();
    return held.instance;
}

void UnbiasedTime::OnCreate() {
    AskDeviceOffset();
}

void UnbiasedTime::OnApplicationPause(bool paused) {
    if (!paused) {
        AskDeviceOffset();
    } else if (DeviceTime().appInactive) {
        DeviceTime().appInactive();
    }
}

void UnbiasedTime::OnApplicationQuit() {
    if (DeviceTime().appInactive) DeviceTime().appInactive();
}

void UnbiasedTime::ApplicationQuit() {
    // Reads the shared slot instead of calling Instance(), so that quitting does not create a
    // clock just to notify it.
    if (const engine::Ref<UnbiasedTime>& clock = engine::World::Shared<UnbiasedTimeInstance>().instance)
        clock->OnApplicationQuit();
}

void UnbiasedTime::AskDeviceOffset() {
    const DeviceTimeHooks& plugin = DeviceTime();
    if (!plugin.offset) return;  // no plug-in: the offset stays 0
    if (plugin.appActive) plugin.appActive();
    // No answer keeps the previous offset. After a calibration with initialization, 0 stands in
    // for the answer, because the server's offset was then measured with timeOffset at 0.
    if (const auto answer = plugin.offset()) timeOffset = Initialization ? 0 : *answer;
    engine::Log::Info("本地偏移  time StartAndroid   {}", timeOffset);
}

void UnbiasedTime::Init() {
    serverTimeOffset = DataMgr::GetObjectData<std::int64_t>(kServerTimeOffsetKey, 0);
    if (!KeepsTheCalendar(serverTimeOffset)) {
        engine::Log::Error(
            "the saved offset from the server's clock, {} s, leaves the calendar; the device's clock "
            "stands until the server is asked again",
            serverTimeOffset);
        serverTimeOffset = 0;
        DataMgr::SaveObjectData<std::int64_t>(kServerTimeOffsetKey, serverTimeOffset);
    }
    const bool recorded = DataMgr::ContainsKey(kInitStartTimeOffsetKey);
    if (recorded) Data_Init_Start_Time_Offset = DataMgr::GetObjectData<InitStartTimeOffset>(kInitStartTimeOffsetKey);
    // The bound is strict, so 28800 passes and 86400 does not; NaN fails the comparison too and is
    // recorded again.
    const bool aZone = std::abs(Data_Init_Start_Time_Offset.Offset) < kLongestZoneSeconds;
    if (recorded && !aZone)
        engine::Log::Error("the recorded zone's offset, {} s, is no zone's; the zone is recorded again",
                           Data_Init_Start_Time_Offset.Offset);
    if (!recorded || !aZone) {
        RecordZone(false);
        engine::Log::Warning("处理夏令时 本地时间 : {}", Data_Init_Start_Time_Offset.dateTimeOffset);
    }
    engine::Log::Info("服务器校准时间偏移  {}", serverTimeOffset);
}

void UnbiasedTime::RecordZone(bool atServer) {
    const int offset = engine::Time::LocalOffsetSeconds();
    // The text is for the record only: Now() reads nothing but Offset.
    Data_Init_Start_Time_Offset = {DeviceLocalNow().ToIso(offset), double(offset), atServer};
    DataMgr::SaveObjectData(kInitStartTimeOffsetKey, Data_Init_Start_Time_Offset);
}

DateTime UnbiasedTime::UtcNow() const {
    // Whole seconds in 64 bits: a sum formed in single precision loses seconds once offsets pass a few months.
    engine::Log::Info("校准时间偏移  serverTimeOffset = {} timeOffset = {}", serverTimeOffset, timeOffset);
    // With the device at 12:00:40 and offsets adding up to 40, this gives 12:00:00.
    return DeviceUtcNow() - TimeSpan::FromSeconds(serverTimeOffset + timeOffset);
}

DateTime UnbiasedTime::Now() const {
    const DateTime utc = UtcNow();
    const auto zone = TimeSpan::FromSeconds(std::int64_t{std::llround(Data_Init_Start_Time_Offset.Offset)});
    const DateTime local = (utc + zone).WithKind(DateTime::Kind::Local);
    engine::Log::Info("处理夏令时 输出本地UTC时间111  : {}", utc.ToString());
    engine::Log::Info("处理夏令时 输出本地UTC时间time : {}", local.ToString());
    return local;
}

void UnbiasedTime::ServerCalibration(DateTime serverUtcDateTime, bool initialization) {
    Initialization = initialization;
    if (initialization) {
        timeOffset = 0;
        serverTimeOffset = 0;
        // Saved here because the save below is skipped when the gap is 0, which would leave the
        // old offset on disk.
        DataMgr::SaveObjectData<std::int64_t>(kServerTimeOffsetKey, 0);
    }
    // Read after the reset, since it already contains both offsets and the gap must be only what
    // they leave uncorrected.
    const DateTime trusted = UtcNow();
    const TimeSpan gap = serverUtcDateTime - trusted;
    const std::int64_t seconds = gap.ticks < 0 ? -gap.Seconds() : gap.Seconds();
    if (seconds > 0) {
        // Adds to the offset instead of replacing it. From 0, a server 40 s behind gives 40; if it
        // is later found 10 s ahead of the corrected time, 40 - 10 leaves 30.
        serverTimeOffset += serverUtcDateTime < trusted ? seconds : -seconds;
        DataMgr::SaveObjectData<std::int64_t>(kServerTimeOffsetKey, serverTimeOffset);
    }
    // The zone from the first start gives way once to one recorded here, which then stays. An
    // offset of 0 does not count as settled and is recorded again at the next calibration.
    if (Data_Init_Start_Time_Offset.server && Data_Init_Start_Time_Offset.Offset != 0) return;
    RecordZone(true);
    engine::Log::Warning("处理夏令时 服务器 : {}", Data_Init_Start_Time_Offset.dateTimeOffset);
}

}  // namespace app
