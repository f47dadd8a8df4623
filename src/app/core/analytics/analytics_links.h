#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/game_data.h"
#include "app/core/message_center.h"

// Everything that the analytics read of the clock, the inventory, the level records and the tables, in one place.
namespace app::analytics {

using ItemKind = GameDataEnum;
/// The kind's name as events report it ("CION").
std::string_view ItemName(ItemKind kind);

/// One change of the inventory, as "MESSAGE_UPDATE_DATA_PROP" carries it.
struct InventoryChange {
    ItemKind kind = ItemKind::NORMAL;
    /// The change asked for, and the count before it.
    int num = 0;
    int oldNum = 0;
};
/// Nothing for a payload of another type.
std::optional<InventoryChange> ReadInventoryChange(const Payload& payload);

/// Local game time.
DateTime LocalNow();
/// Milliseconds from 1970-01-01 00:00 to local game time.
std::int64_t TimeStamp();
/// Seconds since the process started, in real time.
int SecondsSinceStart();
/// An endless interval of `seconds` of game time; the soft restart clears it with every other timer.
void StartInterval(int seconds, std::function<void()> tick);

/// The count of a kind, as the inventory reports it; lives from the life record, the one place that holds them.
int ItemCount(ItemKind kind);
/// The highest level reached.
int HighestLevel();

/// A row of the attribution sheet.
struct AdjustRow {
    std::string adjustID;
    std::string eventName;
    std::string nickName;
    std::string note;
    int conditionType = 0;
    std::string condition;
    int trackFrequency = 0;
};
std::vector<AdjustRow> AdjustSheet();

}  // namespace app::analytics
