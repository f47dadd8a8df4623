#pragma once

#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

enum class TouchStep { None, Start, Move, End };

/// One frame of one finger.
struct InteractInfo {
    TouchStep interType = TouchStep::None;
    Vec2 position{};  ///< Screen pixels.
};

/// The socket for a program that plays levels by itself. Normal play has none.
class AutoPlayer {
public:
    /// The player that is plugged in and in auto mode, or null.
    static AutoPlayer* Active();
    /// Replaces the player. One that is destroyed unplugs itself.
    static void PlugIn(AutoPlayer* player);

    virtual ~AutoPlayer();

    /// In auto mode the player's touches stand in for a person's, and a won level skips its bonus phase.
    virtual bool IsAutoMatchingModel() const = 0;
    /// May replace this frame's touch.
    virtual void MyInteractInfo(InteractInfo& touch) = 0;

    /// The level's screen has slid in: start playing, and count one run off those that are left.
    virtual void StarAutoMatching() = 0;
    /// Every frame: the moves on the counter, and each goal's type and remaining count.
    virtual void OnLevelProgress(int moves, const List<ItemType>& targetTypes, const List<int>& targetCounts) = 0;
    /// An effect has appeared, which the player may want to wait out.
    virtual void ParticleSet(Ref<Node> effect) = 0;
};

}  // namespace core
