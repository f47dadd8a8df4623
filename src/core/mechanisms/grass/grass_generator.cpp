/*
 * Runs a pot whose bands are lines of cells, each cell holding a listener item. Initialize builds
 * the band meshes and places the listeners. A hit comes in through ListenerDestroy, which drops
 * repeats of a reaction and calls QueueShrink; that keeps one ShrinkCandy routine per band, which
 * takes off the outermost cell for each hit and waits for ScrollBand to redraw. The bands share
 * the pot's liquid, whose level follows LifeCount. When a routine ends and no band has a cell
 * left, BreakIfDrawnIn destroys the pot.
 */
#include "core/mechanisms/grass/grass_generator.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/presentation/line_mesh.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/render/mesh.h"

namespace core {

ENGINE_COMPONENT(EliminateGrassGenerator);

namespace {

using enum EliminateDirection;

constexpr std::string_view kEndPictureRate = "_EndTexRate";
/// A freed cell stays shut for this share of a step, while the band is still over it.
constexpr float kFallLockShare = 0.7f;
/// Draws the band in a hair further than its cells, so that no sliver of it is left.
constexpr float kScrollMargin = 0.01f;

/// A band that ends downwards shows another cap.
float DirectionToEndPictureRate(EliminateDirection direction) {
    return direction == Down ? 1 : 0;
}

engine::MaterialPtr MaterialOf(const EliminateLineMesh& candy) {
    return candy.GetNode()->GetComponent<engine::MeshRenderer>()->OwnMaterial();
}

/// Adds the index to those that have hit, and says whether it is new there.
bool Record(List<int>& reactionIndexes, int reactionIndex) {
    if (reactionIndexes.Contains(reactionIndex)) return false;
    reactionIndexes.push_back(reactionIndex);
    return true;
}

}  // namespace

void EliminateGrassGenerator::Initialize(Ref<EliminateItem> generator, const EliminateItemData& itemData,
                                         Ref<EliminateManager> levelManager, const GridTable& grids) {
    // These are set first, because InitializePath starts from belongGrid and PlaceListener needs
    // manager and item.
    item = generator;
    manager = levelManager;
    belongGrid = item->parentGrid;

    InitializePath(PathTo(Up), itemData.pathH, itemData.pathW, grids);
    InitializePath(PathTo(Down), itemData.pathH1, itemData.pathW1, grids);
    InitializePath(PathTo(Left), itemData.pathH2, itemData.pathW2, grids);
    InitializePath(PathTo(Right), itemData.pathH3, itemData.pathW3, grids);
    for (const Path& path : paths) wholeListenerItems.Append(path.items);

    sameGridItem = PlaceListener(belongGrid);
    // Taken once all bands have their listeners; the one in the pot's own cell is not counted.
    lifeTotalCount = LifeCount();
}

void EliminateGrassGenerator::InitializePath(Path& path, const List<int>& rows, const List<int>& columns,
                                             const GridTable& grids) {
    path.candy->GetNode()->SetActive(!rows.empty());
    EliminateAnimator::Play(path.holeAnimator, rows.empty() ? "closed" : "opened");
    if (rows.empty()) return;

    List<Ref<EliminateGrid>> cells;
    for (int i = 0; i < rows.Count(); ++i) {
        // Each direction leads into its cell from the one before, the first from the pot's cell,
        // so directions and cells have the same length.
        const Ref<EliminateGrid> from = cells.empty() ? belongGrid : cells.back();
        path.directions.push_back(
            EliminateUtility::GridToGridDirection(from->hIndex, from->wIndex, rows[i], columns[i]));
        cells.push_back(grids[rows[i]][columns[i]]);
    }
    BuildBand(path, cells);
    for (const Ref<EliminateGrid>& cell : cells) path.items.push_back(PlaceListener(cell));
}

// After the first point, points are set only at bends and at the end. Cells that lie up, up and
// right give the directions Up, Up, Right: i = 2 adds a point at the second cell, and the end goes
// half a cell to the right of the third, on its outer edge.
void EliminateGrassGenerator::BuildBand(Path& path, const List<Ref<EliminateGrid>>& cells) {
    EliminateLineMesh& candy = *path.candy;
    candy.path = {Node::Create("point0", candy.GetNode())};
    float length = 0;
    const auto addPoint = [&](int number, Vec3 position) {
        // Measured before the new point is added, while back() is still the previous one.
        length += glm::distance(Vec2(candy.path.back()->Position()), Vec2(position));
        candy.path.push_back(Node::Create(fmt::format("point{}", number), candy.GetNode()));
        candy.path.back()->SetPosition(position);
    };

    for (int i = 1; i < cells.Count(); ++i) {
        if (path.directions[i] != path.directions[i - 1]) addPoint(i, cells[i - 1]->Position());
    }
    const Cell step = StepOf(path.directions.back());
    addPoint(cells.Count(),
             cells.back()->Position() + Vec3(step.w, step.h, 0) * EliminateConstant::GRID_HALF_SIDE_SIZE);
    candy.CreateHorizonVerticalLineMesh();

    const engine::MaterialPtr material = MaterialOf(candy);
    material->SetFloat(kEndPictureRate, DirectionToEndPictureRate(path.directions.back()));
    // One cell's share of the band's length, scaled by the threshold: with a threshold of 0.7 and
    // a length of 3.5 cells it is 0.7 / 3.5 = 0.2.
    path.offsetOneGridV = material->GetFloat("_HeightThreshold") / length * EliminateConstant::GRID_SIDE_SIZE;
}

Ref<EliminateItem> EliminateGrassGenerator::PlaceListener(Ref<EliminateGrid> grid) const {
    const Ref<EliminateItem> listener = EliminateItem::Take(manager, ItemType::GrassGeneratorListener);
    grid->ReplaceItem(listener, true, true, true);
    listener->SetItemController(item);
    return listener;
}

int EliminateGrassGenerator::LifeCount() const {
    int count = 0;
    for (const Path& path : paths) count += path.items.Count();
    return count;
}

bool EliminateGrassGenerator::IsShrinking() const {
    return std::ranges::any_of(paths, [](const Path& path) { return static_cast<bool>(path.shrinking); });
}

void EliminateGrassGenerator::Clicked() {
    liquidSpine->Play(0, "touch", false);
}

void EliminateGrassGenerator::ClearReactionCache() {
    ownReactionIndexes.clear();
    for (Path& path : paths) path.reactionIndexes.clear();
}

void EliminateGrassGenerator::ListenerDestroy(Ref<EliminateItem> listenerItem, int reactionIndex) {
    for (const EliminateDirection direction : kSides) {
        Path& path = PathTo(direction);
        if (!path.items.Contains(listenerItem)) continue;
        // Record comes first so that the index is stored even if the own cell has already used
        // this reaction. Reaction 7 on two cells of one band counts once, on two bands once for
        // each, and not at all after it has hit the own cell.
        const bool isNew = Record(path.reactionIndexes, reactionIndex) && !ownReactionIndexes.Contains(reactionIndex);
        if (isNew || reactionIndex < 0) QueueShrink(direction);
        return;
    }
    if (listenerItem == sameGridItem) HitOwnCell(reactionIndex);
}

void EliminateGrassGenerator::HitOwnCell(int reactionIndex) {
    const auto wasHit = [&](const Path& path) { return path.reactionIndexes.Contains(reactionIndex); };
    const bool isNew = Record(ownReactionIndexes, reactionIndex) && std::ranges::none_of(paths, wasHit);
    if (!isNew && reactionIndex >= 0) return;

    // One hit draws in one band, the first in this order that still has cells: with up used up,
    // left is next. If none has any, nothing happens.
    for (const EliminateDirection direction : {Up, Left, Down, Right}) {
        if (!PathTo(direction).items.empty()) return QueueShrink(direction);
    }
}

void EliminateGrassGenerator::QueueShrink(EliminateDirection direction) {
    Path& path = PathTo(direction);
    ++path.waitingHits;
    // A running routine picks up the raised count by itself; a second one would scroll the same
    // band at the same time. Both callers pass a path that still has a cell.
    if (!path.shrinking) path.shrinking = Start(ShrinkCandy(direction));
}

Routine EliminateGrassGenerator::ShrinkCandy(EliminateDirection direction) {
    Path& path = PathTo(direction);
    while (path.waitingHits > 0 && !path.items.empty()) {
        const Ref<EliminateItem> listener = path.items.back();
        const Ref<EliminateGrid> freed = listener->parentGrid;
        // Off the list before it is destroyed, so that a ListenerDestroy call for it finds no band
        // and queues no further hit. ScrollBand also relies on the shortened list.
        path.items.pop_back();
        listener->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
        freed->FallLockCountDown(candyShrinkOneGridTime * kFallLockShare);

        ShowGulp(direction);
        co_await ScrollBand(direction);
        --path.waitingHits;
        co_await NextFrame();
    }
    if (path.items.empty()) EliminateAnimator::Play(path.holeAnimator, "close");
    // Cleared before the check, which would otherwise see this band as still shrinking and hold
    // the burst back.
    path.shrinking = {};
    BreakIfDrawnIn();
}

void EliminateGrassGenerator::ShowGulp(EliminateDirection direction) {
    liquidSpine->ClearTracks();
    liquidSpine->Play(0, "touch", false);
    liquidBubbleParticle->GetNode()->SetActive(true);
    liquidBubbleParticle->Stop();
    liquidBubbleParticle->Clear();
    liquidBubbleParticle->Play();
    EliminateAnimator::Play(bodyAnimator, "shake");

    manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_GRASS_GENERATOR, belongGrid->Position(),
                                         {.lifeIndex = static_cast<int>(direction)});
    manager->PlaySound(EliminateSoundType::GrassGeneratorShrink, belongGrid->Position());
}

