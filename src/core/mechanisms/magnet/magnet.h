#pragma once

#include <utility>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

/// A bar with a head at each end. Only the heads can be hit, and each hit moves one a cell inward. When they meet they
/// snap together and count twice for the goal.
class EliminateMagnet : public Component {
public:
    /// `listeners` runs from one end of the bar to the other.
    void InitializeMagnet(Ref<EliminateManager> manager, Ref<EliminateItem> magnetItem,
                          const List<Ref<EliminateItem>>& listeners);

    void FromListenerDestroy(Ref<EliminateItem> listener, int reactionIndex);
    bool IsListenerCanDestroy(Ref<EliminateItem> listener) const;
    /// The cells between the heads.
    int LifeCount() const { return end.index - start.index - 1; }
    /// Whether it has moved since the last call.
    bool IsMoving() { return std::exchange(isMoving, false); }

    void LightningStart();
    void LightningEnd();

    void Fields(auto& field) {
        field("magnetHeadStart", start.restingHead);
        field("magnetHeadEnd", end.restingHead);
        field("magnetStartAnimator", start.movingHead);
        field("magnetEndAnimator", end.movingHead);
        field("magnetPathGO", magnetPathGO);
        field("shrinkTime", shrinkTime);
        field("lastDestroyTime", lastDestroyTime);
    }

private:
    /// One end of the bar.
    struct Side {
        int step = 0;  ///< From its index towards the other head.
        Ref<Node> restingHead{};
        Ref<engine::Animator> movingHead{};
        int index = 0;
        int destroyCount = 0;  ///< Hits not yet worked off.
        RoutineHandle shrinking{};
    };

    /// One cell of the bar.
    struct Link {
        Ref<EliminateItem> item;  ///< Null once a head has passed.
        Ref<EliminateGrid> grid;
        Ref<Node> bar;
        int reactionIndex = -1;  ///< Of the last hit that counted here.
    };

    EliminateDirection ToDirection(int fromIndex, int toIndex) const;
    std::string TurnName(int fromIndex, int step) const;
    Vec3 PositionAt(int index) const;
    void RestHead(const Side& side) const;
    void MakeBar(int index);
    void SetLightingUV() const;
    void PlayOnHeads(std::string_view state) const;

    Routine PlayShrinkAnimation(bool isStart);
    Routine ShrinkOneCell(bool isStart);
    Routine SnapTogether();
    Routine MoveFor(float seconds);

    Side start{.step = 1};
    Side end{.step = -1};
    Ref<Node> magnetPathGO;  ///< Holds the original of each bar piece, named like "upUp" or "rightDown".
    float shrinkTime = 0.5f;
    float lastDestroyTime = 0.66f;

    Ref<EliminateManager> manager;
    Ref<EliminateItem> magnetItem;
    List<Link> links;
    bool isMoving = false;
};

}  // namespace core
