/*
 * Turns item amounts and countdowns into short strings and puts them into texts. The item
 * functions sort the kind into a group through GroupOf, and the group picks the format and, for
 * rows with a limitless node, which nodes are shown. The countdown functions come in pairs, one
 * that builds the string and one that writes it. Nothing is kept between calls, so a running
 * countdown needs a new call for each new number of seconds.
 */
#include "app/ui/unit.h"

#include <fmt/format.h>

#include "app/ui/shown.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using engine::Ref;

constexpr Unit::Seconds kMinute = 60;
constexpr Unit::Seconds kHour = 60 * kMinute;
constexpr Unit::Seconds kDay = 24 * kHour;
constexpr std::string_view kNoTime = "--";

/// How the amount functions treat each item kind, by the values of the inventory's kinds.
enum class KindGroup { Coins, Countable, TimedUnlimited, TimedDouble, NotShown };

// Kinds without a case, such as 0 or 16, fall to NotShown, and the item functions then write and
// toggle nothing. A new kind needs a case here before any of them shows it.
KindGroup GroupOf(int kind) {
    switch (kind) {
        case 1: return KindGroup::Coins;            // CION
        case 2:                                     // LIFE
        case 3:                                     // STAR
        case 5:                                     // BOMB
        case 6:                                     // CUBE
        case 7:                                     // PLANES
        case 11:                                    // HAMMER
        case 12:                                    // HORIZ
        case 13:                                    // VERT
        case 14:                                    // DICE
        case 15:                                    // AddSteps
        case 17: return KindGroup::Countable;       // REMOVEADS
        case 4:                                     // UNLIMITEDLIFE
        case 8:                                     // UNLIMITEDBOMB
        case 9:                                     // UNLIMITEDCUBE
        case 10: return KindGroup::TimedUnlimited;  // UNLIMITEDPLANES
        case 18: return KindGroup::TimedDouble;     // COLLECT_DOUBLE
        default: return KindGroup::NotShown;
    }
}

struct TimeParts {
    Unit::Seconds days, hours, minutes, seconds;
};

// Splits a span into whole units, each without what the larger ones hold: for 90061 the hours are
// 90061 / 3600 % 24 = 1, beside 1 day, 1 minute and 1 second. Callers turn negative spans away
// first, since the parts would come out negative.
TimeParts PartsOf(Unit::Seconds num) {
    return {num / kDay, num / kHour % 24, num / kMinute % 60, num % kMinute};
}

// Two digits are the least width, not the most: 5 reads "05", while 100 minutes still read "100".
std::string Clock(Unit::Seconds minutes, Unit::Seconds seconds) {
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

// A null text is skipped, so callers may pass a row that lacks one.
void Write(const Unit::TextRef& text, std::string value) {
    if (text) text->text = std::move(value);
}

// For 0 seconds or less there is no duration, and the text keeps what it said before.
void WriteDuration(const Unit::TextRef& text, Unit::Seconds num) {
    if (const auto duration = Unit::ShortDuration(num)) Write(text, *duration);
}

void ShowBanners(const Unit::Banners* banners, bool shown) {
    if (!banners) return;
    for (const Ref<engine::Node>& banner : *banners) SetShown(banner, shown);
}

std::string Count(Unit::Seconds num) {
    return "X" + std::to_string(num);
}

// Each shown group sets both text and limitless, so a row that held another kind before keeps
// nothing of its old visibility. The callers differ only in coinBanners, which says whether coins
// show the banners.
void RowUnit(const Unit::TextRef& text, const Ref<engine::Node>& limitless, const Unit::TextRef& limitlessText,
             int kind, Unit::Seconds num, const Unit::Banners* banner, bool coinBanners) {
    switch (GroupOf(kind)) {
        case KindGroup::Coins:
            SetShown(text, true);
            Write(text, std::to_string(num));
            SetShown(limitless, false);
            ShowBanners(banner, coinBanners);
            break;
        case KindGroup::Countable:
            SetShown(text, true);
            Write(text, Count(num));
            SetShown(limitless, false);
            ShowBanners(banner, false);
            break;
        case KindGroup::TimedUnlimited:
            SetShown(text, false);
            SetShown(limitless, true);
            WriteDuration(limitlessText, num);
            ShowBanners(banner, true);
            break;
        // This timed group uses the plain text and keeps the limitless node hidden; 7200 seconds
        // read "2h" there.
        case KindGroup::TimedDouble:
            SetShown(text, true);
            WriteDuration(text, num);
            SetShown(limitless, false);
            ShowBanners(banner, true);
            break;
        case KindGroup::NotShown: break;
    }
}

}  // namespace

// Keeps the largest unit and rounds down: 7199 gives "1h" and 3599 gives "59m". There is no unit
// above the hour, so two days read "48h".
std::optional<std::string> Unit::ShortDuration(Seconds num) {
    if (num >= kHour) return std::to_string(num / kHour) + "h";
    if (num >= kMinute) return std::to_string(num / kMinute % 60) + "m";
    if (num >= 1) return std::to_string(num % kMinute) + "s";
    return std::nullopt;
}

