#pragma once

#include <cstdint>
#include <string>

#include "app/core/date_time.h"
#include "engine/scene/component.h"

namespace app {

/// The local zone's offset as the clock recorded it, so that local game time does not follow later zone changes.
struct InitStartTimeOffset {
    /// The local date and time of the recording with its offset, as ISO text.
    std::string dateTimeOffset;
    /// The zone's offset from UTC at that moment, in seconds (28800 for UTC+8).
    double Offset = 0;
    /// Recorded at a server calibration rather than at the first start.
    bool server = false;

    void Fields(auto& field) {
        field("dateTimeOffset", dateTimeOffset);
        field("Offset", Offset);
        field("server", server);
    }
};

/// The trusted clock that game time is seeded from: the device's calendar corrected by the device-time plug-in's
/// offset and by what the server taught it, turned into local time by a zone offset recorded once, so that moving the
/// device clock or zone does not move game time. It is read only when the game clock is made and when the server
/// reports its time; in between the game clock runs on real time.
class UnbiasedTime : public engine::Component {
public:
    static constexpr const char* kServerTimeOffsetKey = "Server_Time_Offset";
    static constexpr const char* kInitStartTimeOffsetKey = "Data_Init_Start_Time_Offset";

    /// The clock of this world, made on first use as the scene object "UnbiasedTimeSingleton".
    static engine::Ref<UnbiasedTime> Instance();

    /// Loads the current user's saved offsets; records the zone's offset on the very first start.
    void Init();
    /// The trusted UTC time.
    DateTime UtcNow() const;
    /// The trusted local wall time, by the recorded zone offset.
    DateTime Now() const;
    /// Learns how far the device is ahead of the server. With `initialization` the offsets start again from 0.
    void ServerCalibration(DateTime serverUtcDateTime, bool initialization);

    /// Whoever hears of the app pausing, resuming and quitting tells the clock, which tells the plug-in.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    /// Tells the clock of this world that the app quits, when there is one.
    static void ApplicationQuit();

    std::int64_t timeOffset = 0;
    std::int64_t serverTimeOffset = 0;
    InitStartTimeOffset Data_Init_Start_Time_Offset;
    bool Initialization = false;

protected:
    void OnCreate() override;

private:
    void AskDeviceOffset();
    void RecordZone(bool atServer);
};

/// The device's own calendar, uncorrected, in UTC and in its current zone.
DateTime DeviceUtcNow();
DateTime DeviceLocalNow();

}  // namespace app
