/*
 * Keeps a piece's lives and derives from them what may hit the piece and how it looks. lifeIndex
 * is zero-based, so 0 is the last life, and the rule tables are read at the entry for the current
 * life. SetLifeIndex updates the number, the main sprite and the text; the node looks, the spine
 * and the life animator have their own calls, which a caller must add. Methods that rewrite the
 * rules save the template values first, so that a later reuse of the piece can put them back.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/spine.h"
#include "core/controller/manager.h"
#include "core/mechanisms/fish/fish.h"
#include "core/mechanisms/grass/grass_generator.h"
#include "core/mechanisms/lightning/charge_lightning.h"
#include "core/mechanisms/magnet/magnet.h"
#include "core/mechanisms/milk/milk_conveyer.h"
#include "core/mechanisms/slots/slots.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace core {

// The text counts from one: with three lives left, value is 2 and the label reads "3".
void EliminateItem::SetLifeIndex(int value) {
    lifeIndex = value;
    ShowLifeSprite(spriteRenderer);
    if (lifeText) lifeText->text = std::to_string(value + 1);
}

// A train counts the path cells it still has to walk, and pieces run by a mechanism report that
// mechanism's count. The first test that fits wins, so lifeIndex decides only for a piece with
// none of these. A piece at lifeIndex 0 still has 1 life.
int EliminateItem::BroadLifeCount() const {
    if (itemType == ItemType::Train) return std::max(train.pathIndex, 0);
    if (!stripe.listeners.empty()) return stripe.length;
    if (magnet) return magnet->LifeCount();
    if (milkConveyer) return milkConveyer->GetLifeCount();
    if (grassGenerator) return grassGenerator->LifeCount();
    if (chargeLightning) return chargeLightning->LifeCount();
    return lifeIndex + 1;
}

void EliminateItem::ResetTotalLifeCount(int count) {
    // Must come before the writes below, or the level's numbers would be saved as the template's.
    KeepTemplateValues();
    if (itemType == ItemType::PiggyBank) {
        // A piggy bank ignores count and keeps its tables.
        enableLifeLoop = true;
        return;
    }

    totalLifeCount = count;
    // Flattens every table to count copies of its first entry, so the lives all follow one rule.
    // With count 3, a stepAdd of {5, 7} becomes {5, 5, 5}.
    const auto repeatFirst = [count](auto&... tables) { (tables.assign(count, Entry(tables, 0)), ...); };
    repeatFirst(destroyRestrictType, stepAdd, freezeGrassSpread, matchInfluence, propInfluence, stopLineInfluence,
                targetType, flyType, lifeSprites, enableDye);
    SetLifeIndex(count - 1);
    ChangeLifeShowGO(lifeIndex, false);
}

// Counts the lives that name a destroyer: a table with two named types and one None gives 2.
int EliminateItem::GetListenerLifeCount() const {
    return destroyRestrictType.Count() - static_cast<int>(std::ranges::count(destroyRestrictType, ItemType::None));
}

// Some piece types answer from their own state and never reach the tables. For the rest the entry
// of the current life decides.
bool EliminateItem::EnableDestroy(ItemType destroyItemType) const {
    switch (itemType) {
        case ItemType::Generator3:
        case ItemType::PopsicleBucket: {
            // A looping generator can be hit only while its lid is missing or hidden.
            const Ref<Node> lid = ShowChild("close");
            return !lid || !lid->ActiveSelf();
        }
        case ItemType::PiggyBank: return manager->IsTarget(ItemType::PiggyBank);
        case ItemType::SlotsListener:
            return itemController && itemController->slots && itemController->slots->EnableDestroy();
        case ItemType::MagnetListener:
            return itemController && itemController->magnet &&
                   itemController->magnet->IsListenerCanDestroy(OwnNode().GetComponent<EliminateItem>());
        case ItemType::ChargeLightningListener:
            return itemController && itemController->chargeLightning &&
                   itemController->chargeLightning->EnableCharging();
        default: break;
    }

    const ItemType accepted = Entry(destroyRestrictType, TableIndex());
    // None means that no special destroyer is asked for: a type that counts as a match item will
    // do, but only if this life can be dyed. enableDye is read by lifeIndex and not by
    // TableIndex(), so it needs an entry per life even for a oneType piece.
    if (accepted == ItemType::None)
        return Entry(enableDye, lifeIndex) && EliminateConstant::IsMatchItemType(destroyItemType);
    // All works from both sides: a life may accept every destroyer, and a destroyer may hit every
    // life that has got this far.
    return accepted == ItemType::All || destroyItemType == ItemType::All || destroyItemType == accepted;
}

bool EliminateItem::MatchInfluence(ItemType type) const {
    const ItemType heeded = Entry(matchInfluence, TableIndex());
    return heeded == ItemType::All || heeded == type;
}

bool EliminateItem::PropInfluence(ItemType type) const {
    const ItemType heeded = Entry(propInfluence, TableIndex());
    return heeded == ItemType::All || heeded == type;
}

// Changes only entry 0, the rule of the last life, or the single rule of a oneType piece. The
// tables must not be empty.
void EliminateItem::SetExposedTo(ItemType destroyer) {
    KeepTemplateValues();
    destroyRestrictType[0] = destroyer;
    matchInfluence[0] = destroyer;
}

// Sets the link from piece to grid only. The node stays where it is, and nothing is entered in the
// grid here.
void EliminateItem::JustSetParentGrid(Ref<EliminateGrid> grid) {
    parentGrid = grid;
    if (fish && grid) fish->ChangeGrid(grid->wIndex);
}

bool EliminateItem::IsItemMoving() {
    if (milkConveyer) return milkConveyer->IsMoving();
    if (magnet) return magnet->IsMoving();
    if (grassGenerator) return grassGenerator->IsShrinking();
    return static_cast<bool>(stripe.eating);
}

void EliminateItem::UnLockItem() {
    // The lock has to be off before the fall check, which could otherwise still find the piece
    // held.
    itemLock = false;
    manager->CheckFall(false);
}

// How the lives are shown

void EliminateItem::ShowLifeSprite(Ref<engine::SpriteRenderer> renderer) const {
    if (!renderer || oneType) return;
    // A life without a sprite of its own keeps the picture already shown.
    if (const engine::Sprite sprite = GetLifeSprite(lifeIndex)) renderer->sprite = sprite;
}

// Shows exactly one look and hides the others. While a looping generator throws, shown is -1,
// which matches no look, and the throwing node takes over. With three looks, life 4 shows look 2.
void EliminateItem::ChangeLifeShowGO(int life, bool isLoopDestroy) {
    if (lifeShowGOs.empty()) return;
    const bool isThrowing = isLoopDestroy && IsLoopingGenerator();
    // A level may give a piece more lives than it has looks.
    const int shown = isThrowing ? -1 : std::min(life, lifeShowGOs.Count() - 1);
    for (int i = 0; i < lifeShowGOs.Count(); ++i) {
        if (lifeShowGOs[i]) lifeShowGOs[i]->SetActive(i == shown);
    }
    if (const Ref<Node> throwing = GeneratorThrowShow()) throwing->SetActive(isThrowing);
}

bool EliminateItem::IsLoopingGenerator() const {
    return itemType == ItemType::Generator3 || itemType == ItemType::PopsicleBucket;
}

/// The look of a generator between its last life and the first of the next round.
Ref<Node> EliminateItem::GeneratorThrowShow() const {
    const Ref<Node> lastLife = Entry(lifeShowGOs, 0);
    return IsLoopingGenerator() && lastLife ? lastLife->Find("../2_0") : nullptr;
}

// Returns true only if the piece has a spine and the spine took the change. A oneType piece
// reports life 0 whatever its count.
bool EliminateItem::ChangeSpineAnimator(int life, bool shouldActive, bool isDying) {
    if (!spineAnimator || !spineAnimator->LifeChanged(oneType ? 0 : life, isDying)) return false;
    spineAnimator->ActiveAnimator(shouldActive);
    return true;
}

void EliminateItem::ChangeSpineSkin(int index, bool shouldActive) {
    if (!spineAnimator) return;
    spineAnimator->ChangeSkin(index);
    spineAnimator->ActiveAnimator(shouldActive);
}

void EliminateItem::SetLifeDestroySprite() {
    // Uses the lifeIndex of this moment, so a call before SetLifeIndex shows the old life and a
    // call after it the new one.
    ShowLifeSprite(lifeAnimatorShow);
}

void EliminateItem::LifeChangeShowAnimation(std::string_view stateName) {
    EliminateAnimator::Play(lifeAnimator, stateName);
    SetLifeDestroySprite();
}

void EliminateItem::DisableLifeAnimator() {
    if (lifeAnimator) lifeAnimator->SetEnabled(false);
}

Ref<Node> EliminateItem::ShowChild(std::string_view path) const {
    return showGO ? showGO->Find(path) : nullptr;
}

// A missing child is passed over, so callers may name parts that only some pieces have.
void EliminateItem::SetShowChildActive(std::string_view path, bool active) {
    if (const Ref<Node> child = ShowChild(path)) child->SetActive(active);
}

void EliminateItem::ShowEffectAt(std::string_view name, Vec3 position, int variant) {
    manager->ShowBaseParticle(name, position, nullptr, -1, -1, -1, ItemType::None, false, false, variant);
}

void EliminateItem::PlaySound(EliminateSoundType sound, int index) {
    manager->PlaySound(sound, Position(), true, index);
}

}  // namespace core
