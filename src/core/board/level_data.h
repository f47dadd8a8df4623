#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/board/constant.h"
#include "core/prelude.h"

// The records that a level text holds, each with its reader and writer; docs/levels.md describes the text.
// `d` is the depth at which a record is written, which picks its separators. Readers throw `LevelDataError` for a text
// outside the format, and writers for a record that the format cannot hold.

namespace core {

/// What is wrong with a level, and where, in one line.
class LevelDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A goal: so many pieces of a type.
struct EliminateTargetData {
    ItemType targetType = ItemType::None;
    int Count = 0;

    static EliminateTargetData ToTargetData(std::string_view targetString, int d);
    static std::string ToTargetString(const EliminateTargetData& targetData, int d);
};

/// What a collector takes, and the size of it and of the other rectangular pieces.
struct EliminateCollectData {
    ItemType collectType = ItemType::None;  ///< `None`: the piece has no such settings.
    int count = 1;
    int width = 2;
    int height = 2;

    static EliminateCollectData ToCollectData(std::string_view collectString, int d);
    static std::string ToCollectString(const EliminateCollectData& collectData, int d);
};

/// A piece. Beyond its type and place, each field means something to a few types only.
struct EliminateItemData {
    bool isRandomItem = false;
    ItemType itemType = ItemType::Match1;
    int gridH = 0;
    int gridW = 0;
    bool isFilthy = false;  ///< A milk conveyer's path is a closed loop.
    ItemType controllerType = ItemType::None;
    List<EliminateItemData> itemListeners;
    List<EliminateItemData> tails;
    List<int> pathH, pathW;
    EliminateCollectData collectData;
    /// The prizes of a slot machine, as type numbers.
    List<int> slotsTypes = {int(ItemType::Exchange), int(ItemType::Bomb), int(ItemType::Vertical),
                            int(ItemType::Missle)};
    int lifeCount = -1;  ///< Zero or less keeps the type's own.
    int64_t typeState = 0;
    List<int> pathH1, pathW1, pathH2, pathW2, pathH3, pathW3;

    static EliminateItemData ToItemData(std::string_view itemString, int d);
    static std::string ToItemString(const EliminateItemData& itemData, int d);
};

/// A spawner. The lists from `rates` to `lessThanTargetCounts` run parallel to `itemTypes`.
struct EliminateSpwanData {
    List<ItemType> centernTypes;                              ///< Spawned first, in this order.
    EliminateDirection direction = EliminateDirection::None;  ///< The way its pieces fall; `None`: no spawner.
    List<ItemType> itemTypes;
    List<int> rates;
    bool breakTripple = true;
    List<int> mustExistThresholds;
    List<int> sameTimeThresholds;
    List<bool> lessThanTargetCounts;
    List<ItemType> showSpawnTypes;

    static EliminateSpwanData ToSpawnData(std::string_view spawnString, int d);
    static std::string ToSpawnString(const EliminateSpwanData& spawnData, int d);
};

struct EliminateExitData {
    EliminateDirection direction = EliminateDirection::None;
    List<ItemType> outTypes;  ///< Only kept: what an exit takes is fixed by piece type.

    static EliminateExitData ToExitData(std::string_view exitString, int d);
    static std::string ToExitString(const EliminateExitData& exitData, int d);
};

struct EliminatePortalData {
    EliminateDirection direction = EliminateDirection::None;
    EliminateDirection outDirection = EliminateDirection::None;
    int outterGridH = 0;
    int outterGridW = 0;
    bool visible = false;

    static EliminatePortalData ToPortalData(std::string_view portalString);
    static std::string ToPortalString(const EliminatePortalData& portalData);
};

/// A wall on one side of a cell. The next cell may be a hole or lie off the board.
struct EliminateClapBoardData {
    EliminateDirection direction = EliminateDirection::None;
    int gridH = 0;
    int gridW = 0;
    int nextGridH = 0;
    int nextGridW = 0;

    static EliminateClapBoardData ToClapboardData(std::string_view clapboardString);
    static std::string ToClapboardString(const EliminateClapBoardData& clapboardData);
};

/// A cell. Its arrays of four are indexed by `EliminateDirection`; an entry whose direction is `None` is absent.
struct EliminateGridData {
    struct DirectionNextGrids {
        Array<int, 3> nexts = {-1, -1, -1};
    };

    int wIndex = 0;
    int hIndex = 0;
    /// For each gravity, the neighbours that a piece may fall into.
    Array<DirectionNextGrids, 4> nextGridsW{}, nextGridsH{};
    EliminateDirection direction = EliminateDirection::Down;
    List<EliminateItemData> items;
    Array<EliminateSpwanData, 4> spawners{};
    Array<EliminateExitData, 4> exits{};
    EliminatePortalData portal;
    Array<EliminateClapBoardData, 4> clapBoards{};
    ItemType varyType = ItemType::None;  ///< The piece type that this cell consumes.
    int weight = 0;

