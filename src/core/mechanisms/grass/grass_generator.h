#pragma once

#include "core/board/table.h"

namespace core {

class EliminateLineMesh;
struct EliminateItemData;

/// A pot with up to four candy bands running from it across the board. Hits draw the bands in cell by cell while the
/// pot fills; when the last is in, it bursts and throws grass.
class EliminateGrassGenerator : public Component {
public:
    void Initialize(Ref<EliminateItem> item, const EliminateItemData& itemData, Ref<EliminateManager> manager,
                    const GridTable& grids);

    /// One reaction shortens each band at most once. A negative index always counts.
    void ListenerDestroy(Ref<EliminateItem> listenerItem, int reactionIndex);
    /// Forgets which reactions have hit; for the end of a move.
    void ClearReactionCache();
    void Clicked();
    bool IsShrinking() const;
    /// The cells left on all bands together.
    int LifeCount() const;
    /// The bands' listeners as they were at set-up, without the one in the generator's own cell.
    const List<Ref<EliminateItem>>& GetListeners() const { return wholeListenerItems; }

    void Fields(auto& field) {
        using enum EliminateDirection;
        field("upCandy", PathTo(Up).candy);
        field("upHoleAnimator", PathTo(Up).holeAnimator);
        field("downCandy", PathTo(Down).candy);
        field("downHoleAnimator", PathTo(Down).holeAnimator);
        field("leftCandy", PathTo(Left).candy);
        field("leftHoleAnimator", PathTo(Left).holeAnimator);
        field("rightCandy", PathTo(Right).candy);
        field("rightHoleAnimator", PathTo(Right).holeAnimator);
        field("bodyAnimator", bodyAnimator);
        field("liquidSpine", liquidSpine);
        field("liquidEmptyY", liquidEmptyY);
        field("liquidFullY", liquidFullY);
        field("liquidEmptyScale", liquidEmptyScale);
        field("liquidFullScale", liquidFullScale);
        field("liquidBubbleParticle", liquidBubbleParticle);
        field("candyShrinkOneGridTime", candyShrinkOneGridTime);
    }

private:
    struct Path {
        Ref<EliminateLineMesh> candy;
        Ref<engine::Animator> holeAnimator;

        List<Ref<EliminateItem>> items;       ///< Nearest first; it shrinks from the end.
        List<EliminateDirection> directions;  ///< Into each cell, as at set-up.
        float offsetOneGridV = 0;             ///< The band's texture scroll for one cell.
        int waitingHits = 0;
        List<int> reactionIndexes;  ///< Those that have hit it in this move.
        RoutineHandle shrinking;
    };

    Path& PathTo(EliminateDirection direction) { return paths[static_cast<int>(direction)]; }
    void InitializePath(Path& path, const List<int>& rows, const List<int>& columns, const GridTable& grids);
    void BuildBand(Path& path, const List<Ref<EliminateGrid>>& cells);
    Ref<EliminateItem> PlaceListener(Ref<EliminateGrid> grid) const;

    void HitOwnCell(int reactionIndex);
    void QueueShrink(EliminateDirection direction);
    Routine ShrinkCandy(EliminateDirection direction);
    Routine ScrollBand(EliminateDirection direction);
    void ShowGulp(EliminateDirection direction);
    void BreakIfDrawnIn();

    Array<Path, 4> paths{};
    Ref<engine::Animator> bodyAnimator;
    Ref<engine::Skeleton> liquidSpine;
    float liquidEmptyY = -0.1f;
    float liquidFullY = 0.12f;
    float liquidEmptyScale = 1;
    float liquidFullScale = 1.2f;
    Ref<engine::ParticleSystem> liquidBubbleParticle;
    float candyShrinkOneGridTime = 0.5f;

    Ref<EliminateManager> manager;
    Ref<EliminateItem> item;
    Ref<EliminateGrid> belongGrid;
    Ref<EliminateItem> sameGridItem;  ///< The listener in the generator's own cell.
    List<Ref<EliminateItem>> wholeListenerItems;
    int lifeTotalCount = 1;
    List<int> ownReactionIndexes;  ///< Those that have hit the own cell in this move.
};

}  // namespace core
