#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>

#include "core/board/enums.h"

namespace app {

/// The kind of a level, from the level table.
enum class LevelBtnEnum { Normal = 1, Hard = 2, SuperHard = 3, GoldLevels = 4 };

/// The blackboard of the current play: which level the player looks at or plays, its kind, the life deposited for
/// it, the continues bought and the boosters used, and a few flags that the purchase and sign-in flows leave for
/// later screens. Never saved; it survives the soft restart and starts from these defaults in every new world.
struct TemporaryData {
    static TemporaryData& Instance();

    bool IsUsePrePro(core::PrePropType type) const;
    /// Every booster already in the map becomes false, then each given one true.
    void UpdatePreProState(std::span<const core::PrePropType> types);
    int GetUseInProCount(core::PropType type) const;
    void AddUseInProCount(core::PropType type);
    void ResetUseInProCount() { InPropUseCount.clear(); }

    bool IsDebugMode = false;
    bool IsInLevel = false;
    int InLevel = 0;
    bool InNewLevel = false;
    LevelBtnEnum LevelEnum = LevelBtnEnum::Normal;
    /// The number of the next coin continue in this play, from 1; picks the price row "ContinuousFail" + number.
    int CoinResurrec = 0;
    int ADResurrec = 0;
    /// 1 when a life was taken for this play (it comes back on a win), 0 under unlimited lives.
    int DepositLife = 0;
    int CoinCountBeforePay = 0;
    std::string ShopEnter;
    std::optional<std::string> PurchaseProductId;
    std::map<int, bool> PrePropUseState;
    std::map<int, int> InPropUseCount;
    bool IsWatchPreProVideo = false;
    int IsFBLogin = 0;
};

}  // namespace app
