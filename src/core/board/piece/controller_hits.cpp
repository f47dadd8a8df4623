// What each kind of controller shows and sets off when one of its listeners is hit.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/mechanisms/mole/whack_a_mole.h"
#include "engine/animation/animator.h"

namespace core {

using namespace EliminateConstant;
using Sound = EliminateSoundType;

namespace {

// One row of a lookup table: what to show and what to sound after a hit. The last hit takes no
// row, because lifeIndex is 0 both for a piece with one life left and for a dying one; the
// handlers therefore test `dying` first.
struct Cue {
    std::string_view effect;
    Sound sound;
};

// By the life index that the hit leaves.
const List<Cue> kIceGeneratorCues{{PARTICLE_ICE_GENERATOR_COVER1, Sound::IceGenerator123},
                                  {PARTICLE_ICE_GENERATOR_COVER2, Sound::IceGenerator123},
                                  {PARTICLE_ICE_GENERATOR_COVER3, Sound::IceGenerator123},
                                  {PARTICLE_ICE_GENERATOR_COVER4, Sound::IceGenerator45}};
// Row 0 holds effect 2 because AfterBearGeneratorHit shows effect 1 itself when the generator
// dies. A hit that leaves index 3 shows effect 5.
const List<Cue> kBearGeneratorCues{{PARTICLE_BEAR_GENERATOR2, Sound::BearGenerator2},
                                   {PARTICLE_BEAR_GENERATOR3, Sound::BearGenerator345},
                                   {PARTICLE_BEAR_GENERATOR4, Sound::BearGenerator345},
                                   {PARTICLE_BEAR_GENERATOR5, Sound::BearGenerator345}};

// By the lives that the hit leaves.
constexpr Array<std::string_view, 4> kFishBiscuitBoxEffects{PARTICLE_FISH_BISCUIT_BOX1, PARTICLE_FISH_BISCUIT_BOX2,
                                                            PARTICLE_FISH_BISCUIT_BOX3, PARTICLE_FISH_BISCUIT_BOX4};

// The hit that leaves exactly this many lives shows the cover's effect; the hits after it show a
// bottle's.
constexpr int kCokeBottles = 6;
constexpr int kChicks = 10;
constexpr int kCupLife = 1;
constexpr float kIceDelay = 0.01f;

}  // namespace

// Here lifeIndex still has its value from before the hit, so 0 means that the last life is about
// to go, and a second sound joins the first. The same index picks which effect of the set is
// shown.
void EliminateItem::ShowHitBeforeLifeLost() {
    if (itemType == ItemType::Bottles) {
        ShowEffect(PARTICLE_BOTTLES, lifeIndex);
        PlaySound(Sound::Bottles);
        if (lifeIndex == 0) PlaySound(Sound::BottleTable);
    } else if (itemType == ItemType::HardBottles) {
        ShowEffect(PARTICLE_HARD_BOTTLES, lifeIndex);
        PlaySound(Sound::HardBottles);
        if (lifeIndex == 0) PlaySound(Sound::HardBottleTable);
    } else if (itemType == ItemType::UFO) {
        manager->PlaySound(ItemType::UFO, Position(), true, lifeIndex);
    }
}

// Reads `dying` and lifeIndex as the hit has left them, so it must run once the life is gone. A
// piece with stripe listeners goes to AfterCandyStripeHit whatever its type is. The listener
// matters to wafers alone.
void EliminateItem::ShowHitAfterLifeLost(Ref<EliminateItem> listener) {
    if (!stripe.listeners.empty()) return AfterCandyStripeHit();
    switch (itemType) {
        case ItemType::Letter:
            if (dying) manager->LetterFly(this);
            return;
        case ItemType::Fragstone:
            if (dying) manager->FragstoneFly(this);
            return;
        case ItemType::Icecream:
        case ItemType::Bottles:
        case ItemType::HardBottles:
            if (!dying) animator.Jump();
            return;
        case ItemType::Linker: return AfterLinkerHit();
        case ItemType::IceGenerator: return AfterIceGeneratorHit();
        case ItemType::BearGenerator: return AfterBearGeneratorHit();
        case ItemType::WaferBiscuits: return AfterWaferHit(listener);
        case ItemType::Bulb: return AfterBulbHit();
        case ItemType::Coke: return AfterCokeHit();
        case ItemType::FishBiscuitBox: return AfterFishBiscuitBoxHit();
        case ItemType::FishBiscuitBoxHorizon:
        case ItemType::FishBiscuitBoxVertical: return AfterHalfFishBiscuitBoxHit();
        case ItemType::WhackAMole: return AfterMoleHit();
        case ItemType::Penguin: return AfterPenguinHit();
        case ItemType::ChickenTarget: return AfterChickenTargetHit();
        default: return;
    }
}

void EliminateItem::AfterLinkerHit() {
    if (dying) {
        parentGrid->GetParentPage()->RemoveLinkerPath(this, itemListeners);
        return PlaySound(Sound::Linker);
    }
    // Empty links, links at another life index and links without the child "2" are passed over.
    for (const Ref<EliminateItem>& link : itemListeners) {
        const Ref<Node> cup = link && link->lifeIndex == kCupLife ? link->ShowChild("2") : nullptr;
        if (!cup) continue;
        // The upper bound is left out, as AddOneOf in fragstone.cpp relies on when it picks an
        // index, so this gives shake1 to shake3.
        const int shake = Random::Looks().Range(1, 4);
        EliminateAnimator::Play(cup->GetComponent<engine::Animator>(), fmt::format("shake{}", shake));
    }
}

void EliminateItem::AfterIceGeneratorHit() {
    if (dying) {
        ShowEffect(PARTICLE_ICE_GENERATOR_BODY);
        PlaySound(Sound::IceGenerator123);
        return manager->GenerateIce(parentGrid, kIceDelay);
    }
    // A hit that leaves an index past the table, 4 or more, plays no cue, but the generator still
    // jumps.
    if (lifeIndex < kIceGeneratorCues.Count()) {
        ShowEffect(kIceGeneratorCues[lifeIndex].effect);
        PlaySound(kIceGeneratorCues[lifeIndex].sound);
    }
    animator.Jump();
}

void EliminateItem::AfterBearGeneratorHit() {
    if (dying) {
        ShowEffect(PARTICLE_BEAR_GENERATOR1);
        PlaySound(Sound::BearGenerator1);
        // Hands over the types that SetBearGenerator chose, copied into a list of their own.
        return manager->GenerateBears(this, List<ItemType>(bearGeneratorTypes.begin(), bearGeneratorTypes.end()));
    }
    if (lifeIndex < kBearGeneratorCues.Count()) {
        ShowEffect(kBearGeneratorCues[lifeIndex].effect);
        PlaySound(kBearGeneratorCues[lifeIndex].sound);
    }
    animator.Jump();
}

void EliminateItem::AfterWaferHit(Ref<EliminateItem> listener) {
    // The listener has yet to lose the life that this hit costs it.
    if (!listener || listener->lifeIndex != 0) return;
    // DestroyItem returns at once unless this is set, and no life was taken here that would have
    // set it.
    dying = true;

    // From here on the page removes the cells, as the burst reaches each.
    const ItemList cells = std::exchange(itemListeners, {});
    // The whole wafer leaves the goal in one step, by its number of cells, before the burst has
    // reached them.
    manager->FreshTarget(ItemType::WaferBiscuits, -cells.Count(), false);
    parentGrid->GetParentPage()->DestroyOneWholeWaferBiscuits(this, listener, cells);
    for (const Ref<EliminateItem>& cell : cells) {
        if (cell) cell->LockItem();
    }
    // The exchange above emptied itemListeners, so the DestroyListeners call inside finds no cells
    // there to take down before the page gets to them.
    DestroyItem(false);
}

void EliminateItem::AfterCokeHit() {
    if (dying) {
        ShowEffect(PARTICLE_COKE);
        PlaySound(Sound::Coke);
        ShowEffect(PARTICLE_COKE_BOTTOM);
        return PlaySound(Sound::CokeBoxBottom);
    }
    // A hit that leaves index 5 leaves six lives and shows the cover's effect. One that leaves
    // index 4 shows bottle effect 5, and so on down to effect 1 at index 0; the last hit shows the
    // effect without a number.
    if (lifeIndex + 1 == kCokeBottles) {
        ShowEffect(PARTICLE_COKE_COVER);
        PlaySound(Sound::CokeBoxCover);
    } else {
        ShowEffect(PARTICLE_COKE, lifeIndex + 1);
        PlaySound(Sound::Coke);
    }
    animator.Jump();
}

void EliminateItem::AfterFishBiscuitBoxHit() {
    // Tells the two cases of index 0 apart: a dying box has 0 lives left and shows the first
    // effect, a box that survives at index 0 has 1 and shows the second. With four or more left it
    // only jumps.
    const int livesLeft = dying ? 0 : lifeIndex + 1;
    if (livesLeft < kFishBiscuitBoxEffects.Count()) {
        ShowEffect(kFishBiscuitBoxEffects[livesLeft]);
        PlaySound(Sound::FishBiscuitBox2x2, livesLeft);
    }
    if (!dying) animator.Jump();
}

void EliminateItem::AfterHalfFishBiscuitBoxHit() {
    const bool lies = itemType == ItemType::FishBiscuitBoxHorizon;
    if (dying) {
        ShowEffect(lies ? PARTICLE_FISH_BISCUIT_BOX_HORIZON1 : PARTICLE_FISH_BISCUIT_BOX_VERTICAL1);
        return PlaySound(Sound::FishBiscuitBox1x2, lifeIndex);
    }
    ShowEffect(lies ? PARTICLE_FISH_BISCUIT_BOX_HORIZON2 : PARTICLE_FISH_BISCUIT_BOX_VERTICAL2);
    // One higher than the index, so that a box surviving at index 0 asks for sound 1 while a dying
    // one, whose index stays at 0, asks for sound 0.
    PlaySound(Sound::FishBiscuitBox1x2, lifeIndex + 1);
    animator.Jump();
}

void EliminateItem::AfterMoleHit() {
    // The mole follows the new index on the last hit too, so this comes before the test for
    // `dying`. RaiseMole makes the same call with no manager.
    whackAMole->ChangeLife(lifeIndex, manager);
    if (dying) {
        ShowEffect(PARTICLE_WHACK_A_MOLE);
        return PlaySound(Sound::WhackAMoleCheeseBreak);
    }
    animator.Jump();
    PlaySound(Sound::WhackAMoleMoleHide);
}

void EliminateItem::AfterPenguinHit() {
    if (lifeIndex != 0) return;
    // It may have been waiting on an exit for its ice to go.
    for (int i = 0; i < itemListeners.Count() && !dying; ++i) {
        // The loop ends as soon as one of these tries has set `dying`, so no further exit is
        // tried.
        if (itemListeners[i]) manager->TryExitMove(itemListeners[i]->parentGrid);
    }
    PlaySound(Sound::PenguinIceBreak);
    ShowEffect(PARTICLE_PENGUIN_ICE);
}

void EliminateItem::AfterChickenTargetHit() {
    if (dying) {
        ShowEffect(PARTICLE_CHICKEN_TARGET_HARD_PANEL);
        PlaySound(Sound::ChickenTargetHardPanel);
        return manager->FreshTarget(ItemType::ChickenTarget, -1, false);
    }

    // Finds a part inside the look of a given life. When the look or the part is missing, the
    // piece's own position serves instead.
    const auto positionOf = [this](int life, const std::string& path) {
        const Ref<Node> look = Entry(lifeShowGOs, life);
        const Ref<Node> part = look ? look->Find(path) : nullptr;
        return part ? part->Position() : Position();
    };
    const int livesLeft = lifeIndex + 1;
    // Lives are spent from the top: first one for each chick, then the hen's. Fewer than kHenLives
    // left means that the hen herself was hit, and the crack number grows by one with each such
    // hit.
    if (livesLeft < kHenLives) {
        const Vec3 crack = positionOf(lifeIndex, fmt::format("big_chicken/big_chicken_crack{}", kHenLives - livesLeft));
        ShowEffectAt(lifeIndex == 0 ? PARTICLE_CHICKEN_TARGET_CHICKEN_BOW : PARTICLE_CHICKEN_TARGET_CHICKEN, crack);
        return PlaySound(Sound::ChickenTargetChicken);
    }

    // With kHenLives + 9 lives left this gives chick 1; with exactly kHenLives left it gives chick
    // 10, the last one, and the red panel goes with it.
    const int chick = kHenLives + kChicks - livesLeft;
    if (chick == kChicks) {
        ShowEffect(PARTICLE_CHICKEN_TARGET_RED_PANEL);
        PlaySound(Sound::ChickenTargetRedPanel);
    }
    // The chick is looked up in the look of the life just lost, one index above the present one.
    ShowEffectAt(PARTICLE_CHICKEN_TARGET_CHICK, positionOf(lifeIndex + 1, fmt::format("chicks/chick_target{}", chick)));
    PlaySound(Sound::ChickenTargetChick);
}

}  // namespace core
