#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "engine/base/containers.h"
#include "meta/levelflow/level_messages.h"

namespace meta::levelflow {

/// Which difficulty strategy. H to J are names kept for strategies that were never made.
enum class LevelStrategyTpye { None = 0, A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10 };

/// The player's recent play at the highest level, from which the strategies judge.
struct LevelStrategyCondition {
    /// When the app was last closed, or strategy A last turned on.
    app::DateTime dateTime;
    /// Wins of the highest level in a row, above level 50 only; a loss of it or any continue ends the run.
    int continuityWin = 0;
    /// Losses of the highest level since it was last won.
    int continuityFail = 0;
    /// Losses per highest level, the last twenty levels' worth.
    engine::OrderedMap<int, int> first20OffContinuityFail;
    /// Purchases since strategy C last turned on.
    int pay = 0;
    /// Coins spent per highest level, at most five levels.
    std::optional<engine::OrderedMap<int, int>> coinConsumption;
    /// Entries into the highest level since it was last won.
    int entriesNum = 0;
    /// Losses of the highest level and continues in a row, made while short of coins.
    int ResurrectionAndAdvertisement = 0;

    void Fields(auto& field) {
        field("dateTime", dateTime);
        field("continuityWin", continuityWin);
        field("continuityFail", continuityFail);
        field("first20OffContinuityFail", first20OffContinuityFail);
        field("pay", pay);
        field("coinConsumption", coinConsumption);
        field("entriesNum", entriesNum);
        field("ResurrectionAndAdvertisement", ResurrectionAndAdvertisement);
    }
};

/// The strategy in force, and the play events that use up one application of it.
struct LevelStrategyEnd {
    std::optional<std::vector<LevelStrategyEndEnum>> levelStrategyEndEnum;
    /// Applications left; none in force at 0 or below.
    int num = 0;
    int Priority = 0;
    /// The strategy level handed to the core.
    int difficulty = 0;
    /// The core's `DynamicStrategy`: 1 harder, 2 easier.
    int dynamicStrategy = 0;
    int levelStrategyTpye = 0;

    void Fields(auto& field) {
        field("levelStrategyEndEnum", levelStrategyEndEnum);
        field("num", num);
        field("Priority", Priority);
        field("difficulty", difficulty);
        field("dynamicStrategy", dynamicStrategy);
        field("levelStrategyTpye", levelStrategyTpye);
    }
};

/// One registered strategy.
struct LevelStrategyData {
    int Priority = 0;
    std::function<bool()> Judge;
    std::function<bool()> TurnOn;
    LevelStrategyTpye type = LevelStrategyTpye::None;
};

/// Chooses, from the player's recent play, whether the next entry into the highest level plays harder or easier, and
/// how much. The history and the strategy in force are saved at every change.
class LevelStrategyServices : public app::Service {
public:
    static constexpr std::string_view kConditionKey = "Level_Strategy_Condition";
    static constexpr std::string_view kEndKey = "Level_Strategy_End";
    /// Above this level a win counts towards a win streak.
    static constexpr int kStreakFromLevel = 50;
    /// A player with fewer coins than this continues on adverts.
    static constexpr int kFewCoins = 900;
    static constexpr int kFailLevelsKept = 20;
    static constexpr int kCoinLevelsKept = 5;

    /// Loads both records, listens to the play messages and registers the strategies A to G.
    void Init() override;
    /// Selects the strategy for an entry into the highest level and returns the one in force.
    const LevelStrategyEnd& LevelStrategy();
    void AddLevelStrategyData(LevelStrategyTpye levelStrategyTpye, int priority, std::function<bool()> judge,
                              std::function<bool()> turnOn, std::function<void()> action);
    /// A play event uses up one application when the strategy in force names it.
    void LevelStrategyConsume(const app::Payload& obj);

    // Judges' helpers. The highest level is that of the records, the level that of the play being entered.
    /// type 1: highest level above `level`; 0: equal; -1: below.
    bool IsLevel(int type, int level);
    /// `day` days after the app was last closed, on a later calendar day.
    bool SignInGame(int day) const;
    /// Compares the losses in a row with `num` times the losses that the level allows.
    bool FaildCount(int type, int level, float num) const;
    static bool HardLevel(int level);
    static bool SuperHardLevel(int level);
    static bool NormalLevel(int level);
    /// The losses in a row that a level allows: 3 at level 1, rising slowly to 22.
    static int AllowedFails(int level);

    // Helpers that no strategy uses yet.
    bool IsPay() const { return _levelStrategyCondition.pay > 0; }
    bool IsEntriesNum(int type, int num) const;
    bool SuccessiveVictories(int type, int num) const;
    static int MathC(int level);
    bool OptimizePaidUserCoins();

    const LevelStrategyCondition& Condition() const { return _levelStrategyCondition; }
    const LevelStrategyEnd& End() const { return _levelStrategyEnd; }

private:
    void RegisterStrategies();
    void Subscribe();
    /// Writes the strategy in force.
    bool TurnOnStrategy(LevelStrategyTpye type, int priority, int num, int dynamicStrategy, int difficulty,
                        std::vector<LevelStrategyEndEnum> ends);
    int HighestLevel();
    static int EnteredLevel();
    static bool HardOrSuperHard(int level) { return HardLevel(level) || SuperHardLevel(level); }
    void SaveCondition();
    void SaveEnd();

    void OnVictory(const app::Payload& payload);
    void OnFail(const app::Payload& payload);
    void OnResurrection(const app::Payload& payload);
    void OnEndGame();
    void OnPay();
    void OnCoinConsumption(const app::Payload& payload);
    void OnEnterGame(const app::Payload& payload);

    std::vector<LevelStrategyData> _levelStrategyDatas;
    std::map<LevelStrategyTpye, std::function<void()>> _levelStrategyActions;
    LevelStrategyCondition _levelStrategyCondition;
    LevelStrategyEnd _levelStrategyEnd;
    app::Subscriptions subscriptions;
};

}  // namespace meta::levelflow
