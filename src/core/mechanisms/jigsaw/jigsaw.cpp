/*
 * Builds each jigsaw as a framed panel with hidden pieces, flies the pieces in one at a time, and
 * plays a finish once they have all landed. Initialize has to come first, then InitializeOneJigsaw
 * for each jigsaw, then SortJigsaws, whose order decides which jigsaw CollectOneJigsawPiece fills.
 * A piece turns from Empty to Lock when it is sent and to Fill when it lands. Flights and the
 * finishing routine keep raising somethingFlying, which IsSomethingFlying reads and clears.
 */
#include "core/mechanisms/jigsaw/jigsaw.h"

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/board/page.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/mechanisms/display.h"
#include "core/rules/react.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateJigsaw);

namespace {

// A piece's flight
constexpr int kFirstRightHandColumn = 5;  ///< The curve bulges towards the middle of the board.
constexpr float kPopSeconds = 1;
constexpr float kPopScale = 0.7f;
constexpr float kBaseFlightSeconds = 1;
constexpr float kFlightSecondsPerUnit = 0.3f;

constexpr float kPauseBeforeFinish = 0.1f;

// The child must exist, since the result of Find is used directly.
Ref<engine::SpriteRenderer> RendererAt(const Node& parent, std::string_view child) {
    return parent.Find(child)->GetComponent<engine::SpriteRenderer>();
}

}  // namespace

void EliminateJigsaw::Initialize(Ref<EliminateManager> levelManager, Ref<EliminatePage> ownPage) {
    manager = levelManager;
    page = ownPage;
    // Only the groups are reset; decalTexture stays, so a picture taken earlier is used again.
    groupList.clear();
}

void EliminateJigsaw::InitializeOneJigsaw(const EliminateItemData& jigsawData, const GridTable& grids) {
    // One picture serves all jigsaws, so only the first one triggers the drawing.
    if (!decalTexture) TakeDecalPicture();

    const EliminateCollectData& shape = jigsawData.collectData;
    const Cell topLeft{jigsawData.gridH, jigsawData.gridW};
    // Rows count upwards, so the bottom row has the smaller h. A jigsaw 4 wide and 3 high at h 7,
    // w 2 ends at h 7 - 2 = 5, w 2 + 3 = 5.
    const Cell bottomRight{topLeft.h - (shape.height - 1), topLeft.w + (shape.width - 1)};
    const Vec3 middle =
        (page->GetGridPosition(topLeft.h, topLeft.w) + page->GetGridPosition(bottomRight.h, bottomRight.w)) * 0.5f;

    const auto group = std::make_shared<Group>();
    group->weight = shape.count;
    group->root = Node::Create("jigsaw", GetNode());
    group->root->SetPosition({middle.x, middle.y, 0});
    group->pieceRoot = Node::Create("pieces", group->root);
    CreatePanel(*group, shape.width, shape.height);
    CreatePieces(*group, topLeft, bottomRight, grids);
    group->leftCount = group->pieces.Count();
    groupList.push_back(group);
}

// Does nothing without a decal. Otherwise the decal is shown just long enough to be rendered into
// decalTexture, then destroyed, and the emptied member makes a later call return at once.
void EliminateJigsaw::TakeDecalPicture() {
    if (!decal) return;
    decal->SetParent(manager->GetEffectRoot());
    decal->SetPosition(page->GetGridPosition(0, 0));
    decal->SetActive(true);
    EliminateUtility::CreateItemMergeTexture(manager->baseCamera, manager->maskCamera, decalTexture);
    if (pieceWithDecalMat) pieceWithDecalMat->SetTexture("_CoverTex", decalTexture);
    decal->SetActive(false);
    std::exchange(decal, nullptr)->Destroy();
}

void EliminateJigsaw::CreatePanel(Group& group, int width, int height) const {
    group.panel = Instantiate(panel, group.root);
    group.panel->ResetLocalTransform();
    group.panel->SetLocalPosition({panelPositionOffset, 0});
    group.panel->SetActive(true);

    const auto frame = group.panel->GetComponent<engine::SpriteRenderer>();
    // With the default sizes, a jigsaw of 4 by 3 cells gets a frame of 0.08 + 4 * 0.76 = 3.12 by
    // 0.08 + 3 * 0.76 = 2.36.
    frame->size = panelSizeAdd + panelSizeStep * Vec2(width, height);
    // The group is not in the list yet, so the first panel adds 0, the second 1, and so on, which
    // gives panels made from the same original different sorting orders.
    frame->sortingOrder += groupList.Count();
}

