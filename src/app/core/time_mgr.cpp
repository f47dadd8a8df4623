#include "app/core/time_mgr.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/core/data_mgr.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/loom.h"
#include "app/core/temporary_data.h"
#include "app/core/unbiased_time.h"
#include "app/ui/unit.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(TimeMgr);
APP_BOOT_STEP("TimeMgr.Create", [] { TimeMgr::GetInstance(); });
APP_BOOT_STEP("TimeMgr.Init", [] { TimeMgr::GetInstance()->Init(); });
APP_BOOT_STEP("TimeMgr.ClearTimers", [] { TimeMgr::GetInstance()->ClearTimers(); });

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kDaysPerWeek = 7;
constexpr int kSunday = 7;

/// Frames are not whole fractions of a second in binary, so a second of frames can measure a hair over one; that
/// hair must not take a whole second off a countdown's text.
constexpr double kFrameNoiseSeconds = 1e-6;

int SecondsLeft(const TimerComponent& component) {
    return static_cast<int>(component.life - component.tm + kFrameNoiseSeconds);
}

struct TimeMgrInstance {
    engine::Ref<TimeMgr> instance;
};

}  // namespace

/// The one-second timer, whose thread does nothing but queue the clock tick on the main thread. It keeps the engine's
/// real time rather than the machine's: a headless run simulates time faster than it passes, and must tick alike on
/// every run. So the main thread tells the thread when a second is due, and waits the moment it takes to queue.
class TimeMgr::SystemTimer {
public:
    SystemTimer(std::shared_ptr<Loom::Lists> loom, Loom::Action tick)
        : loom(std::move(loom)), tick(std::move(tick)), worker([this] { Run(); }) {}

    ~SystemTimer() {
        {
            const std::lock_guard lock(mutex);
            closed = true;
        }
        changed.notify_all();
        worker.join();
    }

    /// From the main thread: the period has passed.
    void Elapse() {
        std::unique_lock lock(mutex);
        ++due;
        changed.notify_all();
        changed.wait(lock, [this] { return queued == due; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return closed || queued < due; });
            if (closed) return;
            loom->Queue(tick, {});
            ++queued;
            changed.notify_all();
        }
    }

    std::shared_ptr<Loom::Lists> loom;
    Loom::Action tick;
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t due = 0;
    std::uint64_t queued = 0;
    bool closed = false;
    std::thread worker;
};

TimeMgr::~TimeMgr() = default;

engine::Ref<TimeMgr> TimeMgr::GetInstance() {
    TimeMgrInstance& held = engine::World::Shared<TimeMgrInstance>();
    if (held.instance) return held.instance;
    Loom::Initialize();  // before any worker could queue on it
    held.instance = engine::Node::Create("_TimeMgr")->AddComponent<TimeMgr>();
    held.instance->Seed();
    return held.instance;
}

void TimeMgr::Seed() {
    UnbiasedTime::Instance()->Init();
    if (UsesDeviceClock()) {
        DateTime = DeviceLocalNow();
        UtcDateTime = DeviceUtcNow();
    } else {
        DateTime = UnbiasedTime::Instance()->Now();
        UtcDateTime = UnbiasedTime::Instance()->UtcNow();
    }
    // Until the server tells its clock, its UTC+8 wall time is the game's UTC time moved by those eight hours; the
    // local time would be it only on a device in that zone.
    ServerTime.Time = (UtcDateTime + TimeSpan::FromSeconds(kServerZoneHours * kSecondsPerHour))
                          .WithKind(app::DateTime::Kind::Unspecified);
    engine::Log::Info("本地时间 = {}", DateTime.ToString());
    realtimeSinceStartup = engine::Time::RealNow();
}

bool TimeMgr::UsesDeviceClock() const {
    return TemporaryData::Instance().IsDebugMode && !GetTimeCheating();
}

void TimeMgr::Init() {
    if (timer) return;
    const engine::Ref<TimeMgr> self = this;
    timer = std::make_unique<SystemTimer>(Loom::Ins()->Handle(), [self](const Payload&) {
        if (self) self->Tick();
    });
    nextTickDue = engine::Time::RealNow() + kTickSeconds;
}

void TimeMgr::Update() {
    const double now = engine::Time::RealNow();
    if (!timer || now < nextTickDue) return;
    timer->Elapse();
    // Seconds that passed while frames did not run make one tick, as the tick measures what passed.
    while (nextTickDue <= now) nextTickDue += kTickSeconds;
}

void TimeMgr::OnDestroy() {
    timer.reset();
}

void TimeMgr::Tick() {
    const double now = engine::Time::RealNow();
    const TimeSpan passed = TimeSpan::FromSeconds(now - realtimeSinceStartup);
    UtcDateTime = UtcDateTime + passed;
    DateTime = DateTime + passed;
    ServerTime.Time = ServerTime.Time + passed;
    realtimeSinceStartup = now;
    for (TimerComponent& component : components) {
        component.tm += now - component.realtimeSinceStartup;
        component.realtimeSinceStartup = now;
    }
}

void TimeMgr::OnFirstFrame() {
    Start(FiringRoutine());
}

engine::Routine TimeMgr::FiringRoutine() {
    while (true) {
        FireDueTimers();
        co_await engine::Seconds(kTickSeconds);
    }
}

