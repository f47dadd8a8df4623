#include "meta/levelflow/all_level_data.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/tables/excel_mgr.h"
#include "engine/host/log.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::levelflow {

APP_SERVICE(AllLevelData);

namespace {

constexpr char kRecordSeparator = ';';
constexpr char kFieldSeparator = '#';
constexpr std::size_t kRecordFields = 8;

/// A decimal integer, with a sign allowed in front; nothing for anything else, an overflow included.
std::optional<int> ParseLevelField(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// The pieces of `text` between the separators, empty ones included.
std::vector<std::string_view> SplitLevelText(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

/// One record of the save text, and its level.
std::optional<std::pair<int, LevelData>> ParseLevelRecord(std::string_view text) {
    const std::vector<std::string_view> parts = SplitLevelText(text, kFieldSeparator);
    if (parts.size() < kRecordFields) return std::nullopt;
    std::array<int, kRecordFields> values{};
    for (std::size_t i = 0; i < kRecordFields; ++i) {
        const std::optional<int> value = ParseLevelField(parts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    const auto [level, score, star, steps, type, enterNum, remainingSteps, winNum] = values;
    return std::pair{level, LevelData{.Score = score,
                                      .Star = star,
                                      .EnterNum = enterNum,
                                      .WinNum = winNum,
                                      .Steps = steps,
                                      .Type = static_cast<LevelBtnType>(type),
                                      .RemainingSteps = remainingSteps}};
}

/// The records of levels 1 to N, the first level without a record ending the run, in the order saved. The highest
/// level is the number of records and must have one of its own: a text with a gap or a level outside the run, as an
/// edited or damaged save may hold, would leave the player a level that can never be entered. Nothing when the run is
/// all there is.
std::optional<LevelMap> RecordsInARow(const LevelMap& levels) {
    int last = 0;
    while (levels.Contains(last + 1)) ++last;
    if (last == levels.Count()) return std::nullopt;
    LevelMap kept;
    for (const auto& [level, data] : levels)
        if (level >= 1 && level <= last) kept[level] = data;
    return kept;
}

}  // namespace

std::optional<LevelMap> AllLevelData::String2Dictionary(std::string_view dataString) {
    LevelMap dic;
    if (dataString.empty()) return dic;
    for (const std::string_view text : SplitLevelText(dataString, kRecordSeparator)) {
        auto record = ParseLevelRecord(text);
        if (!record || dic.Contains(record->first)) return std::nullopt;
        dic[record->first] = record->second;
    }
    return dic;
}

std::string AllLevelData::Dictionary2String(const LevelMap& dic) {
    std::string text;
    text.reserve(static_cast<std::size_t>(dic.Count()) * 24);
    for (const auto& [level, data] : dic) {
        if (!text.empty()) text += kRecordSeparator;
        fmt::format_to(std::back_inserter(text), "{1}{0}{2}{0}{3}{0}{4}{0}{5}{0}{6}{0}{7}{0}{8}", kFieldSeparator,
                       level, data.Score, data.Star, data.Steps, static_cast<int>(data.Type), data.EnterNum,
                       data.RemainingSteps, data.WinNum);
    }
    return text;
}

void AllLevelData::Init() {
    app::LevelFlow().currentMaxLevel = [this] { return CurrentMaxLevel(); };
    levels = ReadSaved();
    MigrateLegacy();
}

LevelMap AllLevelData::ReadSaved() {
    const std::string text = app::DataMgr::GetObjectData<std::string>(kSaveKey, std::string());
    std::optional<LevelMap> dic = String2Dictionary(text);
    if (!dic) {
        engine::Log::Error("String2Dictionary异常，dataString->{}", text);
        // Whatever is saved next replaces the text, so it is set aside first.
        app::DataMgr::SaveObjectData(kUnreadableKey, text);
        return {};
    }
    if (std::optional<LevelMap> kept = RecordsInARow(*dic)) {
        engine::Log::Error(
            "the level records skip a level: the {} records of levels 1 to {} are kept, {} others are "
            "left out, and the text is kept aside",
            kept->Count(), kept->Count(), dic->Count() - kept->Count());
        app::DataMgr::SaveObjectData(kUnreadableKey, text);
        return std::move(*kept);
    }
    return std::move(*dic);
}

void AllLevelData::MigrateLegacy() {
    // The legacy key stays and is compared at every start; a player who has gone further since keeps the new text.
    if (!app::DataMgr::ContainsKey(kLegacyKey)) return;
    LevelMap legacy = app::DataMgr::GetObjectData<LevelMap>(kLegacyKey, LevelMap());
    if (std::optional<LevelMap> kept = RecordsInARow(legacy)) legacy = std::move(*kept);
    if (levels.Count() >= legacy.Count()) return;
    levels = std::move(legacy);
    Save();
    engine::Log::Info("兼容数据完毕");
}

LevelMap& AllLevelData::LevelDic() {
    if (levels.empty()) levels = ReadSaved();
    if (levels.empty()) {
        levels[app::LevelFlowHooks::kFirstLevel] = LevelData{.Type = LevelBtnType::Unlock};
        Save();
    }
    return levels;
}

int AllLevelData::CurrentMaxLevel() {
    return LevelDic().Count();
}

std::optional<LevelData> AllLevelData::GetLevelDic(int num) {
    const LevelData* data = LevelDic().Find(num);
    return data ? std::optional(*data) : std::nullopt;
}

void AllLevelData::SetLevel(int num, const LevelData& levelData) {
    LevelDic()[num] = levelData;
    Save();
}

void AllLevelData::SetLevel(const LevelMap& levelDic) {
    LevelMap& mine = LevelDic();
    for (const auto& [level, data] : levelDic) {
        mine[level] = data;
        app::MessageCenter::SendMessage(fmt::format("{}{}", kRefreshMessage, level), level);
    }
    Save();
}

void AllLevelData::SetLevel(int, LevelMap dic) {
    levels = std::move(dic);
    Save();
}

void AllLevelData::RmoveLevel(int num) {
    LevelDic().Remove(num);
    Save();
}

int AllLevelData::GetTotalStars() {
    const app::ExcelMgr& tables = app::ExcelMgr::GetInstance();
    int stars = 0;
    for (const auto& [level, data] : LevelDic()) {
        const auto* row = tables.Get<app::tables::Level::Sheet1>(level);
        if (row && row->Type != kGoldLevelType) stars = CountPlus(stars, data.Star);
    }
    return stars;
}

int AllLevelData::ShownLevel(int level) {
    const int last = Neighbours().LevelCount(app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>());
    return last > 0 ? std::min(level, last) : level;
}

int AllLevelData::GetSteps(int num) {
    const LevelData* data = LevelDic().Find(num);
    return data ? data->Steps : 0;
}

void AllLevelData::SetSteps(int num, int steps) {
    LevelData* data = LevelDic().Find(num);
    if (!data || data->Steps != 0) return;
    data->Steps = steps;
    Save();
}

int AllLevelData::GetRemainingSteps(int num) {
    const LevelData* data = LevelDic().Find(num);
    return data ? data->RemainingSteps : 0;
}

void AllLevelData::Save() {
    app::DataMgr::SaveObjectData(kSaveKey, Dictionary2String(levels));
}

}  // namespace meta::levelflow
