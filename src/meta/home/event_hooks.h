#pragma once

#include "meta/levelflow/neighbour_hooks.h"

namespace meta::home {

/// What the popup queue, the return home and the give-up warnings ask of the events, offers, competitions and teams.
using EventHooks = levelflow::NeighbourHooks::HomeQueueHooks;

inline const EventHooks& HomeEvents() {
    return levelflow::Neighbours().homeQueue;
}

/// The states of the events' records that the home screen reads.
namespace event_state {
inline constexpr int kMagmaOpen = 2;
inline constexpr int kBalloonOpen = 2;
inline constexpr int kBalloonReceive = 4;
inline constexpr int kBalloonFail = 2;
inline constexpr int kCollectOpen = 1;
inline constexpr int kPassTutorial = 1;
inline constexpr int kPassActivityStart = 2;
inline constexpr int kCrownOpen = 2;
inline constexpr int kRacingOpen = 1;
inline constexpr int kBattleOpen = 2;
inline constexpr int kBattleReward = 4;
inline constexpr int kRemoveAdsShow = 1;
}  // namespace event_state

}  // namespace meta::home