    static EliminateGridData ToGridData(std::string_view gridString, int d);
    static std::string ToGridString(const EliminateGridData& gridData, int d);
};

/// One row of a wind's gravity, by column.
struct EliminateWaveWidth {
    List<EliminateDirection> W;

    static EliminateWaveWidth ToWaveWidthData(std::string_view waveWidthString);
    static std::string ToWaveWidthString(const EliminateWaveWidth& waveWidth);
};

struct EliminateWindData {
    bool existWind = false;
    bool isJustShow = false;
    float timeInterval = 0;
    List<EliminateWaveWidth> H0;  ///< Bottom row first.

    static EliminateWindData ToWindData(std::string_view windString, int d);
    static std::string ToWindString(const EliminateWindData& windData, int d);
};

/// What the `Random` pieces of a page turn into.
struct EliminateRandomItemData {
    List<ItemType> randomTypes;
    List<int> randomRates;

    /// A weighted draw that avoids `freezedTypes` while any other type is left; `None` when the record is empty.
    ItemType GetRandomType(const List<ItemType>& freezedTypes) const;

    static EliminateRandomItemData ToRandomItemData(std::string_view randomString, int d);
    static std::string ToRandomItemString(const EliminateRandomItemData& randomData, int d);
};

struct EliminateTutoralData {
    /// One step of a tutorial.
    struct TutoralWave {
        List<int> interactGridsH, interactGridsW;
        List<int> showGridsH, showGridsW;
        std::string info;
        bool isInOrder = false;
        bool enableTap = false;
        int infoW = 0;
        int infoH = 0;
        PropType uiProp = PropType::None;
        int target = -1;  ///< Points at the move counter (0) or the goals (1).
        List<int> missleGridH, missleGridW;
    };

    List<TutoralWave> waves;

    static EliminateTutoralData ToTutoralData(std::string_view tutoralString, int d);
    static std::string ToTutoralString(const EliminateTutoralData& tutoralData, int d);
};

using TutoralWave = EliminateTutoralData::TutoralWave;

/// What comes out of a piece of `destroyType` when it is destroyed.
struct EliminateGenerateData {
    ItemType destroyType = ItemType::None;
    List<ItemType> samePlaceTypes;
    List<int> samePlaceRates;
    List<ItemType> mustTypes;
    int mayCount = 0;
    List<ItemType> mayTypes;
    List<int> mayRates;

    static EliminateGenerateData ToGenerateData(std::string_view generateString, int d);
    static std::string ToGenerateString(const EliminateGenerateData& generateData, int d);
};

/// One board of a level.
struct EliminatePageData {
    int width = 0;
    int height = 0;
    List<EliminateGridData> grids;
    List<EliminateItemData> itemControllers;
    EliminateWindData wind;
    EliminateRandomItemData randomItem;
    EliminateTutoralData tutoralData;
    List<EliminateTargetData> targets;
    int connectToPrePage = 0;  ///< 1: what is left on the previous page comes out of this page's spawners.
    EliminateDirection moveDirection = EliminateDirection::Up;  ///< The slide to the next page.
    int forbidSingleTapStep = 0;                                ///< Taps are refused until this many moves are used.

    static EliminatePageData ToPageData(std::string_view pageString, int d);
    static std::string ToPageString(const EliminatePageData& pageData, int d);
};

/// One variant of a level.
struct EliminateLevelData {
    List<EliminatePageData> pages;
    List<EliminateTargetData> targets;
    int countDown = 0;  ///< Moves.
    List<int> scores;   ///< Star thresholds.
    List<EliminateGenerateData> generateDatas;
    bool preView = true;
    List<int> dyeRates;  ///< Six once read. An empty list is written as five equal colours.
    List<ItemType> missleHitTypes;
    List<int> missleHitWeights;
    bool useDyeRate = false;
    List<ItemType> rocketHitTypes;
    List<int> rocketHitWeights;
    List<int> missleHitTargetWeights;
    List<int> rocketHitTargetWeights;

    static EliminateLevelData ToLevelData(std::string_view levelString);
    static std::string ToLevelString(const EliminateLevelData& levelData);
};

/// A whole level text: the variants, and which of them is played on which attempt.
struct EliminateLevelCoverData {
    static constexpr int kMaxSubLevels = 20;

    List<EliminateLevelData> subLevels;
    List<int> times;  ///< The play counts that have a variant of their own.
    List<int> index;  ///< Parallel to `times`: positions in `subLevels`.

    /// The position of the variant for a play count; 0 unless `times` lists it.
    int SubLevelIndex(int playTimes) const;

    /// Throws `LevelDataError` unless every variant can be built and played.
    void Validate() const;

    /// No record for a text of fewer than ten characters.
    static std::optional<EliminateLevelCoverData> ToCoverData(std::string_view coverString);
    /// Empty when there are too many variants.
    static std::string ToCoverString(const EliminateLevelCoverData& coverData);
};

}  // namespace core