void TimeMgr::FireDueTimers() {
    // By index, as callbacks may add and clear timers: one added behind the walk is visited in this pass.
    firing = true;
    for (std::size_t index = 0; index < components.size();) {
        TimerComponent& component = components[index];
        if (component.text) ShowTime(component.text, SecondsLeft(component), component.textEnum);
        if (component.tm < component.life || component.nextPass) {
            ++index;
            continue;
        }
        component.tm -= component.life;
        const std::function<void(int)> func = component.func;
        const int left = component.count - 1;
        if (component.count == 1) {
            components.erase(components.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            component.count = left;
            ++index;
        }
        if (func) func(left);
    }
    firing = false;
    for (TimerComponent& component : components) component.nextPass = false;
}

int TimeMgr::SetInterval(float interval, std::function<void(int)> func, int times, engine::Ref<engine::Text> text,
                         CountdownEnum countdownEnum) {
    TimerComponent& component = components.emplace_back();
    component.tag = ++tagCount;
    component.life = interval;
    component.func = std::move(func);
    component.count = times;
    component.realtimeSinceStartup = engine::Time::RealNow();
    component.text = text;
    component.textEnum = countdownEnum;
    component.nextPass = firing && interval <= 0;
    if (text) ShowTime(text, SecondsLeft(component), countdownEnum);
    return component.tag;
}

int TimeMgr::SetTimeout(float delay, std::function<void()> func) {
    return SetInterval(delay, [func = std::move(func)](int) { if (func) func(); }, 1);
}

int TimeMgr::SetCountdown(float interval, engine::Ref<engine::Text> text, CountdownEnum countdownEnum,
                          std::function<void(int)> func) {
    return SetInterval(interval, std::move(func), 1, text, countdownEnum);
}

void TimeMgr::ShowTime(engine::Ref<engine::Text> text, int num, CountdownEnum countdownEnum) {
    if (countdownEnum == CountdownEnum::NORMAL || !text) return;
    Unit::ShowTime2(text, num);
}

TimerComponent* TimeMgr::GetTimer(int tag) {
    const auto found = std::ranges::find(components, tag, &TimerComponent::tag);
    return found == components.end() ? nullptr : &*found;
}

void TimeMgr::ClearTimer(int tag) {
    const auto found = std::ranges::find(components, tag, &TimerComponent::tag);
    if (found != components.end()) components.erase(found);
}

void TimeMgr::ClearTimers() {
    components.clear();
}

void TimeMgr::SetServerTime(app::DateTime dateTime) {
    engine::Log::Info("本地时间 北京时间 = {}", dateTime.ToString());
    if (UsesDeviceClock()) {
        UnbiasedTime::Instance()->ServerCalibration(DeviceUtcNow(), true);
    } else {
        ServerTime.Time = dateTime;
        const app::DateTime utc = (dateTime - TimeSpan::FromSeconds(kServerZoneHours * kSecondsPerHour))
                                      .WithKind(app::DateTime::Kind::Utc);
        UnbiasedTime::Instance()->ServerCalibration(utc, false);
    }
    ServerTime.Server = true;
    DateTime = UnbiasedTime::Instance()->Now();
    UtcDateTime = UnbiasedTime::Instance()->UtcNow();
    engine::Log::Info("本地时间 = {}", DateTime.ToString());
}

app::DateTime TimeMgr::GetUtcServerTime() const {
    return ServerTime.Time - TimeSpan::FromSeconds(kServerZoneHours * kSecondsPerHour);
}

bool TimeMgr::GetTimeCheating() {
    return DataMgr::GetObjectData<bool>(kTimeCheatingKey, true);
}

void TimeMgr::SetTimeCheating(bool pd) {
    DataMgr::SaveObjectData(kTimeCheatingKey, pd);
}

app::DateTime TimeMgr::ConvertUtcTime(std::int64_t time) {
    return app::DateTime(app::DateTime::kTicksAtUnixEpoch, app::DateTime::Kind::Utc) + TimeSpan::FromSeconds(time);
}

TimeSpan TimeMgr::GetSubSeconds(app::DateTime startTimer, app::DateTime endTimer) {
    return startTimer >= endTimer ? startTimer - endTimer : TimeSpan{};
}

bool TimeMgr::IsNextDay(app::DateTime startTimer, app::DateTime endTimer) {
    if (startTimer < endTimer) return false;
    return startTimer.Date() - endTimer.Date() >= TimeSpan::FromDays(1);
}

int TimeMgr::DayOfWeek(app::DateTime startTimer) {
    const int day = startTimer.DayOfWeek();
    return day == 0 ? kSunday : day;
}

app::DateTime TimeMgr::FirstDayWeek(app::DateTime baseTime) {
    return baseTime.Date().AddDays(1 - DayOfWeek(baseTime));
}

bool TimeMgr::InSameWeek(app::DateTime baseTime, app::DateTime targetTime) {
    const app::DateTime monday = FirstDayWeek(baseTime);
    const app::DateTime lastSecond = monday.AddDays(kDaysPerWeek) - TimeSpan::FromSeconds(1);
    return targetTime >= monday && targetTime <= lastSecond;
}

}  // namespace app
