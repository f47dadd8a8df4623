/*
 * Sorts the sheet's rows into one map per condition type at load and, when an event arrives, finds
 * the rows that its first detail satisfies and sends their tokens to the native agent. Load must
 * run before TrackEvent, since an event name that is not in conditionTypeMap is dropped without a
 * message. That map decides which of the four row maps is searched. Each send passes through
 * InternalTrackEvent, where GameTrackData can still hold it back for its frequency.
 */
#include "app/core/analytics/tracker_adjust.h"

#include <charconv>

#include "app/core/analytics/game_track_data.h"
#include "engine/host/log.h"
#include "engine/host/native.h"

namespace app {
namespace {

constexpr int kEveryTime = 2;
// ParseFloat rounds this bound and its counterpart to the nearest 32-bit float, which is
// 1000000000 in size, so an upper bound of "#" still turns away values from 1000000000 up.
constexpr std::string_view kUnboundedBelow = "-999999999.0";
constexpr std::string_view kUnboundedAbove = "999999999.0";
constexpr std::string_view kUnbounded = "#";

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == text.npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

/// The whole text as a 32-bit float, in invariant form.
std::optional<float> ParseFloat(std::string_view text) {
    const std::string trimmed = Trimmed(text);
    float value = 0;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // from_chars accepts a leading minus but not a plus, so "+5" has its sign stepped over first.
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, fault] = std::from_chars(begin, end, value);
    // Requiring the parse to stop at the end refuses "12abc", which from_chars alone would read as
    // 12.
    if (fault != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

// Load and TrackEvent must build the key the same way. Neither trims its text, so a detail has to
// match the sheet's condition to the letter, blanks and case included.
std::string Kind3Key(std::string_view eventName, std::string_view condition) {
    return "[" + std::string(eventName) + "][" + std::string(condition) + "]";
}

}  // namespace

// The row is moved into excelData first, so the body must read excelData and not the parameter. A
// Between condition of "[3, #)" becomes {"3", "1", "999999999.0", "0"}.
AdjustEventInfo::AdjustEventInfo(analytics::AdjustRow row) : excelData(std::move(row)) {
    switch (excelData.conditionType) {
        case ConditionTypeEqual:
        case ConditionTypeText:
            condition = {excelData.condition};
            break;
        case ConditionTypeBetween: {
            const std::string interval = Trimmed(excelData.condition);
            condition.assign(4, "");
            const auto complain = [this] {
                engine::Log::Warning("adjust打点数据区间配置错误，adjustID->{}", excelData.adjustID);
            };
            // front() and back() are undefined on an empty string, so empty text yields a
            // character that matches no bracket and both complaints are logged.
            const char opening = interval.empty() ? '\0' : interval.front();
            const char closing = interval.empty() ? '\0' : interval.back();
            if (opening == '[' || opening == '(') condition[1] = opening == '[' ? "1" : "0";
            else complain();
            if (closing == ')' || closing == ']') condition[3] = closing == ']' ? "1" : "0";
            else complain();
            // The size test keeps size() - 2 from wrapping round on text shorter than two
            // characters.
            const std::string inner = interval.size() >= 2 ? interval.substr(1, interval.size() - 2) : std::string();
            // The bounds are the first two pieces between commas; any piece after them is not read.
            const std::size_t comma = inner.find(',');
            const std::size_t next = comma == inner.npos ? inner.npos : inner.find(',', comma + 1);
            const std::string lower = Trimmed(inner.substr(0, comma));
            // Without a second comma next is npos and the length comes out huge; substr cuts it to
            // what is left, so an inner text of "3,8" still gives "8".
            const std::string upper =
                comma == inner.npos ? std::string() : Trimmed(inner.substr(comma + 1, next - (comma + 1)));
            condition[0] = lower == kUnbounded ? std::string(kUnboundedBelow) : lower;
            condition[2] = upper == kUnbounded ? std::string(kUnboundedAbove) : upper;
            break;
        }
        default:
            break;
    }
}

void TrackerAdjust::Initialize(const std::any&) {
    Load(analytics::AdjustSheet());
}

// Nothing is cleared first. A repeated key replaces the earlier row in maps 0 and 3, while maps 1
// and 2 gather every row of an event.
void TrackerAdjust::Load(const std::vector<analytics::AdjustRow>& rows) {
    for (const analytics::AdjustRow& row : rows) {
        // An interval without its two bounds cannot be weighed: the row is left out, and the rest still load.
        if (row.conditionType == AdjustEventInfo::ConditionTypeBetween && row.condition.find(',') == std::string::npos) {
            engine::Log::Error("adjust打点数据区间配置错误，adjustID->{}", row.adjustID);
            continue;
        }
        // Only one type is kept per event name, that of the last row loaded, and TrackEvent
        // searches that type's map alone. The rows of one event therefore have to share a type.
        conditionTypeMap[row.eventName] = row.conditionType;
        AdjustEventInfo info(row);
        switch (row.conditionType) {
            case AdjustEventInfo::ConditionTypeNone:
                _eventInfoMap0.insert_or_assign(row.eventName, std::move(info));
                break;
            case AdjustEventInfo::ConditionTypeEqual:
                _eventInfoMap1[row.eventName].push_back(std::move(info));
                break;
            case AdjustEventInfo::ConditionTypeBetween:
                _eventInfoMap2[row.eventName].push_back(std::move(info));
                break;
            case AdjustEventInfo::ConditionTypeText:
                _eventInfoMap3.insert_or_assign(Kind3Key(row.eventName, row.condition), std::move(info));
                break;
            default:
                break;
        }
    }
}

void TrackerAdjust::TrackEvent(std::string_view eventName, const TrackDetails& details) {
    const auto kind = conditionTypeMap.find(eventName);
    if (kind == conditionTypeMap.end()) return;
    // Gives null when the map lacks the event, which both InternalTrackEvent and TrackByValue
    // accept.
    const auto rowsOf = [eventName](const auto& map) {
        const auto found = map.find(eventName);
        return found == map.end() ? nullptr : &found->second;
    };
    switch (kind->second) {
        case AdjustEventInfo::ConditionTypeNone:
            InternalTrackEvent(rowsOf(_eventInfoMap0));
            break;
        case AdjustEventInfo::ConditionTypeEqual:
            TrackByValue(eventName, rowsOf(_eventInfoMap1), details, false);
            break;
        case AdjustEventInfo::ConditionTypeBetween:
            TrackByValue(eventName, rowsOf(_eventInfoMap2), details, true);
            break;
        case AdjustEventInfo::ConditionTypeText:
            if (!details.empty()) {
                const auto found = _eventInfoMap3.find(Kind3Key(eventName, details[0]));
                if (found != _eventInfoMap3.end()) InternalTrackEvent(&found->second);
            }
            break;
        default:
            break;
    }
}

void TrackerAdjust::TrackByValue(std::string_view, const std::vector<AdjustEventInfo>* rows,
                                 const TrackDetails& details, bool between) {
    if (!rows || details.empty()) return;
    const std::optional<float> value = ParseFloat(details[0]);
    if (!value) {
        engine::Log::Error("adjust打点，condition解析失败->{}", details[0]);
        return;
    }
    // There is no stop at the first match, so a value that fits several rows sends several tokens.
    // For "[3, 8)" the values 3 and 7.5 pass, and 8 does not. When between is false the upper test
    // is skipped.
    for (const AdjustEventInfo& row : *rows) {
        const auto& condition = row.Condition();
        const std::optional<float> lower = condition.empty() ? std::nullopt : ParseFloat(condition[0]);
        // A bound that does not parse leaves its row out; it is not taken as zero.
        if (!lower || *value < *lower) continue;
        if (between) {
            const std::optional<float> upper = condition.size() > 2 ? ParseFloat(condition[2]) : std::nullopt;
            if (!upper || !(*value < *upper)) continue;
        }
        InternalTrackEvent(&row);
    }
}

void TrackerAdjust::InternalTrackEvent(const AdjustEventInfo* eventInfo) {
    if (!eventInfo) return;
    if (!GameTrackData::AdjustTrackAble(eventInfo->AdjustID(), eventInfo->TrackFrequency())) return;
    engine::Log::Info("adjust_track->[{}]->[{}]}}", eventInfo->AdjustID(), eventInfo->Note());
    engine::Native::Call(kAgentClass, "trackEvent", {eventInfo->AdjustID()});
    // The record is kept by token and not by row, so rows that share a token also share their
    // mark.
    if (eventInfo->TrackFrequency() != kEveryTime) GameTrackData::MarkAdjustTrack(eventInfo->AdjustID());
}

}  // namespace app
