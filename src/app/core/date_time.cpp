/*
 * Converts between calendar dates, Unix milliseconds, ISO text and one count of 100 ns ticks. Two
 * inverse helpers do the date arithmetic in 400-year eras whose years begin on 1 March, so the
 * leap day comes last in its year. The clock parts are plain remainders of the ticks. The kind
 * travels along as a label: neither reading nor writing a zone shifts the ticks. Integer division
 * truncates towards zero, so the getters count on ticks of zero or more.
 */
#include "app/core/date_time.h"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

namespace app {

namespace {

constexpr std::int64_t kTicksPerMinute = 60 * TimeSpan::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Days from 0001-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February belong to the year before: 2024-02-29 is counted in year 2023, as its
    // last day.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Taking 399 off first makes the division round down for negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // No term is needed for the 400-year leap day, because it is the era's very last day, number
    // 146096.
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr std::int64_t kDaysFrom0000_03_01To0001_01_01 = 306;
    return era * 146097 + dayOfEra - kDaysFrom0000_03_01To0001_01_01;
}

struct Civil {
    int year, month, day;
};

// The inverse of `DaysFromCivil`: day 0 gives 0001-01-01.
Civil CivilFromDays(std::int64_t days) {
    days += 306;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 is the 29 February that closes the
    // fourth year: 1460 - 1 = 1459 gives year 3, where a bare division would give 4.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula. Day 306 gives 1532 / 153 = 10, which is January; day 305 gives 9,
    // December.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

Civil CivilOf(std::int64_t ticks) {
    return CivilFromDays(ticks / TimeSpan::kTicksPerDay);
}

// Reads `count` digits at `at`, advancing it.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    // `from_chars` stops at the first character it cannot use, so "2a" ends one short and is
    // refused. `at` moves only on success.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
    if (error != std::errc() || end != text.data() + at + count) return std::nullopt;
    at += count;
    return value;
}

// Steps over `c` only when it is there, so `Parse` can also use it to test for an optional part.
bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

// The parts are summed unchecked, so an excess runs on: 30 February 2023 comes out as 2 March.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, Kind kind) {
    const std::int64_t ticks = DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay + hour * kTicksPerHour +
                               minute * kTicksPerMinute + second * TimeSpan::kTicksPerSecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds, Kind kind) {
    // A backend's times (its clock, the ends of events) may lie past either end of the calendar, where counting them
    // in ticks would overflow and wrap round to some day near 1970.
    constexpr std::int64_t kTicksPerMillisecond = 10'000;
    // The limits are in milliseconds so that they can be tested before the multiplication, which
    // then cannot overflow.
    constexpr std::int64_t kEarliest = -kTicksAtUnixEpoch / kTicksPerMillisecond;
    constexpr std::int64_t kLatest = (kMaxTicks - kTicksAtUnixEpoch) / kTicksPerMillisecond;
    if (milliseconds < kEarliest) return DateTime(0, kind);
    if (milliseconds > kLatest) return DateTime(kMaxTicks, kind);
    return DateTime(kTicksAtUnixEpoch + milliseconds * kTicksPerMillisecond, kind);
}

// Walks the text once with `at` as the cursor. The time, its seconds, the fraction and the zone
// may each be left out.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    std::size_t at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Expect(text, at, '-')) return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Expect(text, at, '-')) return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
        ++at;
        const auto h = Digits(text, at, 2);
        if (!h || !Expect(text, at, ':')) return std::nullopt;
        const auto m = Digits(text, at, 2);
        if (!m) return std::nullopt;
        // Missing seconds count as 0, but a colon without a readable number after it empties `s`
        // and fails the text.
        std::optional<int> s = 0;
        if (Expect(text, at, ':')) s = Digits(text, at, 2);
        if (!s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
        hour = *h, minute = *m, second = *s;
        if (Expect(text, at, '.')) {
            // Each digit is worth a tenth of the one before: ".25" adds 2,000,000 and 500,000
            // ticks. From the eighth digit on the scale is 0, so finer digits are read but
            // dropped.
            std::int64_t scale = TimeSpan::kTicksPerSecond;
            const std::size_t start = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                scale /= 10;
                fraction += (text[at] - '0') * scale;
                ++at;
            }
            if (at == start) return std::nullopt;
        }
    }
    Kind kind = Kind::Unspecified;
    std::int64_t offsetTicks = 0;
    if (at < text.size()) {
        if (text[at] == 'Z') {
            kind = Kind::Utc;
            ++at;
        } else if (text[at] == '+' || text[at] == '-') {
            const int sign = text[at] == '-' ? -1 : 1;
            ++at;
            const auto oh = Digits(text, at, 2);
            if (!oh || !Expect(text, at, ':')) return std::nullopt;
            const auto om = Digits(text, at, 2);
            if (!om) return std::nullopt;
            kind = Kind::Local;
            offsetTicks = sign * (*oh * kTicksPerHour + *om * kTicksPerMinute);
        }
    }
    // Anything left over, such as a character after "Z", makes the whole text unreadable.
    if (at != text.size()) return std::nullopt;
    (void)offsetTicks;  // A local time keeps its wall-clock reading; the offset only says that it is local.
    DateTime result = FromParts(*year, *month, *day, hour, minute, second, kind);
    return DateTime(result.ticks + fraction, kind);
}

// Each of these three repeats the whole conversion; code that needs them together calls `CivilOf`
// once, as `ToIso` does.
int DateTime::Year() const { return CivilOf(ticks).year; }
int DateTime::Month() const { return CivilOf(ticks).month; }
int DateTime::Day() const { return CivilOf(ticks).day; }
int DateTime::Hour() const { return static_cast<int>(ticks % TimeSpan::kTicksPerDay / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(ticks % kTicksPerHour / kTicksPerMinute); }
int DateTime::Second() const { return static_cast<int>(ticks % kTicksPerMinute / TimeSpan::kTicksPerSecond); }

// Day 0 gives 1, Monday, and day 6 gives 0, Sunday.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks / TimeSpan::kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
    return DateTime(ticks - ticks % TimeSpan::kTicksPerDay, kind);
}

// Takes no account of the kind, so a local time yields its wall-clock reading counted from 1970.
// Parts of a millisecond are dropped towards zero.
std::int64_t DateTime::UnixMilliseconds() const {
    return (ticks - kTicksAtUnixEpoch) / 10'000;
}

// One tick is the seventh decimal of a second, so the remainder prints as the fraction and `Parse`
// gets the same ticks back. For a local time, an offset of -19800 seconds becomes 330 minutes and
// prints as "-05:30".
std::string DateTime::ToIso(int localOffsetSeconds) const {
    const Civil civil = CivilOf(ticks);
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", civil.year, civil.month, civil.day,
                                   Hour(), Minute(), Second(), ticks % TimeSpan::kTicksPerSecond);
    if (kind == Kind::Utc) {
        text += 'Z';
    } else if (kind == Kind::Local) {
        const int minutes = std::abs(localOffsetSeconds) / 60;
        text += fmt::format("{}{:02}:{:02}", localOffsetSeconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

std::string DateTime::ToString() const {
    const Civil civil = CivilOf(ticks);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", civil.year, civil.month, civil.day, Hour(), Minute(),
                       Second());
}

}  // namespace app
