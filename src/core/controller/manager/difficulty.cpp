// How hard a level is for this player: the tables by player type, the bias of the spawners, and the planner's hooks.

#include "core/board/resource.h"
#include "core/board/spawn.h"
#include "core/controller/dynamic_strategy.h"
#include "core/controller/level_table.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/controller/planning/prop_planner.h"

namespace core {
namespace {

/// How the log speaks of a strategy.
struct StrategyWords {
    std::string_view name;
    std::string_view gap;  ///< Before the closing remark.
};

// No value means that neither direction nor near miss is in force, which DynamicLog takes as the
// sign to leave the level index alone.
std::optional<StrategyWords> WordsFor(DynamicStrategy type) {
    switch (type) {
        case DynamicStrategy::Hard: return StrategyWords{"升难", " "};
        case DynamicStrategy::Easy: return StrategyWords{"降难", ""};
        case DynamicStrategy::AlmostWin: return StrategyWords{"惜败", ""};
        default: return std::nullopt;
    }
}

}  // namespace

void EliminateManager::InitializeLevelTables() {
    const auto read = [this](std::string_view name) {
        // A resource that can't be read becomes empty text, so a table is still built. The results
        // are assigned into tables that must already exist.
        return LevelTable(resources->GetTextResource(name).value_or(""));
    };
    *stepTable = read(EliminateConstant::LevelStepIncreaseOrDecreaseData);
    *difficultyTable = read(EliminateConstant::LevelDifficultyData);
}

int EliminateManager::GetStepIncreaseOrDecrease() const {
    return stepTable->At(currentLevel, difficulty.playerType);
}

LevelDifficulty EliminateManager::GetLevelDifficulty(int level, int playerType) const {
    // The number in the table is cast as it stands, so the data has to use the values of
    // LevelDifficulty.
    return static_cast<LevelDifficulty>(difficultyTable->At(level, playerType));
}

void EliminateManager::SetPlayerType(int playerType) {
    difficulty.playerType = playerType;
    // The planner's qualification has to be worked out again whenever one of the figures behind it
    // changes; the setters below do the same for theirs.
    planner->ResetPropsQualification();
}

void EliminateManager::SetPlayerSubType(int playerSubType) {
    difficulty.playerSubType = playerSubType;
    planner->ResetPropsQualification();
}

void EliminateManager::SetTotalLevelNumber(int number) {
    difficulty.totalLevelNumber = number;
    planner->ResetPropsQualification();
}

void EliminateManager::SetDynamicStrategyPropNumber(List<int> strategyNumbers) {
    difficulty.dynamicStrategyPropNumbers = std::move(strategyNumbers);
    planner->ResetPropsQualification();
}

// The type and level are stored even when `strategyData` is null, in which case the data already
// held stays in use. Only new data resets the planner's qualification.
bool EliminateManager::SetDynamicStrategy(DynamicStrategy type, int level,
                                          std::shared_ptr<EliminateDynamicStrategy> strategyData) {
    difficulty.dynamicStrategyType = type;
    difficulty.dynamicStrategyLevel = level;
    if (strategyData) {
        difficulty.dynamicStrategyData = std::move(strategyData);
        planner->ResetPropsQualification();
    } else if (enableLog) {
        Log::Info("<color=orange>【消除关卡内】设置动态难度：</color>未设置热更数据，用本地数据");
    }

    // DynamicLog reads the data, so it can run only when there is some. Without it the level is
    // not checked against the list here; StartDynamicStrategy does that after loading the local
    // data.
    if (difficulty.dynamicStrategyData) {
        DynamicLog();
    } else if (enableLog) {
        Log::Info("<color=red>【消除关卡内】设置动态难度：</color> 当前无动态策略数据，可能处在非关卡运行状态!!!");
    }
    return true;
}

void EliminateManager::StartDynamicStrategy() {
    planner->StartLevel();
    // Data handed over through SetDynamicStrategy takes precedence; the local asset is loaded only
    // when none has been set.
    if (!difficulty.dynamicStrategyData) {
        const Ref<Node> asset = resources->GetResource(EliminateConstant::DynamicStrategyData);
        difficulty.dynamicStrategyData =
            std::make_shared<EliminateDynamicStrategy>(asset->GetComponent<DynamicStrategyAsset>()->strategy);
    }
    // This does more than log: it brings the level into range, so it has to come after the data is
    // loaded and before the planner is asked for its segment.
    DynamicLog();
    planner->ResetInfor(planner->GetOneDynamicStrategyPropSegment(true), true);
}

/// Logs the strategy, and sets a level beyond its last one back to that.
void EliminateManager::DynamicLog() {
    const std::optional<StrategyWords> words = WordsFor(difficulty.dynamicStrategyType);
    if (!words) {
        if (enableLog) Log::Info("<color=red>【消除关卡内】默认难度，无升降难</color>");
        return;
    }

    const List<std::string> names = difficulty.dynamicStrategyData->LevelNames(difficulty.dynamicStrategyType);
    // The copy keeps the requested level, so that the messages below can report it after the
    // stored one has been corrected.
    const int level = difficulty.dynamicStrategyLevel;
    // The correction comes before the test of `enableLog`, so play doesn't depend on logging. With
    // three names the valid levels are 0 to 2, and a request for 5 is stored as 2; with no names
    // at all, 0 becomes -1. A negative level is left as it is and not logged.
    if (level >= names.Count()) difficulty.dynamicStrategyLevel = names.Count() - 1;
    if (!enableLog || level < 0) return;

    if (level < names.Count()) {
        Log::Info("<color=orange>【消除关卡内】设置动态难度：</color>{}", names[level]);
    } else {
        Log::Info(
            "<color=red>【消除关卡内】{0}设置失败，{0}档次下标越界 {0}档{1} "
            "{0}总数{2}</color>{3}（档位需要小于总数值）",
            words->name, level, names.Count(), words->gap);
        Log::Info("<color=red>【消除关卡内】{}档被自动调回{}</color>", words->name, difficulty.dynamicStrategyLevel);
    }
}

float EliminateManager::GetDynamicStrategySpawnSameTypeRate(Ref<EliminateSpawn> spawner) const {
    // Without strategy data the spawner gets the neutral rate. With it, the rate depends on the
    // strategy, on the moves and targets left, and on how far the spawner is from the interaction
    // line; a null spawner counts as distance 0.
    if (!difficulty.dynamicStrategyData) return EliminateDynamicStrategy::kNoBias;
    const LevelProgress progress{.movesTotal = moves.total,
                                 .movesUsed = moves.used,
                                 .movesLeft = moves.left,
                                 .targetsTotal = TargetTotalCount(),
                                 .targetsLeft = TargetCurrentCount()};
    return difficulty.dynamicStrategyData->SpawnSameTypeRate(
        {difficulty.dynamicStrategyType, difficulty.dynamicStrategyLevel}, progress,
        spawner ? spawner->DistanceToInteractionLine() : 0);
}

bool EliminateManager::IsDynamicStrategyEnabled() const {
    return planner->IsEnabled();
}

// LateUpdate calls this on request. The rehearsal comes first, and the two calls after it merely
// raise requests, which the next frame's pass over the board picks up.
void EliminateManager::DynamicStrategyRehearsal() {
    planner->Rehearsal();
    CheckFall(false);
    CheckGridsReactions();
}

ShapeState EliminateManager::JudgeDynamicStrategyShape(const EliminateReactInfo& shape, const GridTable& grids) {
    return planner->JudgeShape(shape, grids);
}

void EliminateManager::FallMatchReaction() {
    planner->ChangeMatchCount();
}

void EliminateManager::AddCurrentRoundDynamicStrategyPropExecuteInfor() {
    // The host hears of a round only when the planner returns a record for it.
    if (const auto record = planner->RecordRound()) CallHost(host.OneStepDynamicStrategyPropInfor, *record);
}

const FallMaps& EliminateManager::CountAndGetFallInfor() {
    // The weights must be flooded over the current cells before the maps are read, otherwise the
    // maps would not reflect this board. The result is a reference into the mover, so a caller
    // that needs the figures later should copy them.
    mover->FloodSetWeight(*GetCurrentGrids());
    return mover->GetFallInfor();
}

}  // namespace core
