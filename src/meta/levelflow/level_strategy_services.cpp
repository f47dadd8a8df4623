/*
 * Chooses the difficulty strategy in force and counts down its applications. `Init` loads the play
 * history and the current strategy, subscribes to the play messages and registers each strategy as
 * a judge, a turn-on step and an action. `LevelStrategy` asks the judges from the highest priority
 * down and runs the action of the strategy in force. `TurnOnStrategy` replaces the single record
 * `_levelStrategyEnd`, and `LevelStrategyConsume` lowers its `num` until 0 means that nothing is
 * in force. Both save the record, so a strategy outlasts a restart.
 */
#include "meta/levelflow/level_strategy_services.h"

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "core/controller/eliminate.h"
#include "meta/levelflow/all_level_data.h"

namespace meta::levelflow {

APP_SERVICE(LevelStrategyServices);

namespace {

using Ends = std::vector<LevelStrategyEndEnum>;
using enum LevelStrategyEndEnum;

constexpr int kHarder = static_cast<int>(core::DynamicStrategy::Hard);
constexpr int kEasier = static_cast<int>(core::DynamicStrategy::Easy);

// The fewest that a judge asks for.
constexpr int kAbsentFromLevel = 30;
constexpr int kAbsentDays = 2;
constexpr int kAbsentEntries = 20;
constexpr int kShortStreak = 3;
constexpr int kLongStreak = 9;
constexpr int kFewerMoves = -2;
constexpr int kManyFewerMoves = -4;
constexpr int kPaidApplications = 3;
constexpr float kHardFailShare = 0.6f;
constexpr float kNormalFailShare = 0.5f;

}  // namespace

void LevelStrategyServices::Init() {
    // A repeated `Init` would otherwise register each strategy a second time.
    _levelStrategyDatas.clear();
    _levelStrategyActions.clear();
    LevelStrategyCondition fresh;
    // A player without a saved history starts from now, so that strategy A does not take the
    // default date for a long absence.
    fresh.dateTime = app::TimeMgr::GetInstance()->GetDateTime();
    _levelStrategyCondition = app::DataMgr::GetObjectData<LevelStrategyCondition>(kConditionKey, fresh);
    _levelStrategyEnd = app::DataMgr::GetObjectData<LevelStrategyEnd>(kEndKey, LevelStrategyEnd());
    // Comes after both loads, since the handlers change and save these records.
    Subscribe();
    RegisterStrategies();
}

void LevelStrategyServices::Subscribe() {
    subscriptions.Clear();
    subscriptions.Add(kVictoryMessage, app::Listen(this, &LevelStrategyServices::OnVictory));
    subscriptions.Add(kFailMessage, app::Listen(this, &LevelStrategyServices::OnFail));
    subscriptions.Add(kResurrectionMessage, app::Listen(this, &LevelStrategyServices::OnResurrection));
    subscriptions.Add(kEndGameMessage, app::Listen(this, &LevelStrategyServices::OnEndGame));
    subscriptions.Add(kPurchaseMessage, app::Listen(this, &LevelStrategyServices::OnPay));
    subscriptions.Add(app::GameData::kCoinConsumptionMessage,
                      app::Listen(this, &LevelStrategyServices::OnCoinConsumption));
    subscriptions.Add(kEnterGameMessage, app::Listen(this, &LevelStrategyServices::OnEnterGame));
    subscriptions.Add(kStrategyConsumeMessage, app::Listen(this, &LevelStrategyServices::LevelStrategyConsume));
}

void LevelStrategyServices::RegisterStrategies() {
    using enum LevelStrategyTpye;
    // Refers to the member, not to a copy, so the judges that capture it read the counters as they
    // stand when asked.
    const LevelStrategyCondition& history = _levelStrategyCondition;
    const auto none = [] {};
    const auto fewerMoves = [this](int steps) {
        // Bound to a step count here but run by `LevelStrategy`, on each call while the strategy
        // is in force, for the level that is highest then.
        return [this, steps] {
            if (AllLevelData* levels = app::GetService<AllLevelData>()) levels->SetSteps(HighestLevel(), steps);
        };
    };

    // A: back after a long absence, or stuck on the level for many entries.
    AddLevelStrategyData(A, 4, [this, &history] {
        return IsLevel(1, kAbsentFromLevel) && (SignInGame(kAbsentDays) || history.entriesNum >= kAbsentEntries);
    }, [this] {
        // Starts the absence anew, so that the one just answered is not counted again.
        _levelStrategyCondition.dateTime = app::TimeMgr::GetInstance()->GetDateTime();
        SaveCondition();
        return TurnOnStrategy(A, 4, 1, kEasier, 0, {passThrough});
    }, none);
    // B and D: on a win streak, a hard level plays harder and with fewer moves.
    AddLevelStrategyData(B, 3, [this, &history] {
        return IsLevel(1, kStreakFromLevel) && history.continuityWin > kShortStreak && HardOrSuperHard(EnteredLevel());
    }, [this] { return TurnOnStrategy(B, 3, 1, kHarder, 1, {enter, fail, resurrection, pay}); }, fewerMoves(kFewerMoves));
    // Ten wins in a row satisfy B as well, but D has the higher priority: it is asked first and
    // can replace a B in force.
    AddLevelStrategyData(D, 8, [this, &history] {
        return IsLevel(1, kStreakFromLevel) && history.continuityWin > kLongStreak && HardOrSuperHard(EnteredLevel());
    }, [this] { return TurnOnStrategy(D, 8, 1, kHarder, 0, {enter, fail, resurrection, pay}); },
                         fewerMoves(kManyFewerMoves));
    // C: a payer plays easier until the highest level has been won three times.
    AddLevelStrategyData(C, 9, [&history] { return history.pay > 0; }, [this] {
        // Cleared so that a purchase turns C on once. One made while C is in force stays counted,
        // and can turn C on again after its three applications.
        _levelStrategyCondition.pay = 0;
        SaveCondition();
        return TurnOnStrategy(C, 9, kPaidApplications, kEasier, 0, {passThrough});
    }, none);
    // E, F and G: losses in a row, measured against what the level allows.
    AddLevelStrategyData(E, 6, [this] {
        const int level = EnteredLevel();
        // A hard level 100 allows 8 losses, so this holds for 5 to 8 in a row. F holds from 8 up;
        // at exactly 8 both do, and E, of higher priority, is taken.
        return HardOrSuperHard(level) && !FaildCount(-1, level, kHardFailShare) && !FaildCount(1, level, 1);
    }, [this] { return TurnOnStrategy(E, 6, 1, kEasier, 1, {enter}); }, none);
    AddLevelStrategyData(F, 5, [this] {
        const int level = EnteredLevel();
        return HardOrSuperHard(level) && !FaildCount(-1, level, 1);
    }, [this] { return TurnOnStrategy(F, 5, 1, kEasier, 0, {passThrough}); }, none);
    AddLevelStrategyData(G, 7, [this] {
        const int level = EnteredLevel();
        return NormalLevel(level) && !FaildCount(-1, level, kNormalFailShare) && !FaildCount(1, level, 1);
    }, [this] { return TurnOnStrategy(G, 7, 1, kEasier, 0, {passThrough}); }, none);
}

void LevelStrategyServices::AddLevelStrategyData(LevelStrategyTpye levelStrategyTpye, int priority,
                                                 std::function<bool()> judge, std::function<bool()> turnOn,
                                                 std::function<void()> action) {
    _levelStrategyDatas.push_back({priority, std::move(judge), std::move(turnOn), levelStrategyTpye});
    _levelStrategyActions[levelStrategyTpye] = std::move(action);
}

const LevelStrategyEnd& LevelStrategyServices::LevelStrategy() {
    // The loop relies on the descending order. With F (5) in force, C, D, G and E are asked and
    // the loop stops at F itself, so a strategy in force does not renew its own count.
    std::ranges::stable_sort(_levelStrategyDatas, std::ranges::greater(), &LevelStrategyData::Priority);
    const bool inForce = _levelStrategyEnd.num > 0;
    for (const LevelStrategyData& strategy : _levelStrategyDatas) {
        // A strategy in force gives way only to one of higher priority.
        if (inForce && strategy.Priority <= _levelStrategyEnd.Priority) break;
        if (strategy.Judge()) {
            strategy.TurnOn();
            break;
        }
    }
    if (_levelStrategyEnd.num > 0) {
        // Looked up by the number in the record, because a strategy loaded from the save brings no
        // function with it.
        const auto action = _levelStrategyActions.find(LevelStrategyTpye(_levelStrategyEnd.levelStrategyTpye));
        if (action != _levelStrategyActions.end() && action->second) action->second();
    }
    // The caller has to look at `num`: at 0 the other fields still describe the last strategy.
    return _levelStrategyEnd;
}

// Overwrites the whole record, so applications left on the strategy it replaces are lost.
bool LevelStrategyServices::TurnOnStrategy(LevelStrategyTpye type, int priority, int num, int dynamicStrategy,
                                           int difficulty, std::vector<LevelStrategyEndEnum> ends) {
    _levelStrategyEnd = {.levelStrategyEndEnum = std::move(ends),
                         .num = num,
                         .Priority = priority,
                         .difficulty = difficulty,
                         .dynamicStrategy = dynamicStrategy,
                         .levelStrategyTpye = static_cast<int>(type)};
    SaveEnd();
    return true;
}

void LevelStrategyServices::LevelStrategyConsume(const app::Payload& obj) {
    // The application core, which cannot name the type, tells a purchase by its number.
    std::optional<LevelStrategyEndEnum> event;
    if (const auto* typed = std::any_cast<LevelStrategyEndEnum>(&obj)) event = *typed;
    else if (const auto* number = std::any_cast<int>(&obj)) event = static_cast<LevelStrategyEndEnum>(*number);
    if (!event || !_levelStrategyEnd.levelStrategyEndEnum) return;
    // Events outside the strategy's own list leave it alone: with C at `num` 3, a `fail` changes
    // nothing and a `passThrough` makes it 2.
    if (std::ranges::find(*_levelStrategyEnd.levelStrategyEndEnum, *event) == _levelStrategyEnd.levelStrategyEndEnum->end())
        return;
    if (_levelStrategyEnd.num <= 0) return;
    --_levelStrategyEnd.num;
    SaveEnd();
}

int LevelStrategyServices::HighestLevel() {
    AllLevelData* levels = app::GetService<AllLevelData>();
    return levels ? levels->CurrentMaxLevel() : app::LevelFlowHooks::kFirstLevel;
}

// The judges of B, D, E, F and G depend on this, so `InLevel` has to hold the level being entered
// before `LevelStrategy` is called.
int LevelStrategyServices::EnteredLevel() {
    return app::TemporaryData::Instance().InLevel;
}

void LevelStrategyServices::SaveCondition() {
    app::DataMgr::SaveObjectData(kConditionKey, _levelStrategyCondition);
}

void LevelStrategyServices::SaveEnd() {
    app::DataMgr::SaveObjectData(kEndKey, _levelStrategyEnd);
}

}  // namespace meta::levelflow
