#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/core/date_time.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class Text;
}

namespace app {

/// How a timer's text shows the time left.
enum class CountdownEnum { NORMAL = 0, UpperLimitDay = 1, UpperLimitMinute = 2 };

/// A countdown or an interval of the game clock.
struct TimerComponent {
    int tag = 0;
    double tm = 0;                    ///< Seconds elapsed in the current period.
    double realtimeSinceStartup = 0;  ///< The real time at which `tm` last advanced.
    double life = 0;                  ///< The period, in seconds.
    int count = 1;                    ///< Firings left: 1 for the last, below 1 for no end.
    engine::Ref<engine::Text> text;   ///< Shows the seconds left, when set and still there.
    CountdownEnum textEnum = CountdownEnum::NORMAL;
    std::function<void(int)> func;    ///< Called with the firings left after this one.
    /// Set from a firing callback with no time to wait: it fires in the next pass, not in the one that set it, so
    /// that a callback that sets itself again without a period cannot keep the pass going for ever.
    bool nextPass = false;
};

/// The server's clock as UTC+8 wall time, and whether the server has told it yet.
struct ServerTime {
    app::DateTime Time;
    bool Server = false;
};

/// The game's clock and timers. Three clocks that the whole game reads in place of the device's (local game time,
/// UTC game time and the server's), seeded from the trusted clock and advanced by measured real time; and countdowns
/// and intervals named by tags that rise from 1001 and are never reused within a world.
///
/// A one-second timer queues the clock tick on the main thread; a routine fires the due timers once a second. Both
/// stop with the frames and catch up after them: a long pause moves the clocks once, and a timer that fell behind
/// fires once per pass until it has caught up. Timer callbacks must not throw.
class TimeMgr : public engine::Component {
public:
    static constexpr int kTagsStartAfter = 1000;
    static constexpr float kTickSeconds = 1;
    static constexpr int kServerZoneHours = 8;
    static constexpr const char* kTimeCheatingKey = "Time_Cheating";

    /// The clock of this world, made on first use as the scene object "_TimeMgr" and seeded from the trusted clock.
    static engine::Ref<TimeMgr> GetInstance();
    /// Starts the one-second timer. Once, at start-up.
    void Init();

    /// Fires every `interval` seconds, `times` times (below 1: for ever), showing the seconds left in `text`.
    int SetInterval(float interval, std::function<void(int)> func, int times, engine::Ref<engine::Text> text = nullptr,
                    CountdownEnum countdownEnum = CountdownEnum::NORMAL);
    int SetTimeout(float delay, std::function<void()> func);
    int SetCountdown(float interval, engine::Ref<engine::Text> text, CountdownEnum countdownEnum,
                     std::function<void(int)> func = {});
    /// Writes `num` seconds into `text` as a countdown ("1d  1h", "1h  2m", "01:05"); NORMAL writes nothing.
    static void ShowTime(engine::Ref<engine::Text> text, int num, CountdownEnum countdownEnum);

    /// The first timer with the tag; the pointer lasts until the timers next change.
    TimerComponent* GetTimer(int tag);
    void ClearTimer(int tag);
    /// Every timer goes; the tags go on rising.
    void ClearTimers();

    app::DateTime GetDateTime() const { return DateTime; }
    app::DateTime GetUtcDateTime() const { return UtcDateTime; }

    /// The backend's report of its clock, as UTC+8 wall time: teaches the trusted clock and seeds the game clocks.
    void SetServerTime(app::DateTime dateTime);
    app::DateTime GetServerTime() const { return ServerTime.Time; }
    app::DateTime GetUtcServerTime() const;
    bool IsServerTime() const { return ServerTime.Server; }
    bool IsNetwork() const { return Network; }

    /// Whether game time comes from the trusted clock (the default); the device's own is used only in debug mode.
    static bool GetTimeCheating();
    static void SetTimeCheating(bool pd);

    /// The UTC moment `time` seconds after 1970.
    static app::DateTime ConvertUtcTime(std::int64_t time);
    /// The time left until `startTimer`, seen from `endTimer`; zero once it has passed.
    static TimeSpan GetSubSeconds(app::DateTime startTimer, app::DateTime endTimer);
    /// Whether `startTimer` falls on a later calendar day than `endTimer`.
    static bool IsNextDay(app::DateTime startTimer, app::DateTime endTimer);
    /// Monday 1 ... Sunday 7.
    static int DayOfWeek(app::DateTime startTimer);
    /// Monday 00:00 of the week, which runs from Monday to Sunday.
    static app::DateTime FirstDayWeek(app::DateTime baseTime);
    static bool InSameWeek(app::DateTime baseTime, app::DateTime targetTime);

    std::vector<TimerComponent> components;
    /// Whether the due timers are being fired.
    bool firing = false;
    int tagCount = kTagsStartAfter;
    app::DateTime DateTime;     ///< Local game time.
    app::DateTime UtcDateTime;  ///< UTC game time.
    app::ServerTime ServerTime;
    bool Network = false;
    double realtimeSinceStartup = 0;

    ~TimeMgr() override;

protected:
    void OnFirstFrame() override;
    void Update() override;
    void OnDestroy() override;

private:
    class SystemTimer;

    bool UsesDeviceClock() const;
    void Seed();
    /// The clock tick, on the main thread: the clocks and every timer advance by the real time since the last.
    void Tick();
    /// One pass of the firing routine.
    void FireDueTimers();
    engine::Routine FiringRoutine();

    std::unique_ptr<SystemTimer> timer;
    double nextTickDue = 0;
};

}  // namespace app
