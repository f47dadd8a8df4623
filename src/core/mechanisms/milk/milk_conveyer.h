#pragma once

#include <utility>

#include "core/mechanisms/milk/milk_track.h"

namespace core {

class EliminateMilkConveyerItem;

/// A path of boxed milk bottles that turns one cell onward after every move. A first hit breaks a box and a second
/// takes its bottle. What is left in a slot is the life of the listener there, which travels; the displays stay.
class EliminateMilkConveyer : public Component {
public:
    void Initialize(Ref<EliminateManager> manager, Ref<EliminateItem> conveyerItem,
                    const List<Ref<EliminateGrid>>& pathGrids, bool isEndToEnd);

    /// A slot was hit. Call it before the listener loses the life.
    void DestroyMilk(Ref<EliminateItem> listener);
    /// Asks for one more turn, which follows any that is still running.
    void MoveConveyer();
    /// Whether it has moved since the last call.
    bool IsMoving() { return std::exchange(isMoving, false); }
    void Shake();
    /// Boxes and bottles left.
    int GetLifeCount() const { return milkLifeCount; }

    void Fields(auto& field) {
        track.Fields(field);
        field("milkItemGO", milkItemGO);
        field("moveTime", moveTime);
    }

private:
    void InitializeDirections();
    void InitializeSlots();
    Ref<EliminateMilkConveyerItem> MakeSlot(std::string name, Vec3 position, EliminateDirection direction) const;
    void ShowSlot(int index, bool box, bool bottle);
    void Clear(Vec3 hitPosition);

    Routine Moving();
    void StartSliding();
    void PassSlotPiecesOn();
    void ShowSlotContents();

    MilkTrack track;
    Ref<Node> milkItemGO;  ///< The original of the slot displays, which become its siblings.
    float moveTime = 0.67f;

    Ref<EliminateManager> manager;
    Ref<EliminateItem> conveyerItem;
    bool isEndToEnd = false;
    List<Ref<EliminateGrid>> pathGrids;
    List<EliminateDirection> pathDirections;  ///< From each cell to the next.
    EliminateDirection pathDirectionFirstPre = EliminateDirection::None;
    EliminateDirection pathDirectionLastNext = EliminateDirection::None;
    List<Ref<EliminateMilkConveyerItem>> milkItems;
    Ref<EliminateMilkConveyerItem> milkItemFirstPre;  ///< Slides into an open conveyer as the last slot leaves it.

    int milkLifeCount = 0;
    int moveCount = 0;
    RoutineHandle moveCoroutine;
    bool isMoving = false;
};

}  // namespace core
