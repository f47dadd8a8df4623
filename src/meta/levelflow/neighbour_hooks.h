#pragma once

#include <functional>

namespace meta::levelflow {

/// What the level flow asks of the pass's VIP status and of the purchase record, which other parts of the game fill
/// when they start. Until then, and in tests that have neither, the answers are those of a player who never paid.
struct NeighbourHooks {
    /// `VipServices.GetVip`.
    std::function<bool()> isVip;
    /// `GameTrackData.PayAmount`, the total paid, and `GameTrackData.PayTimes`, the purchases made.
    std::function<float()> payAmount;
    std::function<int()> payTimes;

    bool IsVip() const { return isVip && isVip(); }
    float PayAmount() const { return payAmount ? payAmount() : 0.0f; }
    int PayTimes() const { return payTimes ? payTimes() : 0; }
};

/// The world's hooks.
NeighbourHooks& Neighbours();

}  // namespace meta::levelflow