// Coins carry the X here, as counts do: 500 coins read "X500", where the other item functions
// write "500".
void Unit::ShopItemUnit(TextRef text, int gameDataEnum, Seconds num) {
    switch (GroupOf(gameDataEnum)) {
        case KindGroup::Coins:
        case KindGroup::Countable: Write(text, Count(num)); break;
        case KindGroup::TimedUnlimited:
        case KindGroup::TimedDouble: WriteDuration(text, num); break;
        case KindGroup::NotShown: break;
    }
}

void Unit::BeginnerPackItemUnit(TextRef text, int gameDataEnum, Seconds num) {
    switch (GroupOf(gameDataEnum)) {
        case KindGroup::Coins: Write(text, std::to_string(num)); break;
        case KindGroup::Countable: Write(text, Count(num)); break;
        case KindGroup::TimedUnlimited:
        case KindGroup::TimedDouble: WriteDuration(text, num); break;
        case KindGroup::NotShown: break;
    }
}

void Unit::CollegeItemUnit(TextRef text, Ref<engine::Node> limitless, TextRef limitlessText, int gameDataEnum,
                           Seconds num, const Banners* banner) {
    RowUnit(text, limitless, limitlessText, gameDataEnum, num, banner, true);
}

void Unit::RacingItemUnit(TextRef text, Ref<engine::Node> limitless, TextRef limitlessText, int gameDataEnum,
                          Seconds num, const Banners* banner) {
    RowUnit(text, limitless, limitlessText, gameDataEnum, num, banner, false);
}

void Unit::RegimentalWarfareItemUnit(TextRef text, TextRef noInfinite, Ref<engine::Node> limitless,
                                     TextRef limitlessText, int gameDataEnum, Seconds num, const Banners* banner) {
    const KindGroup group = GroupOf(gameDataEnum);
    // Must come before noInfinite is touched: RowUnit leaves such a kind alone, but noInfinite
    // would already be hidden.
    if (group == KindGroup::NotShown) return;
    if (group != KindGroup::Coins) {
        SetShown(noInfinite, false);
        return RowUnit(text, limitless, limitlessText, gameDataEnum, num, banner, true);
    }
    // Coins show in a text of their own and are written into the others too.
    SetShown(noInfinite, true);
    Write(noInfinite, std::to_string(num));
    SetShown(text, false);
    Write(text, std::to_string(num));
    SetShown(limitless, false);
    Write(limitlessText, std::to_string(num));
    ShowBanners(banner, true);
}

// The seconds are dropped once there are days, so 90061 gives "1D:1H:1M". Parts are not padded and
// zeros stay: 3600 gives "1H:0M:0S".
std::string Unit::ShowTimeText(Seconds num) {
    if (num < 0) return std::string(kNoTime);
    const TimeParts t = PartsOf(num);
    if (t.days > 0) return fmt::format("{}D:{}H:{}M", t.days, t.hours, t.minutes);
    if (t.hours > 0) return fmt::format("{}H:{}M:{}S", t.hours, t.minutes, t.seconds);
    return fmt::format("{}M:{}S", t.minutes, t.seconds);
}

// Below an hour this changes to the padded clock, so 59 reads "00:59".
std::string Unit::ShowTime2Text(Seconds num) {
    if (num < 0) return std::string(kNoTime);
    const TimeParts t = PartsOf(num);
    if (t.days > 0) return fmt::format("{}d  {}h", t.days, t.hours);
    if (t.hours > 0) return fmt::format("{}h  {}m", t.hours, t.minutes);
    return Clock(t.minutes, t.seconds);
}

std::string Unit::ShowTimeChatText(Seconds num) {
    if (num < 0) return std::string(kNoTime);
    const TimeParts t = PartsOf(num);
    if (t.days > 0) return fmt::format("{}d {}h", t.days, t.hours);
    if (t.hours > 0) return fmt::format("{}h {}m", t.hours, t.minutes);
    if (t.minutes > 0) return fmt::format("{}m {}s", t.minutes, t.seconds);
    return fmt::format("{}s", t.seconds);
}

// Minutes are not cut at the hour, so PartsOf does not serve here: 3725 / 60 = 62 and 3725 % 60 =
// 5 give "62:05".
std::string Unit::ShowFrontTimeText(Seconds num) {
    if (num < 0) return std::string(kNoTime);
    return Clock(num / kMinute, num % kMinute);
}

void Unit::ShowTime(TextRef text, Seconds num) {
    Write(text, ShowTimeText(num));
}

void Unit::ShowTime2(TextRef text, Seconds num) {
    Write(text, ShowTime2Text(num));
}

void Unit::ShowTimeChat(TextRef text, Seconds num) {
    Write(text, ShowTimeChatText(num));
}

void Unit::ShowFrontTime(TextRef text, Seconds num) {
    Write(text, ShowFrontTimeText(num));
}

}  // namespace app