/// Slides the band in until it covers the cells that are left, and raises the liquid to match.
Routine EliminateGrassGenerator::ScrollBand(EliminateDirection direction) {
    struct Look {
        float scroll, endPicture, liquidHeight, liquidScale;
    };
    const Path& path = PathTo(direction);
    const engine::MaterialPtr material = MaterialOf(*path.candy);
    const Ref<Node> liquid = liquidSpine->GetNode();
    const auto apply = [&](const Look& look) {
        material->mainTextureOffset = {0, look.scroll};
        material->SetFloat(kEndPictureRate, look.endPicture);
        liquid->SetLocalPosition({0, look.liquidHeight, 0});
        liquid->SetLocalScale({1, look.liquidScale, 1});
    };

    const int cellsLeft = path.items.Count();
    // All bands feed one liquid: with 4 of 5 cells left the share is 0.8, so the default height
    // goes to 0.12 - 0.22 * 0.8 = -0.056.
    const float shareLeft = static_cast<float>(LifeCount()) / static_cast<float>(lifeTotalCount);
    const Look from{material->mainTextureOffset->y, material->GetFloat(kEndPictureRate), liquid->LocalPosition().y,
                    liquid->LocalScale().y};
    // directions keeps its set-up length, so the difference is the number of cells drawn in: 1 of
    // 4 at 0.2 per cell scrolls to 0.21. The cap follows the new last cell, and max keeps the
    // index valid when none is left.
    const Look to{path.offsetOneGridV * static_cast<float>(path.directions.Count() - cellsLeft) + kScrollMargin,
                  DirectionToEndPictureRate(path.directions[std::max(cellsLeft - 1, 0)]),
                  engine::Lerp(liquidFullY, liquidEmptyY, shareLeft),
                  engine::Lerp(liquidFullScale, liquidEmptyScale, shareLeft)};

    // Progress is in cells, so the first step, which also takes up the margin, runs a little past one.
    const float cells = path.offsetOneGridV > 0 ? (to.scroll - from.scroll) / path.offsetOneGridV : 1;
    // At 0.2 per cell, a first step from 0 to 0.21 is 1.05 cells long and the next, to 0.41, is 1.
    // The cap and the liquid stop at t = 1 while the scroll runs on.
    for (float progress = 0; progress < cells; progress += Time::Delta() / candyShrinkOneGridTime) {
        const float t = std::min(progress, 1.0f);
        apply({from.scroll + path.offsetOneGridV * progress, engine::Lerp(from.endPicture, to.endPicture, t),
               engine::Lerp(from.liquidHeight, to.liquidHeight, t), engine::Lerp(from.liquidScale, to.liquidScale, t)});
        co_await NextFrame();
    }
    // Lands on the exact end values whatever the last frame's length, so the next step starts from
    // them.
    apply(to);
}

void EliminateGrassGenerator::BreakIfDrawnIn() {
    const auto isDrawnIn = [](const Path& path) { return path.items.empty() && !path.shrinking; };
    // Unused sides have no items and no routine, so they count as drawn in. A band still scrolling
    // in its last cell holds the burst back, and the check on item keeps it from happening twice.
    if (!std::ranges::all_of(paths, isDrawnIn) || !item || !item->IsAlive()) return;

    item->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
    sameGridItem->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
    manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_GRASS_GENERATOR_HEAD, belongGrid->Position(),
                                         {.lifeIndex = 0});
    manager->GenerateUnderGrass(belongGrid);
    manager->PlaySound(EliminateSoundType::GrassGeneratorDestroy, belongGrid->Position());
}

}  // namespace core