/// Corners first, then the edges, then the inside.
void EliminateJigsaw::CreatePieces(Group& group, Cell topLeft, Cell bottomRight, const GridTable& grids) const {
    const auto add = [&](Ref<Node> shape, int h, int w) {
        const Ref<Node> node = CopyTo(shape, group.pieceRoot, page->GetGridPosition(h, w));
        // The node stays hidden until LandPiece, but its position already serves as the target of
        // the flight.
        node->SetActive(false);
        group.pieces.push_back({At(grids, {h, w}), node, RendererAt(*node, "piece"), RendererAt(*node, "shadow"),
                                RendererAt(*node, "light")});
    };
    const auto [top, left] = topLeft;
    const auto [bottom, right] = bottomRight;

    // From two cells each way upwards, every cell gets exactly one piece. For 4 by 3 that is 4
    // corners, 2 + 2 for top and bottom, 1 + 1 for the sides and 2 inside, 12 in all.
    add(pieceLeftTop, top, left);
    add(pieceRightTop, top, right);
    add(pieceLeftBottom, bottom, left);
    add(pieceRightBottom, bottom, right);
    for (int w = left + 1; w < right; ++w) add(pieceTop, top, w);
    for (int w = left + 1; w < right; ++w) add(pieceBottom, bottom, w);
    for (int h = top - 1; h > bottom; --h) add(pieceLeft, h, left);
    for (int h = top - 1; h > bottom; --h) add(pieceRight, h, right);
    for (int h = top - 1; h > bottom; --h) {
        for (int w = left + 1; w < right; ++w) add(pieceCenter, h, w);
    }
}

void EliminateJigsaw::SortJigsaws() {
    // Stable, so jigsaws of equal weight are filled in the order in which they were initialized.
    std::ranges::stable_sort(groupList, std::greater(), &Group::weight);
    for (const GroupPtr& group : groupList) {
        for (const Piece& piece : group->pieces) CreatePlaceHolder(piece.grid, *group);
    }
}

void EliminateJigsaw::CreatePlaceHolder(Ref<EliminateGrid> grid, Group& group) const {
    // A cell that is absent, or that already holds something in this layer, gets no place holder,
    // so placeHolders can be shorter than pieces.
    if (!grid || grid->GetItemInLayer(itemLayer)) return;
    const Ref<EliminateItem> placeHolder = EliminateItem::Take(manager, ItemType::JigsawListener);
    grid->ReplaceItem(placeHolder, true, false, true);
    group.placeHolders.push_back(placeHolder);
}

int EliminateJigsaw::GetJigsawLeftCount() const {
    int count = 0;
    // A finished group holds -1, which must not eat into the others: counts of 3 and -1 give 3,
    // not 2.
    for (const GroupPtr& group : groupList) count += std::max(group->leftCount, 0);
    return count;
}

// Picks a random piece of the first group that still has one to send, and does nothing when no
// group has.
void EliminateJigsaw::CollectOneJigsawPiece(Ref<EliminateItem> jigsawItem) {
    const auto found = std::ranges::find_if(groupList, [](const GroupPtr& group) { return group->leftCount > 0; });
    if (found == groupList.end()) return;
    const GroupPtr group = *found;

    // Until the group is finished, leftCount equals the number of Empty pieces, so this chooses
    // among exactly those. With the states Fill, Empty, Lock, Empty and skipped at 1, index 1 uses
    // up the skip and index 3 is sent; pieces that are not Empty leave skipped alone.
    int skipped = Random::Range(0, group->leftCount);
    for (int i = 0; i < group->pieces.Count(); ++i) {
        if (group->pieces[i].state != PieceState::Empty || skipped-- > 0) continue;
        // State and count change before the flight starts, so another box dying meanwhile gets a
        // different piece.
        group->pieces[i].state = PieceState::Lock;
        --group->leftCount;
        return FlyPiece(group, i, jigsawItem->parentGrid);
    }
}

void EliminateJigsaw::FlyPiece(const GroupPtr& group, int index, Ref<EliminateGrid> from) {
    const Piece& piece = group->pieces[index];
    const Vec3 start{Vec2(from->Position()), 0};
    const Vec3 end{Vec2(piece.node->Position()), 0};
    const float bulge = Random::Range(0.5f, 1.0f);
    const float rise = Random::Range(1.0f, 2.0f);
    // The bend lies halfway across, pushed sideways by the bulge, and above the target by the
    // rise. From (-2, 0) to (2, 3) in a left column, with bulge 0.5 and rise 1, it is at (0.5, 4).
    const Vec3 corner{(start.x + end.x) / 2 + (from->wIndex < kFirstRightHandColumn ? bulge : -bulge), end.y + rise, 0};
    // The way is measured along the two straight legs through the corner: 5 units take 5 * 0.3 + 1
    // = 2.5 seconds.
    const float seconds =
        (glm::distance(start, corner) + glm::distance(corner, end)) * kFlightSecondsPerUnit + kBaseFlightSeconds;

    const Ref<Node> flyGO = manager->GetEffect(
        EliminateConstant::GetFlyItemName(ItemType::JigsawBox, ItemType::None, FlyType::Target), false);
    for (const std::string_view part : {"show", "shadow"}) RendererAt(*flyGO, part)->sprite = piece.picture->sprite;

    // The callback holds the group by shared pointer, so its data lasts as long as the flight. A
    // call with isComplete false only reports movement; the one with true gives the effect back
    // and lands the piece.
    manager->PopFly(flyGO, -1, kPopSeconds, Vec3{}, Vec3(kPopScale), seconds, start, corner, end,
                    Bind([this, group, index, flyGO](bool isComplete) {
                        if (!isComplete) {
                            somethingFlying = true;
                            return;
                        }
                        manager->ReleaseEffect(flyGO);
                        LandPiece(group, index);
                    }));
}

