/*
 * Keeps the play history by which the difficulty strategies are judged, and supplies the tests
 * that judges can put to it. Messages about wins, losses, continues, entries, purchases, coin
 * spending and quitting arrive from the bus, change `_levelStrategyCondition` and save it. Wins,
 * losses and entries count only on the highest unlocked level. The tests change nothing: they
 * compare the history with given numbers or with curves over the level number.
 */
#include <cmath>
#include <cstdlib>

#include "app/core/game_data.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/level_strategy_services.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::levelflow {

namespace {

int StrategyCoins() {
    return app::GameData::GetInstance()->GetData(app::GameDataEnum::CION);
}

// A level without a row gets 0, which the hard, super hard and normal tests all refuse.
int LevelDifficulties(int level) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Level::Sheet1>(level);
    return row ? row->Difficulties : 0;
}

/// type 1: above, 0: equal, -1: below; any other type holds for nothing.
bool CompareBy(int type, int value, int against) {
    switch (type) {
        case 1: return value > against;
        case 0: return value == against;
        case -1: return value < against;
        default: return false;
    }
}

// The curves are taken in single precision, as the tuned values were.
constexpr float kFailCurveTop = 19.671309f;
constexpr float kFailCurveMiddle = 269.61816f;
constexpr float kFailCurvePower = -0.99543887f;
constexpr float kFailCurveBase = 1.953677f;
constexpr int kPaidCoinLevelFrom = 40;
constexpr int kPaidCoinLevelEvery = 20;
constexpr float kPaidCoinTop = 70.0f;
constexpr float kPaidCoinMiddle = 53.8168f;
constexpr float kPaidCoinPower = -1.4916f;
constexpr float kPaidCoinBase = 10.0f;
constexpr float kCoinsPerPaidUnit = 25000.0f;
constexpr int kPaidCoinsCap = 12000;
constexpr int kPaidCoinsFloor = 6000;

}  // namespace

// Judges' helpers.

bool LevelStrategyServices::IsLevel(int type, int level) {
    return CompareBy(type, HighestLevel(), level);
}

// Counts from the history's date, which `OnEndGame` moves to the time of quitting and strategy A
// to the time it is turned on.
bool LevelStrategyServices::SignInGame(int day) const {
    const app::DateTime now = app::TimeMgr::GetInstance()->GetDateTime();
    return app::TimeMgr::IsNextDay(now, _levelStrategyCondition.dateTime.AddDays(day));
}

// The power is negative, so `curve` falls as the level rises and the allowance grows, to 22 at the
// most. Level 100 gives a curve of about 2.68, then 19.67 / 3.68 + 1.95 = 7.29, so 8 losses.
int LevelStrategyServices::AllowedFails(int level) {
    const float curve = std::pow(static_cast<float>(level) / kFailCurveMiddle, kFailCurvePower);
    return static_cast<int>(std::floor(kFailCurveTop / (curve + 1.0f) + kFailCurveBase)) + 1;
}

// The share is rounded up: level 100 allows 8, and 0.6 of that is 4.8, so the losses in a row are
// compared with 5. Judges negate the result to include the limit itself: "not below" means at
// least 5.
bool LevelStrategyServices::FaildCount(int type, int level, float num) const {
    const int allowed = static_cast<int>(std::ceil(static_cast<float>(AllowedFails(level)) * num));
    return CompareBy(type, _levelStrategyCondition.continuityFail, allowed);
}

bool LevelStrategyServices::HardLevel(int level) {
    return LevelDifficulties(level) == 2;
}

bool LevelStrategyServices::SuperHardLevel(int level) {
    return LevelDifficulties(level) == 3;
}

bool LevelStrategyServices::NormalLevel(int level) {
    return LevelDifficulties(level) == 1;
}

bool LevelStrategyServices::IsEntriesNum(int type, int num) const {
    return (type == 1 || type == 0) && CompareBy(type, _levelStrategyCondition.entriesNum, num);
}

bool LevelStrategyServices::SuccessiveVictories(int type, int num) const {
    return (type == 1 || type == 0) && CompareBy(type, _levelStrategyCondition.continuityWin, num);
}

// Gives 0 except on levels 41, 61, 81 and so on, where the result rises with the level. Level 61
// gives a curve of about 0.83, then 70 / 1.83 - 10 = 28.26, so 29.
int LevelStrategyServices::MathC(int level) {
    if (level < kPaidCoinLevelFrom || level % kPaidCoinLevelEvery != 1) return 0;
    const float curve = std::pow(static_cast<float>(level) / kPaidCoinMiddle, kPaidCoinPower);
    return static_cast<int>(std::floor(kPaidCoinTop / (curve + 1.0f) - kPaidCoinBase)) + 1;
}

