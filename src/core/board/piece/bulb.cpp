/*
 * Runs the bulb, a piece with six lamps that glow in one colour at a time from a list.
 * `SetBulbTypes` reads the list and lights its first colour, `AdvanceBulbColour` picks the next
 * and starts a fade, and `AfterBulbHit` puts out a lamp. Two indexes into the list are shared:
 * `next` is the colour being faded to, and `lit` is the one that counts for hits and follows when
 * the fade is complete.
 */
#include <bit>

#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "engine/render/sprite_renderer.h"

namespace core {

using namespace EliminateConstant;

namespace {

constexpr int kLamps = 6;
// Alpha per second, so a full fade lasts half a second.
constexpr float kFadeSpeed = 2;
// Indexed by `ColourIndex`, so the order has to be that of the match types from `Match1` on.
constexpr Array<std::string_view, 6> kLampBursts{PARTICLE_BULB_RED,    PARTICLE_BULB_GREEN,  PARTICLE_BULB_BLUE,
                                                 PARTICLE_BULB_YELLOW, PARTICLE_BULB_PUPPLE, PARTICLE_BULB_ORANGE};

int ColourIndex(ItemType colour) {
    return static_cast<int>(colour) - static_cast<int>(ItemType::Match1);
}

// Searches from the highest row down, and by column within a row. With no spawner the list is
// empty and the bulb stays dark.
List<ItemType> ColoursOfFirstSpawner(const GridTable& grids) {
    for (int h = kRows - 1; h >= 0; --h) {
        for (const Ref<EliminateGrid>& grid : grids[h]) {
            if (grid && grid->ExistSpawner()) return grid->GetSpawner()->SpawnMatchTypes();
        }
    }
    return {};
}

/// The state is `size` fields of `size` bits, lowest field first. Each has one bit set, the highest for `Match1`; a
/// field that has not ends the list.
List<ItemType> ColoursOfState(std::int64_t state, int size) {
    List<ItemType> colours;
    for (int i = 0; i < size; ++i) {
        // With a size of 5, state 48 has the fields 16, 1 and 0. Field 16 has 4 trailing zeros and
        // gives type 5 - 4 = 1 after `None`, field 1 gives 5 - 0 = 5, and field 0 ends the list.
        const unsigned field = state >> (i * size) & ((1 << size) - 1);
        if (!std::has_single_bit(field)) break;
        colours.push_back(Offset(ItemType::None, size - std::countr_zero(field)));
    }
    return colours;
}

void Light(const List<Ref<engine::SpriteRenderer>>& glows, bool shown, float alpha) {
    for (const auto& glow : glows) {
        glow->GetNode()->SetActive(shown);
        glow->color = engine::kWhite.WithAlpha(alpha);
    }
}

}  // namespace

void EliminateItem::SetBulbTypes(std::int64_t state, const GridTable& grids) {
    // Set from the grid and not from the node's present position, so a second call does not move
    // the bulb further.
    OwnNode().SetPosition(parentGrid->Position() + Vec3(kCellSize, -kCellSize, 0));

    // The glows are appended below, so those of an earlier setup have to go first.
    bulb = {};
    bulb.colours = state & BULB_USE_SPAWN_TAG ? ColoursOfFirstSpawner(grids)
                                              : ColoursOfState(state, state & BULB_NEW_STATE_TAG ? 6 : 5);
    for (int i = 1; i <= kLamps; ++i) {
        const Ref<Node> lamp = ShowChild(std::to_string(i));
        lamp->SetActive(true);
        bulb.lamps.push_back(lamp);
        // `glows` is grouped by colour and then by lamp, which lets `Light` switch one colour on
        // all lamps. Each lamp needs a child named after each of these colours.
        for (int colour = 0; colour < bulb.glows.Count(); ++colour) {
            const Ref<Node> glow = lamp->Find(NameOf(Offset(ItemType::Match1, colour)));
            bulb.glows[colour].push_back(glow->GetComponent<engine::SpriteRenderer>());
        }
    }
    for (const auto& glows : bulb.glows) Light(glows, false, 0);
    if (!bulb.colours.empty()) Light(bulb.glows[ColourIndex(bulb.colours.front())], true, 1);
}

void EliminateItem::AdvanceBulbColour() {
    if (bulb.colours.empty()) return;
    bulb.next = (bulb.next + 1) % bulb.colours.Count();
    // A fade cut short never reaches its last line, so `lit` keeps the colour of the last fade
    // that was completed.
    bulb.fading.Stop();
    bulb.fading = Start(FadeBulb());
}

/// The old colour counts until the fade is over, so the move that starts it still plays against what was lit.
Routine EliminateItem::FadeBulb() {
    const int next = ColourIndex(bulb.colours[bulb.next]);
    for (float progress = 0; progress < 1;) {
        const float step = Time::Delta() * kFadeSpeed;
        progress += step;
        for (int colour = 0; colour < bulb.glows.Count(); ++colour) {
            const auto& glows = bulb.glows[colour];
            // All lamps of a colour share one alpha, so the first speaks for the rest. Starting
            // from the present alpha lets a new fade take over from a stopped one without a jump.
            const float alpha = engine::Clamp01(glows.front()->color->a + (colour == next ? step : -step));
            Light(glows, alpha > 0, alpha);
        }
        co_await NextFrame();
    }
    // Sets the exact end values, 1 for the new colour and 0 for the others, whatever the frame
    // steps added up to.
    for (int colour = 0; colour < bulb.glows.Count(); ++colour)
        Light(bulb.glows[colour], colour == next, colour == next);
    bulb.lit = bulb.next;
}

void EliminateItem::AfterBulbHit() {
    manager->FreshTarget(ItemType::Bulb, -1, false);
    if (dying) {
        ShowEffect(PARTICLE_BULB_PANEL);
        PlaySound(EliminateSoundType::BulbPanel);
    } else {
        animator.Jump();
    }

    // The life is already lost here, so the lamp to put out is one above `lifeIndex`: after a drop
    // from 5 to 4 it is lamp 5. The last hit takes lamp 0.
    const Ref<Node> lamp = Entry(bulb.lamps, dying ? 0 : lifeIndex + 1);
    if (!lamp) return;
    manager->PlaySound(EliminateSoundType::Bulb, lamp->Position());
    lamp->SetActive(false);
    if (!bulb.colours.empty()) ShowEffectAt(kLampBursts[ColourIndex(bulb.colours[bulb.lit])], lamp->Position());
}

}  // namespace core
