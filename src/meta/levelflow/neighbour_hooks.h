#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "engine/scene/node.h"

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
    /// `AdvertisingServices.HasVideo`: a rewarded video is ready for the placement and its strategy allows it.
    std::function<bool(std::string_view placement)> continueHasVideo;
    /// `ResurrectionActivityServices.IsStartActivity`: the continue package is on offer to this player now.
    std::function<bool()> continuePackageOpen;
    /// `PassCheckResurrectionItem.Init`: dresses the pass page's item under `page` with the moves of a continue, binds
    /// its button to buy the pass and then call `onBought`; answers whether the item shows (the pass runs for a player
    /// without VIP).
    std::function<bool(engine::Ref<engine::Node> page, int steps, std::function<void()> onBought)> continuePassItem;
    /// `InAppPurchaseServices.BuyProduct`: buys the store product and calls `onPurchased` only once it is bought.
    std::function<void(std::string_view productId, std::function<void()> onPurchased)> continueBuyProduct;
    /// `EmailServices.EmailQuery`: asks the mail service for new mail.
    std::function<void()> continueEmailQuery;

    bool ContinueHasVideo(std::string_view placement) const { return continueHasVideo && continueHasVideo(placement); }
    bool ContinuePackageOpen() const { return continuePackageOpen && continuePackageOpen(); }
    bool ContinuePassItem(engine::Ref<engine::Node> page, int steps, std::function<void()> onBought) const {
        return continuePassItem && continuePassItem(std::move(page), steps, std::move(onBought));
    }
    /// Without a purchase service nothing is bought, so nothing is granted.
    void ContinueBuyProduct(std::string_view productId, std::function<void()> onPurchased) const {
        if (continueBuyProduct) continueBuyProduct(productId, std::move(onPurchased));
    }
    void ContinueEmailQuery() const {
        if (continueEmailQuery) continueEmailQuery();
    }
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
