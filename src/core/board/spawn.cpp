/*
 * Feeds new pieces into the board at one cell and decides the type of each. `Spawn` is the way in:
 * a fixed sequence comes first, then pieces carried over from the previous page, then the planned
 * list, and last a weighted draw that respects limits per type. After a win it hands over to a
 * separate path that gives only coins and colours. The history of recent colours ties these steps
 * together, because it steers both the chance of a repeat and the avoidance of a third in a row.
 * `InitialSpawner` has to run before anything else, as it sets the manager, the cell and the
 * choices.
 */
#include "core/board/spawn.h"

#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "engine/render/sprite_renderer.h"

namespace core {

ENGINE_COMPONENT(EliminateSpawn);

using enum EliminateItemType;
using EliminateConstant::IsMatchItemType;

namespace {

/// Once a spawner has given more pieces than this in one move, it no longer leans towards repeating itself.
constexpr int kDynamicStrategySameInteractionRoundCountThreshold = 6;

/// The colours that fill the board after the win.
constexpr Array<ItemType, 5> kWinnedItemTypes{Match1, Match2, Match3, Match4, Match5};

// There is no other source for the picture here than a real piece, so one is made, read and
// destroyed again.
engine::Sprite IconOf(Ref<EliminateManager> manager, ItemType type) {
    const Ref<Node> sample = manager->GetInstance(EliminateConstant::GetItemAssetName(type, false), false);
    if (!sample) return nullptr;
    const Ref<EliminateItem> item = sample->GetComponent<EliminateItem>();
    sample->SetActive(false);
    sample->Destroy();
    return item ? item->GetMaxSprite() : nullptr;
}

}  // namespace

void EliminateSpawn::InitialSpawner(Ref<EliminateManager> levelManager, Ref<EliminateGrid> grid,
                                    const EliminateSpwanData& spwanData, EliminateDirection feedDirection) {
    // The manager and the direction are set before `ShowIcons`, which needs both.
    manager = levelManager;
    belongGrid = grid;
    direction = feedDirection;
    certainTypes = spwanData.centernTypes;
    breakTripple = spwanData.breakTripple;
    ShowIcons(spwanData.showSpawnTypes);
    // Pieces that come in sideways or upwards are shown their way, unless the hopper already shows it.
    if (const Ref<Node> mouth = GetNode()->Find("mouth")) {
        mouth->SetEulerAngles({0, 0, MarkerAngle(direction)});
        mouth->SetActive(direction != EliminateDirection::Down && spwanData.showSpawnTypes.empty());
    }
    TakeApartDifferentLayer(spwanData);

    // Gathers the types that have no upper limit. The test is for exactly -1, and it needs
    // `choices` to be filled already.
    for (const Choice& choice : choices) {
        if (choice.sameTimeThreshold == -1 && !choice.lessThanTargetCount) canDynamicSpawnTypes.push_back(choice.type);
    }
    manager->AddOnOneInteractionDoneListener(Bind([this] { OnOneInteractionDone(); }));
}

void EliminateSpawn::ShowIcons(const List<ItemType>& types) {
    propShowRootGO->SetActive(!types.empty());
    if (types.empty()) return;
    propShowRootGO->SetEulerAngles({0, 0, MarkerAngle(direction)});

    // The type is read only for an icon in use, so a single type never leads to an access at index
    // 1.
    const auto show = [&](Ref<engine::SpriteRenderer> icon, int index, bool isUsed) {
        icon->GetNode()->SetActive(isUsed);
        icon->GetNode()->SetEulerAngles({});
        if (isUsed) icon->sprite = IconOf(manager, types[index]);
    };
    show(onePropRenderer, 0, types.Count() == 1);
    for (int i = 0; i < twoPropRenderers.Count(); ++i) show(twoPropRenderers[i], i, types.Count() == 2);
}

// `rates` has to be as long as `itemTypes`, since it is read unchecked. Three types with two
// maximums get no maximum at all, and the target flags are then ignored as well. Ice covers go to
// a list of their own, because they are drawn in addition to a piece and not instead of it.
void EliminateSpawn::TakeApartDifferentLayer(const EliminateSpwanData& spwanData) {
    // A list of limits that does not cover every type sets none.
    const int count = spwanData.itemTypes.Count();
    const bool hasMinimums = spwanData.mustExistThresholds.Count() >= count;
    const bool hasMaximums = spwanData.sameTimeThresholds.Count() >= count;

    for (int i = 0; i < count; ++i) {
        Choice choice{spwanData.itemTypes[i], spwanData.rates[i]};
        if (hasMinimums) choice.mustExistThreshold = spwanData.mustExistThresholds[i];
        if (hasMaximums) {
            choice.sameTimeThreshold = spwanData.sameTimeThresholds[i];
            choice.lessThanTargetCount =
                i < spwanData.lessThanTargetCounts.Count() && spwanData.lessThanTargetCounts[i];
        }
        const bool isCover = choice.type == CoverIce1 || choice.type == CoverIce2;
        (isCover ? coverChoices : choices).push_back(choice);
    }
}

// Ends the leaning towards repeats for this move. `lastSpawnerdTwo` stays, so a run of one colour
// is still noticed across moves.
void EliminateSpawn::OnOneInteractionDone() {
    lastSpawneredItemType = None;
    dynamicStrategySameInteractionRoundSpawnCount = 0;
}

// Counts lines across the feed: a spawner that feeds vertically at `wIndex` 2 is 3 away from a
// swap at 5. Without a direction the result is the largest int, so it ranks behind every real
// distance.
int EliminateSpawn::DistanceToInteractionLine() const {
    if (direction == EliminateDirection::None) return std::numeric_limits<int>::max();
    const Cell swapped = manager->GetInteractionIndex();
    const bool feedsColumn = StepOf(direction).h != 0;
    return std::abs(feedsColumn ? belongGrid->wIndex - swapped.w : belongGrid->hIndex - swapped.h);
}

// Looks at the list alone, so a type with a rate of 0 or one at its limit still counts, while ice
// covers do not.
bool EliminateSpawn::CanSpawn(ItemType itemType) const {
    return std::ranges::find(choices, itemType, &Choice::type) != choices.end();
}

List<ItemType> EliminateSpawn::SpawnMatchTypes() const {
    List<ItemType> colours;
    for (const Choice& choice : choices) {
        if (IsMatchItemType(choice.type)) colours.push_back(choice.type);
    }
    return colours;
}

// The lists are parallel and used up in pairs from the front. What was left of an earlier plan is
// dropped.
void EliminateSpawn::SetDynamicStrategyGenerateItems(List<int> itemIDs, List<ItemType> itemTypes) {
    dynamicStrategyItemIDList = std::move(itemIDs);
    dynamicStrategyItemTypeList = std::move(itemTypes);
}

List<Ref<EliminateItem>> EliminateSpawn::Spawn(Ref<EliminateGrid> spawnedToGrid, bool isWinCall) {
    // `WinnedSpwan` calls back with `isWinCall` set, which keeps the two from calling each other
    // without end.
    if (!isWinCall && manager->isWin) return WinnedSpwan(spawnedToGrid);

    const bool inSequence = certainIndex < certainTypes.Count();
    // Carried pieces wait while the tutorial runs, and new ones are spawned meanwhile.
    if (!inSequence && !prePageItems.empty() && !manager->ShouldTutoral()) return SpawnCarried(spawnedToGrid);

    // A piece of the fixed sequence stands in for the planned one, and takes its number.
    const Planned planned = TakePlanned();
    ItemType type = inSequence ? certainTypes[certainIndex++] : planned.type;
    // A `None` in the sequence or the plan leaves the type to chance, but its place there is used
    // up and the planned number still applies.
    if (type == None) type = DrawType();
    if (type == None) return {};

    lastSpawneredItemType = IsMatchItemType(type) ? type : None;
    // Newest first. Anything but a colour enters as `None` and so breaks a run.
    lastSpawnerdTwo = {lastSpawneredItemType, lastSpawnerdTwo[0]};

    const Ref<EliminateItem> item = Create(type, spawnedToGrid, planned.id);
    if (!item) return {};
    ++dynamicStrategySameInteractionRoundSpawnCount;
    if (const Ref<EliminateItem> cover = UpLayerSpawnItem(spawnedToGrid)) return {item, cover};
    return {item};
}

EliminateSpawn::Planned EliminateSpawn::TakePlanned() {
    if (dynamicStrategyItemIDList.empty() || dynamicStrategyItemTypeList.empty()) return {};
    const Planned first{dynamicStrategyItemIDList.front(), dynamicStrategyItemTypeList.front()};
    dynamicStrategyItemIDList.RemoveAt(0);
    dynamicStrategyItemTypeList.RemoveAt(0);
    return first;
}

// Also `None` when the last two were both no colours, which callers read as nothing to avoid.
ItemType EliminateSpawn::RepeatedColour() const {
    return lastSpawnerdTwo[0] == lastSpawnerdTwo[1] ? lastSpawnerdTwo[0] : None;
}

ItemType EliminateSpawn::DrawType() {
    ItemType notRepeated = None;
    // The count is that of pieces already given in this move, so the second to the seventh can
    // repeat and the eighth is drawn normally.
    if (lastSpawneredItemType != None && !manager->ShouldTutoral() &&
        dynamicStrategySameInteractionRoundSpawnCount <= kDynamicStrategySameInteractionRoundCountThreshold) {
        if (const float rate = manager->GetDynamicStrategySpawnSameTypeRate(this); rate > 0) {
            const float luck = core::Random::Range(0.0f, 1.0f);
            // Returns past the limits and the check against a third in a row, which apply only in
            // `Draw`. With a rate of 0.3 the other types share the remaining 0.7 by their weights.
            if (luck <= rate) return lastSpawneredItemType;
            // Left out of the draw, so that the rate is the whole chance of a repeat.
            notRepeated = lastSpawneredItemType;
        }
    }
    return Draw(choices, notRepeated, breakTripple ? RepeatedColour() : None);
}

/// `None` when every type is at its limit.
ItemType EliminateSpawn::Draw(List<Choice>& from, ItemType excluded, ItemType alsoExcluded) {
    int total = 0;
    bool scanned = false;
    for (Choice& choice : from) {
        // A type that is due at once ends the scan; those after it sit this draw out.
        if (scanned) {
            choice.frozen = true;
            continue;
        }
        const int onPage = manager->GetItemCount(choice.type);
        // `frozen` holds for this draw only and is set anew for each choice. A maximum below 1
        // sets no limit.
        choice.frozen = choice.type == excluded || choice.type == alsoExcluded ||
                        (choice.sameTimeThreshold >= 1 && onPage >= choice.sameTimeThreshold) ||
                        (choice.lessThanTargetCount && onPage >= manager->TargetCount(choice.type, false));
        if (choice.frozen) continue;
        total += choice.rate;
        // The first type in list order that is short of its minimum wins without a draw, even with
        // a rate of 0. An excluded or full type has been skipped before this.
        if (onPage < choice.mustExistThreshold) {
            if (choice.type != None) return choice.type;
            scanned = true;
        }
    }
    if (total <= 0) return None;

    // The total itself can be drawn, which makes the first type slightly likelier than its rate.
    int ticket = core::Random::Range(0, total + 1);
    for (const Choice& choice : from) {
        // Zero rates have to be skipped, or a ticket of 0 would pick them. With rates 30 and 70,
        // tickets 0 to 30 give the first type and 31 to 100 the second.
        if (choice.frozen || choice.rate <= 0) continue;
        ticket -= choice.rate;
        if (ticket <= 0) return choice.type;
    }
    return None;
}

Ref<EliminateItem> EliminateSpawn::Create(ItemType type, Ref<EliminateGrid> spawnedToGrid, int plannedID) {
    const Ref<EliminateItem> item = EliminateItem::Take(manager, type);
    if (!item) return nullptr;
    spawnedToGrid->ReplaceItem(item, true, false, true);
    // Set after the piece has its cell, so that it starts out from the spawner and falls in from
    // there.
    item->GetNode()->SetPosition(OwnNode().Position());
    item->dynamicStrategyID = plannedID;
    return item;
}

// Draws under the covers' own rates and limits, with nothing excluded. It leaves the colour
// history alone, and without cover choices it gives nothing.
Ref<EliminateItem> EliminateSpawn::UpLayerSpawnItem(Ref<EliminateGrid> spawnedToGrid) {
    const ItemType type = Draw(coverChoices, None, None);
    return type == None ? nullptr : Create(type, spawnedToGrid, -1);
}

List<Ref<EliminateItem>> EliminateSpawn::SpawnCarried(Ref<EliminateGrid> spawnedToGrid) {
    // Copies the pair, so both references outlive the removal from the list. The cover may be
    // null, the piece may not.
    const auto [item, cover] = prePageItems.front();
    prePageItems.RemoveAt(0);

    for (const Ref<EliminateItem>& piece : {cover, item}) {
        if (!piece) continue;
        spawnedToGrid->ReplaceItem(piece, false, true, true);
        piece->GetNode()->SetPosition(OwnNode().Position());
        manager->AddItemCount(piece->itemType);
    }
    // Only the number is used. The planned type is dropped with it, so that the plan advances by
    // one piece here too.
    if (!dynamicStrategyItemIDList.empty()) item->dynamicStrategyID = TakePlanned().id;
    if (cover) return {item, cover};
    return {item};
}

/// After the win only coins and plain colours fall.
List<Ref<EliminateItem>> EliminateSpawn::WinnedSpwan(Ref<EliminateGrid> spawnedToGrid) {
    // Coins keep their normal odds: an ordinary spawn is tried, and its piece is destroyed and
    // replaced by a colour if it is no coin.
    if (CanSpawn(Coin)) {
        const List<Ref<EliminateItem>> drawn = Spawn(spawnedToGrid, true);
        if (!drawn.empty()) {
            if (drawn.front()->GetItemType() == Coin) return drawn;
            drawn.front()->ForceDestroy(-1, -1);
        }
    }

    // A planned piece that is no colour stays at the front, and bonus colours are drawn instead.
    const bool isPlanned = !dynamicStrategyItemTypeList.empty() && IsMatchItemType(dynamicStrategyItemTypeList.front());
    const Planned next = isPlanned ? TakePlanned() : Planned{-1, DrawBonusColour()};
    if (const Ref<EliminateItem> item = Create(next.type, spawnedToGrid, next.id)) return {item};
    return {};
}

/// A bonus colour that this spawner spawns, so that the bonus phase brings no colour new to the level; any of the
/// five when it spawns none of them.
ItemType EliminateSpawn::DrawBonusColour() const {
    List<ItemType> colours;
    for (const ItemType colour : kWinnedItemTypes) {
        const auto choice = std::ranges::find(choices, colour, &Choice::type);
        if (choice != choices.end() && choice->rate > 0) colours.push_back(colour);
    }
    if (colours.empty()) colours.assign(kWinnedItemTypes.begin(), kWinnedItemTypes.end());
    // The repeated colour goes only if another remains, so the list is never empty when the index
    // is drawn. Here this does not depend on `breakTripple`.
    if (colours.size() > 1) std::erase(colours, RepeatedColour());
    return colours[core::Random::Range(0, static_cast<int>(colours.size()))];
}

}  // namespace core
