// The short set-ups by type, and the ice cream.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "core/mechanisms/fish/fish.h"
#include "core/mechanisms/grass/grass_generator.h"
#include "core/mechanisms/lightning/charge_lightning.h"
#include "core/mechanisms/magnet/magnet.h"
#include "core/mechanisms/milk/milk_conveyer.h"
#include "core/mechanisms/phonograph/phonograph.h"
#include "core/mechanisms/slots/slots.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"

namespace core {

namespace {

// With five colours each, the scoops take up 30 bits of the state.
constexpr int kScoops = 6;
constexpr int kScoopColours = 5;

}  // namespace

/// Scoops go in any order, so they cannot be the looks of the lives, as which the template lists them.
void EliminateItem::SeparateScoops() {
    // Moves the nodes once and leaves lifeShowGOs empty, so changes of life no longer switch
    // scoops on or off. Later calls find the list filled and change nothing.
    if (icecreamShowGOs.empty()) icecreamShowGOs = std::exchange(lifeShowGOs, {});
}

/// The state holds a bit for each colour of each scoop, the first scoop's first colour highest.
void EliminateItem::SetIcereamTypes(std::int64_t typeState) {
    SeparateScoops();
    KeepTemplateValues();
    int bit = kScoops * kScoopColours;
    for (int i = 0; i < std::min(kScoops, icecreamShowGOs.Count()); ++i) {
        for (int colour = 1; colour <= kScoopColours; ++colour) {
            // The bit is lowered before it is read, so the first is 29, for colour 1 of the first
            // scoop; colour 1 of the second scoop is bit 24. If several bits are set for one
            // scoop, the last colour wins; if none is, the type stays as it was.
            if (typeState >> --bit & 1) icereamTypes[i] = Offset(ItemType::None, colour);
        }

        const Ref<Node> scoop = icecreamShowGOs[i];
        scoop->SetActive(true);
        // Shows the flavour that matches the type and hides the others. A flavour without a node
        // is passed over.
        for (int colour = 1; colour <= kScoopColours; ++colour) {
            if (const Ref<Node> flavour = scoop->Find(std::to_string(colour)))
                flavour->SetActive(icereamTypes[i] == Offset(ItemType::None, colour));
        }
    }
}

/// Takes off the first scoop that this destroyer can have, and returns its colour; `None` when there is none.
ItemType EliminateItem::TakeScoop(ItemType destroyer) {
    using namespace EliminateConstant;
    constexpr Array<std::string_view, kScoopColours> kSplashes{
        PARTICLE_ICECREAM1, PARTICLE_ICECREAM2, PARTICLE_ICECREAM3, PARTICLE_ICECREAM4, PARTICLE_ICECREAM5};
    // Destroyers in this stretch of the enum take whichever scoop comes first. The others need a
    // scoop of their own colour, so the order of the enum matters.
    const bool takesAny = IsBetween(destroyer, ItemType::Missle, ItemType::Exchange);
    for (int i = 0; i < icecreamShowGOs.Count(); ++i) {
        const Ref<Node> scoop = icecreamShowGOs[i];
        const ItemType colour = icereamTypes[i];
        // A hidden scoop has been taken already, which is how repeated calls work through the
        // cone.
        if (!scoop || !scoop->ActiveSelf() || (!takesAny && destroyer != colour)) continue;

        scoop->SetActive(false);
        // Colours start at 1 and the array at 0.
        ShowEffectAt(kSplashes[static_cast<int>(colour) - 1], scoop->Position());
        PlaySound(EliminateSoundType::Icecream);
        if (lifeIndex == 0) {
            ShowEffect(PARTICLE_ICECREAM);
            PlaySound(EliminateSoundType::icecreamTable);
        }
        return colour;
    }
    return ItemType::None;
}

/// A set bit of the state makes a unicorn of a bear, the first one's bit highest.
void EliminateItem::SetBearGenerator(const EliminateItemData& itemData) {
    const int count = bearGeneratorTypes.Count();
    for (int i = 0; i < count; ++i) {
        // With three bears, a state of 4 (binary 100) makes the first a unicorn and leaves the
        // other two as bears.
        const bool isUnicorn = itemData.typeState >> (count - 1 - i) & 1;
        bearGeneratorTypes[i] = isUnicorn ? ItemType::DoughNut1 : ItemType::DoughNut;
        // The "unicorn" and "bear" parts serve as samples whose sprites are copied. The places to
        // fill are numbered from 1.
        ShowPart<engine::SpriteRenderer>(fmt::format("common/{}", i + 1))->sprite =
            ShowPart<engine::SpriteRenderer>(isUnicorn ? "unicorn" : "bear")->sprite;
    }
}

void EliminateItem::SetSlots(const List<int>& propTypes) {
    slots = ShowPart<EliminateSlots>("slots");
    // Once this is set, the stages of a move in events.cpp are passed on to the slots.
    slots->Initialize(manager, this, propTypes);
}

void EliminateItem::SetMagnet() {
    magnet = ShowPart<EliminateMagnet>("magnet");
    // Takes itemListeners as they are now, so the listeners must be in place before this call.
    magnet->InitializeMagnet(manager, this, itemListeners);
}

Ref<EliminateMilkConveyer> EliminateItem::SetMilkConveyer(bool isEndToEnd) {
    milkConveyer = ShowPart<EliminateMilkConveyer>("milk_conveyer");
    // Needs listenerGrids to be filled already, as the conveyer is set up from them.
    milkConveyer->Initialize(manager, this, listenerGrids, isEndToEnd);
    return milkConveyer;
}

Ref<EliminateChargeLightning> EliminateItem::SetChargeLightning(int batteryCount, int weight) {
    chargeLightning = ShowPart<EliminateChargeLightning>("charge_lightning");
    chargeLightning->Initialize(manager, this, animator, batteryCount, weight);
    return chargeLightning;
}

void EliminateItem::SetGrassGenerator(const EliminateItemData& itemData, const GridTable& grids) {
    grassGenerator = ShowPart<EliminateGrassGenerator>("grass_generator");
    grassGenerator->Initialize(this, itemData, manager, grids);
}

void EliminateItem::SetPhonographGrids(const EliminateItemData& itemData) {
    // The routine is started on the grid and not on the piece, whose own routines DestroyItem
    // stops. Pieces without a phonograph are passed over.
    if (phonograph) parentGrid->Start(phonograph->InitializeGridCount(itemData));
}

void EliminateItem::SetFish(Ref<EliminateFish> carried) {
    // Null is allowed and leaves the piece without a fish, in which case ReactToHit raises no
    // alarm.
    fish = carried;
    if (fish) fish->GetNode()->SetParent(showGO);
}

void EliminateItem::InitialTileShow(bool isTop) {
    tileAnimator = ShowPart<engine::Animator>("tiles");
    SetTileShow(isTop);
}

void EliminateItem::SetTileShow(bool isTop) {
    // Exactly one of the two hooks is shown. OnTileDestroy calls this again with true for the tile
    // below when the one above it goes.
    SetShowChildActive("tiles/hook_top/top", isTop);
    SetShowChildActive("tiles/hook_top/middle", !isTop);
}

}  // namespace core
