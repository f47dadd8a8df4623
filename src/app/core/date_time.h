#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

/// A span of time in ticks of 100 ns.
struct TimeSpan {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    template <std::integral I>
    static constexpr TimeSpan FromSeconds(I seconds) { return {std::int64_t{seconds} * kTicksPerSecond}; }
    static constexpr TimeSpan FromSeconds(double seconds) {
        return {static_cast<std::int64_t>(seconds * double(kTicksPerSecond))};
    }
    static constexpr TimeSpan FromDays(std::int64_t days) { return {days * kTicksPerDay}; }

    /// Whole seconds, truncated towards zero.
    constexpr std::int64_t Seconds() const { return ticks / kTicksPerSecond; }
    constexpr double TotalSeconds() const { return double(ticks) / double(kTicksPerSecond); }
    constexpr double TotalDays() const { return double(ticks) / double(kTicksPerDay); }

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
    friend constexpr TimeSpan operator-(TimeSpan a) { return {-a.ticks}; }
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

    std::int64_t ticks = 0;
};

/// A calendar date and time: 64-bit ticks of 100 ns since 0001-01-01 00:00, never passed through a double, and
/// whether it is UTC, local wall time or neither. Saved records keep both the ISO text and the ticks.
class DateTime {
public:
    enum class Kind { Unspecified, Utc, Local };

    static constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  ///< 9999-12-31 23:59:59.9999999

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, Kind kind = Kind::Unspecified) : ticks(ticks), kind(kind) {}
    /// Refuses nothing: out-of-range parts are the caller's fault and give an unspecified date.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              Kind kind = Kind::Unspecified);
    /// A moment before the year 1 or after 9999 is the calendar's first or last.
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds, Kind kind = Kind::Utc);
    /// ISO 8601, as `ToIso` writes it, with or without fractions and zone ("Z" or "+08:00"); nothing when unreadable.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr std::int64_t Ticks() const { return ticks; }
    constexpr Kind GetKind() const { return kind; }
    constexpr DateTime WithKind(Kind newKind) const { return DateTime(ticks, newKind); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    /// Sunday 0 ... Saturday 6.
    int DayOfWeek() const;
    /// Midnight of the same day.
    DateTime Date() const;
    std::int64_t UnixMilliseconds() const;

    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime AddDays(std::int64_t days) const { return *this + TimeSpan::FromDays(days); }

    /// ISO 8601 with seven fraction digits; UTC ends in "Z", local time carries `localOffsetSeconds`.
    std::string ToIso(int localOffsetSeconds = 0) const;
    /// "yyyy-MM-dd HH:mm:ss", for logs.
    std::string ToString() const;

    friend constexpr DateTime operator+(DateTime a, TimeSpan b) { return DateTime(a.ticks + b.ticks, a.kind); }
    friend constexpr DateTime operator-(DateTime a, TimeSpan b) { return DateTime(a.ticks - b.ticks, a.kind); }
    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return {a.ticks - b.ticks}; }
    /// Compares the ticks alone, whatever the kinds.
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }

private:
    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
};

}  // namespace app
