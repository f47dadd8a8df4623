#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/node.h"

namespace engine {
class Text;
}

namespace app {

/// Writes item amounts by kind (the values of `GameDataEnum`) and countdowns into texts. A count reads "X3", coins
/// read as the plain number, timed items as a short duration ("2h", "5m", "59s"). For timed items the amount is in
/// seconds. Kinds that are not shown leave everything alone.
class Unit {
public:
    using Seconds = std::int64_t;
    using Banners = std::vector<engine::Ref<engine::Node>>;
    using TextRef = engine::Ref<engine::Text>;

    static void ShopItemUnit(TextRef text, int gameDataEnum, Seconds num);
    static void BeginnerPackItemUnit(TextRef text, int gameDataEnum, Seconds num);
    static void CollegeItemUnit(TextRef text, engine::Ref<engine::Node> limitless, TextRef limitlessText,
                                int gameDataEnum, Seconds num, const Banners* banner);
    /// As `CollegeItemUnit`, but coins hide the banners.
    static void RacingItemUnit(TextRef text, engine::Ref<engine::Node> limitless, TextRef limitlessText,
                               int gameDataEnum, Seconds num, const Banners* banner);
    static void RegimentalWarfareItemUnit(TextRef text, TextRef noInfinite, engine::Ref<engine::Node> limitless,
                                          TextRef limitlessText, int gameDataEnum, Seconds num, const Banners* banner);

    /// Any enumeration of item kinds.
    template <class Kind>
    requires std::is_enum_v<Kind>
    static void ShopItemUnit(TextRef text, Kind kind, Seconds num) { ShopItemUnit(text, static_cast<int>(kind), num); }
    template <class Kind>
    requires std::is_enum_v<Kind>
    static void BeginnerPackItemUnit(TextRef text, Kind kind, Seconds num) {
        BeginnerPackItemUnit(text, static_cast<int>(kind), num);
    }

    /// "1D:2H:3M", "2H:3M:4S", "3M:4S".
    static void ShowTime(TextRef text, Seconds num);
    /// "1d  1h", "1h  2m", or the clock "01:05".
    static void ShowTime2(TextRef text, Seconds num);
    /// "1d 1h", "1h 2m", "2m 5s", "45s".
    static void ShowTimeChat(TextRef text, Seconds num);
    /// The clock with whole minutes: "62:05".
    static void ShowFrontTime(TextRef text, Seconds num);

    // The same texts, for those who write them elsewhere. Each is "--" for a negative time.
    static std::string ShowTimeText(Seconds num);
    static std::string ShowTime2Text(Seconds num);
    static std::string ShowTimeChatText(Seconds num);
    static std::string ShowFrontTimeText(Seconds num);
    /// "5h", "2m", "59s"; nothing for 0 or less.
    static std::optional<std::string> ShortDuration(Seconds num);
};

}  // namespace app
