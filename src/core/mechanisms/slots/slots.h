#pragma once

#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// A slot machine. Once its cover is off, each hit rolls one more reel to the current prize, and the third pays out
/// three special pieces. A move that misses it rolls the reels back and changes the prize.
class EliminateSlots : public Component {
public:
    static constexpr int kReels = 3;

    /// `propTypes` is the cycle of prizes, as type numbers. Throws `LevelDataError` when it is empty, or holds
    /// anything but a missile, a vertical line, a bomb or a colour ball.
    void Initialize(Ref<EliminateManager> manager, Ref<EliminateItem> item, const List<int>& propTypes);

    bool EnableDestroy() const;
    /// A hit by `destroyType`. Plain matches do nothing to the cover.
    void DestroyItem(ItemType destroyType);

    void OnInteractionBeforeReaction();
    /// Arrives once for every cell of the machine, and acts the first time.
    void OnOneInteractionReactionDone();

    void Fields(auto& field) {
        field("coverGO", coverGO);
        field("handleAnimator", handleAnimator);
        field("slotsAnimator", slotsAnimator);
        field("propColumns", propColumns);
        field("propShowPoints", propShowPoints);
        field("propShowTimeCost", propShowTimeCost);
        field("propShowDoneTimeCost", propShowDoneTimeCost);
    }

private:
    static constexpr int kPrizeKinds = 4;

    ItemType Prize() const { return propItemTypes[propItemTypeIndex]; }
    Ref<engine::Animator> PrizeOnReel(int reel) const;
    void BreakCover();
    void RollOneReel();
    Routine PropDoneShowing();

    Ref<Node> coverGO;
    Ref<engine::Animator> handleAnimator;
    Ref<engine::Animator> slotsAnimator;
    Array<Ref<Node>, kReels> propColumns{};
    Array<Ref<Node>, kReels> propShowPoints{};  ///< Where the prizes fly from.
    float propShowTimeCost = 0.5f;
    float propShowDoneTimeCost = 0.5f;

    Ref<EliminateManager> manager;
    Ref<EliminateItem> item;
    Array<Array<Ref<engine::Animator>, kPrizeKinds>, kReels> propColumnPropAnimators{};
    List<ItemType> propItemTypes;
    int propItemTypeIndex = 0;
    int showPropColumnCount = 0;
    bool destroyedThisRound = false;
    bool isInteractionDoneCalledThisRound = false;
};

}  // namespace core
