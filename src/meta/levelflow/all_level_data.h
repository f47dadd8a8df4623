#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/service_mgr.h"
#include "engine/base/containers.h"

namespace meta::levelflow {

/// How far a level is played.
enum class LevelBtnType { Pass = 0, Unlock = 1, NotUnlock = 2 };

/// The player's record of one level.
struct LevelData {
    static constexpr int kNoWinYet = -1;

    int Score = 0;
    int Star = 0;
    /// Every entry into the level counts.
    int EnterNum = 0;
    /// The level is shown for the `WinNum` + 1-th time, which picks its sub-level.
    int WinNum = 0;
    /// Moves added at every entry (taken away when negative); the difficulty strategies set it once.
    int Steps = 0;
    LevelBtnType Type = LevelBtnType::NotUnlock;
    /// Moves left at the first win.
    int RemainingSteps = kNoWinYet;

    void Fields(auto& field) {
        field("Score", Score);
        field("Star", Star);
        field("EnterNum", EnterNum);
        field("WinNum", WinNum);
        field("Steps", Steps);
        field("Type", Type);
        field("RemainingSteps", RemainingSteps);
    }
    bool operator==(const LevelData&) const = default;
};

/// A count with `more` added, held within the range of an int: a damaged or edited save may hold one at its end,
/// where one more would overflow.
inline int CountPlus(int count, int more = 1) {
    const std::int64_t sum = std::int64_t{count} + more;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// Level number to record, in the order the levels were reached; that order is the order of the save text.
using LevelMap = engine::OrderedMap<int, LevelData>;

/// The player's progress: a record for every unlocked level, so the number of records is the highest level. Saved per
/// user as one text; the older object form is read at every start to bring old saves over.
class AllLevelData : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "AllLevelDataNew";
    static constexpr std::string_view kLegacyKey = "AllLevelData";
    /// Where a save text that could not be read whole is kept before a fresh start replaces it, so that support can
    /// bring the player's progress back by hand.
    static constexpr std::string_view kUnreadableKey = "AllLevelDataNewUnreadable";
    static constexpr std::string_view kRefreshMessage = "Message_Map_Refresh_Butten";
    static constexpr int kGoldLevelType = 4;

    /// Brings a legacy save over when it holds more levels, then loads the records of the current user.
    void Init() override;

    /// The records; a player without any gets level 1, saved at once.
    LevelMap& LevelDic();
    int CurrentMaxLevel();
    std::optional<LevelData> GetLevelDic(int num);
    void SetLevel(int num, const LevelData& levelData);
    /// Merges the records into the player's and announces each merged level to its map button.
    void SetLevel(const LevelMap& levelDic);
    /// Replaces every record.
    void SetLevel(int num, LevelMap dic);
    void RmoveLevel(int num);
    /// Stars of the levels in the level table, gold levels left out.
    int GetTotalStars();
    /// A player's level as the boards and the team lists show it: one who has won every level that can be played
    /// stands on the last, as on the home page's button, not on a level past it.
    static int ShownLevel(int level);
    int GetSteps(int num);
    /// Stores the moves only on a record whose stored moves are still 0.
    void SetSteps(int num, int steps);
    int GetRemainingSteps(int num);
    /// Forgets the records in memory; the save stays.
    void ClearAll() { levels.clear(); }

    /// The save text: "level#Score#Star#Steps#Type#EnterNum#RemainingSteps#WinNum" per record, ";" between them.
    static std::string Dictionary2String(const LevelMap& dic);
    /// Nothing when the text cannot be read as a whole; the empty text is no records.
    static std::optional<LevelMap> String2Dictionary(std::string_view dataString);

private:
    /// The saved records; an unreadable text is logged, kept aside and read as none, and one that skips a level is
    /// logged, kept aside and read up to the gap.
    static LevelMap ReadSaved();
    void MigrateLegacy();
    void Save();

    LevelMap levels;
};

}  // namespace meta::levelflow
