#pragma once

#include <functional>

namespace meta::levelflow {

/// What the level flow and the home screen ask of services in other parts of the game, which those parts fill when
/// they start. Until then, and in tests that have neither, the answers are those of a player who never paid.
struct NeighbourHooks {
    /// `VipServices.GetVip`.
    std::function<bool()> isVip;
    /// `GameTrackData.PayAmount`, the total paid, and `GameTrackData.PayTimes`, the purchases made.
    std::function<float()> payAmount;
    std::function<int()> payTimes;

    bool IsVip() const { return isVip && isVip(); }
    float PayAmount() const { return payAmount ? payAmount() : 0.0f; }
    int PayTimes() const { return payTimes ? payTimes() : 0; }

    // What each part of the level flow and the home screen asks of the services of the shop, the adverts, the online
    // services, the teams, the competitions and the events. A hook left empty answers as a game without that service
    // would: nothing runs, nothing is open, no advert is available. Each block belongs to one part of the game.

    // -- core bridge and booster popup --
    // -- end core bridge --

    // -- pre-level and lives screens --
    // -- end pre-level --

    // -- win, quit, retry and warning screens --
    // -- end win --

    // -- continue offer --
    // -- end continue --

    // -- loading, main screen and home page --
    // -- end home page --

    // -- popup queue, return home, give-up warnings, guide --
    // -- end popup queue --

    // -- decoration scenes --
    // -- end decoration --

    // -- settings, privacy, level map --
    // -- end settings --
};

/// The world's hooks.
NeighbourHooks& Neighbours();

}  // namespace meta::levelflow
