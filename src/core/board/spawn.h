#pragma once

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

struct EliminateSpwanData;

/// Feeds new pieces into a cell. It gives, in this order: its fixed sequence, the pieces left on the previous page, the
/// planner's pieces, and then weighted draws.
class EliminateSpawn : public Component {
public:
    /// A piece carried over from the previous page, and the cover that came with it, if any.
    struct OneGridItems {
        Ref<EliminateItem> middleLayerItem;
        Ref<EliminateItem> upLayerItem;
    };

    /// `feedDirection` is the way in which its pieces fall.
    void InitialSpawner(Ref<EliminateManager> levelManager, Ref<EliminateGrid> grid,
                        const EliminateSpwanData& spwanData, EliminateDirection feedDirection);

    /// Puts the next piece into the cell, at the spawner's own position. Returns the piece and perhaps its cover, or
    /// nothing when no type may be spawned now.
    List<Ref<EliminateItem>> Spawn(Ref<EliminateGrid> spawnedToGrid, bool isWinCall = false);
    void OnOneInteractionDone();

    /// How many lanes lie between this spawner and the last swap.
    int DistanceToInteractionLine() const;
    /// Covers do not count.
    bool CanSpawn(ItemType itemType) const;
    List<ItemType> SpawnMatchTypes() const;
    /// The types without a count limit, from which the planner may choose.
    const List<ItemType>& GetCanDynamicSpawnTypes() const { return canDynamicSpawnTypes; }

    struct FixedSequence {
        const List<ItemType>& mustItemTypes;
        int mustItemIndex;  ///< The next to be spawned.
    };
    FixedSequence GetMustGenerateItemTypes() const { return {certainTypes, certainIndex}; }

    void AddPrePageItems(List<OneGridItems> items) { prePageItems = std::move(items); }
    void SetDynamicStrategyGenerateItems(List<int> itemIDs, List<ItemType> itemTypes);

    void Fields(auto& field) {
        field("propShowRootGO", propShowRootGO);
        field("onePropRenderer", onePropRenderer);
        field("twoPropRenderers", twoPropRenderers);
    }

    // The pieces that the planner wants next, first due first.
    List<int> dynamicStrategyItemIDList;
    List<ItemType> dynamicStrategyItemTypeList;

private:
    /// One type that can be drawn.
    struct Choice {
        ItemType type = ItemType::None;
        int rate = 0;
        int mustExistThreshold = -1;  ///< With fewer on the page, it is spawned without a draw.
        int sameTimeThreshold = -1;   ///< The most that may be on the page.
        bool lessThanTargetCount = false;
        bool frozen = false;  ///< Left out of the draw in hand.
    };

    struct Planned {
        int id = -1;
        ItemType type = ItemType::None;
    };

    void ShowIcons(const List<ItemType>& types);
    void TakeApartDifferentLayer(const EliminateSpwanData& spwanData);

    Planned TakePlanned();
    ItemType DrawType();
    ItemType Draw(List<Choice>& from, ItemType excluded, ItemType alsoExcluded);
    ItemType RepeatedColour() const;
    List<Ref<EliminateItem>> SpawnCarried(Ref<EliminateGrid> spawnedToGrid);
    List<Ref<EliminateItem>> WinnedSpwan(Ref<EliminateGrid> spawnedToGrid);
    ItemType DrawBonusColour() const;
    Ref<EliminateItem> UpLayerSpawnItem(Ref<EliminateGrid> spawnedToGrid);
    Ref<EliminateItem> Create(ItemType type, Ref<EliminateGrid> spawnedToGrid, int plannedID);

    Ref<Node> propShowRootGO;
    Ref<engine::SpriteRenderer> onePropRenderer;
    List<Ref<engine::SpriteRenderer>> twoPropRenderers;

    Ref<EliminateManager> manager;
    Ref<EliminateGrid> belongGrid;
    EliminateDirection direction = EliminateDirection::None;

    List<ItemType> certainTypes;
    int certainIndex = 0;
    List<OneGridItems> prePageItems;
    List<Choice> choices;
    List<Choice> coverChoices;
    List<ItemType> canDynamicSpawnTypes;
    bool breakTripple = false;  ///< Never draws one colour three times running.

    Array<ItemType, 2> lastSpawnerdTwo{};             ///< Newest first; `None` for anything but a colour.
    ItemType lastSpawneredItemType = ItemType::None;  ///< Likewise, but forgotten after each move.
    int dynamicStrategySameInteractionRoundSpawnCount = 0;
};

}  // namespace core
