#pragma once

#include "core/prelude.h"

namespace core {

/// A fish, which rests in a bowl or swims straight to another.
class EliminateFish : public Component {
public:
    void Initialize(Vec3 position, Ref<Node> fishRoot, int wIndex);
    /// Swims to a bowl in the column `newWIndex`.
    void AddPath(Vec3 pathPoint, int newWIndex);
    bool IsMoving() const { return moving; }
    /// Runs once, when the current swim ends.
    void SetCollectFishAfterMoveAction(Action<Ref<EliminateFish>> action);
    /// Takes it out of its bowl's display, so that it outlives the bowl.
    void Free();
    /// Its bowl has moved to another column.
    void ChangeGrid(int newWIndex) { wIndex = newWIndex; }

    void Fields(auto& field) {
        field("animator", animator);
        field("speed", speed);
    }

    bool moving = false;
    int wIndex = 0;  ///< The column of its bowl.

private:
    void Update() override;
    void RestAt(Vec3 position);

    Ref<engine::Skeleton> animator;  ///< Drawn facing left.
    float speed = 5;

    Ref<Node> fishRoot;
    Vec3 startPosition{};
    Vec3 destinationPosition{};
    Vec2 direction{};
    float startToDestinationDistance = 0;
    Action<Ref<EliminateFish>> collectFishAfterMoveAction;
};

}  // namespace core