bool LevelStrategyServices::OptimizePaidUserCoins() {
    if (!_levelStrategyCondition.coinConsumption) return false;
    int spent = 0;
    for (const auto& [level, coins] : *_levelStrategyCondition.coinConsumption) spent += coins;
    // A payment of 10 at highest level 50 allows 10 / 50 * 25000 = 5000 coins. Spending 6500 is
    // over that; 5500 is too, but stays under the floor of 6000 and gives false. However much was
    // paid, the allowance stops at 12000.
    const float paid = Neighbours().PayAmount() / static_cast<float>(HighestLevel()) * kCoinsPerPaidUnit;
    return std::min(paid, static_cast<float>(kPaidCoinsCap)) < static_cast<float>(spent) && spent > kPaidCoinsFloor &&
           Neighbours().PayTimes() > 0;
}

// The history, from the play messages.

void LevelStrategyServices::OnVictory(const app::Payload& payload) {
    const auto* won = std::any_cast<EliminateData>(&payload);
    if (!won || !won->ClearanceNewLevel) return;
    LevelStrategyCondition& history = _levelStrategyCondition;
    if (won->Level > kStreakFromLevel) history.continuityWin = CountPlus(history.continuityWin);
    history.continuityFail = 0;
    history.entriesNum = 0;
    history.ResurrectionAndAdvertisement = 0;
    SaveCondition();
}

void LevelStrategyServices::OnFail(const app::Payload& payload) {
    const auto* lost = std::any_cast<EliminateFailData>(&payload);
    if (!lost || !lost->ClearanceNewLevel) return;
    LevelStrategyCondition& history = _levelStrategyCondition;
    const int key = HighestLevel();
    if (int* fails = history.first20OffContinuityFail.Find(key)) {
        *fails = CountPlus(*fails);
    } else {
        // The first loss on a level rebuilds the map without the levels more than
        // `kFailLevelsKept` below it, so the saved record does not grow with progress.
        engine::OrderedMap<int, int> kept;
        for (const auto& [level, fails] : history.first20OffContinuityFail)
            if (level >= key - kFailLevelsKept) kept[level] = fails;
        kept[key] = 1;
        history.first20OffContinuityFail = std::move(kept);
    }
    history.continuityWin = 0;
    history.continuityFail = CountPlus(history.continuityFail);
    // Counts losses and continues made with fewer than `kFewCoins` coins; one made with enough
    // coins sets it back to 0.
    history.ResurrectionAndAdvertisement =
        StrategyCoins() < kFewCoins ? CountPlus(history.ResurrectionAndAdvertisement) : 0;
    SaveCondition();
}

void LevelStrategyServices::OnResurrection(const app::Payload& payload) {
    LevelStrategyCondition& history = _levelStrategyCondition;
    // Only the type is tested, so an advert and a coin continue count alike. The win streak ends
    // whatever the payload holds.
    if (payload.type() == typeid(bool))
        history.ResurrectionAndAdvertisement =
            StrategyCoins() >= kFewCoins ? 0 : CountPlus(history.ResurrectionAndAdvertisement);
    history.continuityWin = 0;
    SaveCondition();
}

void LevelStrategyServices::OnEndGame() {
    _levelStrategyCondition.dateTime = app::TimeMgr::GetInstance()->GetDateTime();
    SaveCondition();
}

void LevelStrategyServices::OnPay() {
    _levelStrategyCondition.pay = CountPlus(_levelStrategyCondition.pay);
    SaveCondition();
}

void LevelStrategyServices::OnCoinConsumption(const app::Payload& payload) {
    const auto* amount = std::any_cast<int>(&payload);
    if (!amount) return;
    auto& spent = _levelStrategyCondition.coinConsumption;
    if (!spent) spent.emplace();
    int& level = (*spent)[HighestLevel()];
    // The sign is dropped: amounts of -900 and 900 both add 900.
    level = CountPlus(level, *amount < 0 ? -*amount : *amount);
    if (spent->Count() > kCoinLevelsKept) {
        const int first = spent->begin()->first;
        spent->Remove(first);
    }
    SaveCondition();
}

void LevelStrategyServices::OnEnterGame(const app::Payload& payload) {
    const auto* newLevel = std::any_cast<bool>(&payload);
    if (!newLevel || !*newLevel) return;
    _levelStrategyCondition.entriesNum = CountPlus(_levelStrategyCondition.entriesNum);
    SaveCondition();
    // Trimmed in memory only; the next save writes it.
    auto& spent = _levelStrategyCondition.coinConsumption;
    if (!spent) return;
    // Trims by level number, where `OnCoinConsumption` trims by count: levels passed without
    // spending have no entry, so old ones could otherwise stay within the count.
    const int oldest = HighestLevel() - kCoinLevelsKept;
    engine::OrderedMap<int, int> kept;
    for (const auto& [level, coins] : *spent)
        if (level > oldest) kept[level] = coins;
    *spent = std::move(kept);
}

}  // namespace meta::levelflow