void EliminateJigsaw::LandPiece(const GroupPtr& group, int index) {
    Piece& piece = group->pieces[index];
    piece.state = PieceState::Fill;
    piece.node->SetActive(true);
    manager->PlaySound(EliminateSoundType::JigsawPieceLanding, piece.node->Position());
    manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_JIGSAW_PIECE_LANDING, piece.node->Position(),
                                         {.lifeIndex = 0});

    // Asks for Fill rather than for a leftCount of 0, because the count reaches 0 while the last
    // pieces are still in the air.
    if (std::ranges::all_of(group->pieces, [](const Piece& each) { return each.state == PieceState::Fill; })) {
        group->leftCount = -1;
        manager->Start(JigsawPanelDestroy(this, group));
    }
}

// The group is taken by value, which keeps it alive across the waits. The jigsaw can vanish during
// any of them, hence the check after each one.
Routine EliminateJigsaw::JigsawPanelDestroy(Ref<EliminateJigsaw> jigsaw, GroupPtr group) {
    for (float left = kPauseBeforeFinish; left > 0; left -= Time::Delta()) {
        // Raised anew every frame, because IsSomethingFlying clears it on reading; a single long
        // wait would let the board seem idle.
        jigsaw->somethingFlying = true;
        co_await NextFrame();
        if (!jigsaw) co_return;
    }

    const Ref<EliminateManager> manager = jigsaw->manager;
    manager->PlaySound(EliminateSoundType::JigsawDestroy, group->root->Position());
    group->root->SetParent(manager->GetEffectRoot());
    for (const Piece& piece : group->pieces) piece.light->GetNode()->SetActive(true);

    float time = 0;
    // Runs until the animation is over and the panel is hidden, whichever comes later. With the
    // defaults the panel goes at 0.8 seconds and the loop ends at 3; a delay longer than animaTime
    // would keep it waiting without animating.
    while (time < jigsaw->animaTime || group->panel->ActiveSelf()) {
        // Taken before the time advances, so the frame that crosses the end still calls
        // ShowFinish, with a progress of at least 1, and the curves reach their end.
        const bool isAnimating = time < jigsaw->animaTime;
        time += Time::Delta();
        if (isAnimating) jigsaw->ShowFinish(*group, time / jigsaw->animaTime);
        if (time >= jigsaw->animaPanelHideDelay && group->panel->ActiveSelf()) jigsaw->HidePanel(*group);
        jigsaw->somethingFlying = true;
        co_await NextFrame();
        if (!jigsaw) co_return;
    }

    group->root->Destroy();
    for (const Ref<EliminateItem>& placeHolder : group->placeHolders) {
        if (placeHolder) placeHolder->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
    }
    manager->FreshTarget(ItemType::Jigsaw, -1, false);
}

// Scales pieceRoot and not the root, so the panel keeps its size while the pieces grow or shrink.
void EliminateJigsaw::ShowFinish(const Group& group, float progress) const {
    const Color pieceColor = engine::kWhite.WithAlpha(animaPieceCurve.Evaluate(progress));
    const Color shadowColor = engine::kWhite.WithAlpha(animaShadowCurve.Evaluate(progress));
    const Color lightColor = engine::kWhite.WithAlpha(animaLightCurve.Evaluate(progress));
    for (const Piece& piece : group.pieces) {
        piece.picture->color = pieceColor;
        piece.shadow->color = shadowColor;
        piece.light->color = lightColor;
    }
    const float size = animaSizeCurve.Evaluate(progress);
    group.pieceRoot->SetLocalScale({size, size, 1});
}

void EliminateJigsaw::HidePanel(const Group& group) const {
    // This also releases the loop in JigsawPanelDestroy, which waits for the panel to be inactive.
    group.panel->SetActive(false);
    for (const Piece& piece : group.pieces) {
        manager->ShowBaseParticle(EliminateConstant::PARTICLE_JIGSAW_PANEL, piece.node->Position());
    }
}

}  // namespace core
