#pragma once

#include <string_view>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/temporary_data.h"

namespace meta::levelflow {

// How a play begins and ends, told on the bus. Events, strategies, competitions and analytics subscribe by name.

/// Boxed bool: the entered level is the highest unlocked one.
inline constexpr std::string_view kEnterGameMessage = "Message_Update_Enter_Game";
/// `EliminateData`.
inline constexpr std::string_view kVictoryMessage = "Message_Update_Victory";
/// `EliminateFailData`.
inline constexpr std::string_view kFailMessage = "Message_Update_Fail";
/// `EliminateGameFinishData`.
inline constexpr std::string_view kFinishGameMessage = "MESSAGE_FINISH_ELIMINATE_GAME";
/// Boxed bool: true for an advert continue, false for a coin continue.
inline constexpr std::string_view kResurrectionMessage = "Message_Update_Resurrection";
/// Boxed `LevelStrategyEndEnum`.
inline constexpr std::string_view kStrategyConsumeMessage = "Message_Update_Level_Strategy_Consume";
/// Sent by the purchase hook after every completed purchase, without payload.
inline constexpr std::string_view kPurchaseMessage = "Message_Update_Pag";
/// Sent when the application quits.
inline constexpr std::string_view kEndGameMessage = "Message_Update_End_Game";

/// A won level, as `GameWinned` tells it.
struct EliminateData {
    int Level = 0;
    int Score = 0;
    /// Above the stored best score; 0 when not higher.
    int AddScore = 0;
    int Star = 0;
    int AddStar = 0;
    /// The won level was the highest unlocked one, so the win unlocks a new one.
    bool ClearanceNewLevel = false;
    app::LevelBtnEnum Type = app::LevelBtnEnum::Normal;
};

/// A lost level, as the give-up and quit screens tell it.
struct EliminateFailData {
    static constexpr int kGaveUp = 0;
    static constexpr int kQuit = 1;

    int Level = 0;
    /// `kGaveUp` at the continue offer, `kQuit` in the quit screen.
    int FailureType = kGaveUp;
    /// The lost level is the highest unlocked one.
    bool ClearanceNewLevel = false;
};

/// The end of a play, or a continue that lets it go on: a loss that is not final. The application core's listeners
/// read it, so it is their type.
using EliminateGameFinishData = app::EliminateGameFinishData;

/// The play events that use up an application of a difficulty strategy.
enum class LevelStrategyEndEnum { passThrough = 0, fail = 1, resurrection = 2, pay = 3, enter = 4 };

}  // namespace meta::levelflow
