#pragma once

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/prelude.h"

namespace core {

/// What a kind of piece does, as content/templates/pieces/table.yaml sets it.
///
/// A per-life table is indexed by the life index, so entry 0 belongs to the last life; a `oneType` piece reads entry 0
/// at every life. A table that is left out means "none" throughout.
struct PieceRules {
    ItemType itemType = ItemType::Match1;
    EliminateLayer layer = EliminateLayer::Middle;

    // Lives
    int totalLifeCount = 1;
    bool oneType = false;
    bool enableLifeLoop = false;          ///< Losing the last life starts a new round of lives.
    bool countLifeFromListeners = false;  ///< A controller with as many lives as its listeners can lose.

    // What hits it
    List<ItemType> destroyRestrictType;   ///< Per life: the destroyer that it accepts, `All` or `None`.
    List<ItemType> matchInfluence;        ///< Per life: the colour whose match beside it is a hit.
    List<ItemType> propInfluence;         ///< Per life: the special piece whose hit beside it is a hit.
    List<ItemType> itemDestroyInfluence;  ///< The types whose destruction beside it is a hit.
    List<bool> enableDye;                 ///< By life index, even for `oneType`: a hit dyes the piece.
    List<bool> stopLineInfluence;         ///< Per life: a line ends here.
    bool ignoreCover = false;             ///< It is hit through whatever lies on it.
    bool enableSecondDestroy = false;     ///< Its death also hits what lies under it.

    // What it may do itself
    bool enableMatch = false;
    bool enableSwitch = false;
    bool enableDoubleTap = false;
    bool enableFall = false;
    bool enableGenerateItem = false;   ///< A generated piece may take its place.
    bool enableGrassSpread = false;    ///< It is grass.
    bool enableSyntheticMove = false;  ///< It slides into the special piece that its match makes.
    bool enableWave = false;
    bool enableSpreadInfluence = false;  ///< A blast that hits it also pushes its neighbours.

    // What it forbids in its cell
    bool freezeMatch = false;
    bool freezeSwitch = false;
    bool freezeDoubleTap = false;
    bool freezeFall = false;
    bool freezeVirusSpread = false;
    bool freezePlasticineSpread = false;
    bool freezeWave = false;
    List<bool> freezeGrassSpread;  ///< Per life.

    // What a hit earns
    List<ItemType> targetType;                    ///< Per life: the goal that is credited.
    List<EliminateFlyType> flyType;               ///< Per life: how it flies to that goal.
    List<int> stepAdd;                            ///< Per life: extra moves.
    ItemType destroyTargetType = ItemType::None;  ///< A goal sent off by its removal, or by each round of lives.
    bool playParticleWhenTargetFly = false;       ///< It bursts as well as flies.
    List<int> lifeHitWeights;                     ///< By life index: how much more a missile wants it.

    bool EnableLifeLoop() const { return enableLifeLoop; }
    bool EnableMatch() const { return enableMatch; }
    bool EnableSwitch() const { return enableSwitch; }
    bool EnableDoubleTap() const { return enableDoubleTap; }
    bool EnableFall() const { return enableFall; }
    bool EnableGenerateItem() const { return enableGenerateItem; }
    bool EnableGrassSpread() const { return enableGrassSpread; }
    bool EnableSyntheticMove() const { return enableSyntheticMove; }
    bool EnableWave() const { return enableWave; }
    bool EnableSpreadInfluence() const { return enableSpreadInfluence; }
    bool EnableSecondDestroy() const { return enableSecondDestroy; }
    bool IgnoreCover() const { return ignoreCover; }
    bool FreezeMatch() const { return freezeMatch; }
    bool FreezeSwitch() const { return freezeSwitch; }
    bool FreezeDoubleTap() const { return freezeDoubleTap; }
    bool FreezeFall() const { return freezeFall; }
    bool FreezeVirusSpread() const { return freezeVirusSpread; }
    bool FreezePlasticineSpread() const { return freezePlasticineSpread; }
    bool FreezeWave() const { return freezeWave; }
    bool PlayParticleWhenTargetFly() const { return playParticleWhenTargetFly; }

    void Fields(auto& field) {
        field("itemType", itemType);
        field("layer", layer);
        field("totalLifeCount", totalLifeCount);
        field("oneType", oneType);
        field("enableLifeLoop", enableLifeLoop);
        field("countLifeFromListeners", countLifeFromListeners);
        field("destroyRestrictType", destroyRestrictType);
        field("matchInfluence", matchInfluence);
        field("propInfluence", propInfluence);
        field("itemDestroyInfluence", itemDestroyInfluence);
        field("enableDye", enableDye);
        field("stopLineInfluence", stopLineInfluence);
        field("ignoreCover", ignoreCover);
        field("enableSecondDestroy", enableSecondDestroy);
        field("enableMatch", enableMatch);
        field("enableSwitch", enableSwitch);
        field("enableDoubleTap", enableDoubleTap);
        field("enableFall", enableFall);
        field("enableGenerateItem", enableGenerateItem);
        field("enableGrassSpread", enableGrassSpread);
        field("enableSyntheticMove", enableSyntheticMove);
        field("enableWave", enableWave);
        field("enableSpreadInfluence", enableSpreadInfluence);
        field("freezeMatch", freezeMatch);
        field("freezeSwitch", freezeSwitch);
        field("freezeDoubleTap", freezeDoubleTap);
        field("freezeFall", freezeFall);
        field("freezeVirusSpread", freezeVirusSpread);
        field("freezePlasticineSpread", freezePlasticineSpread);
        field("freezeWave", freezeWave);
        field("freezeGrassSpread", freezeGrassSpread);
        field("targetType", targetType);
        field("flyType", flyType);
        field("stepAdd", stepAdd);
        field("destroyTargetType", destroyTargetType);
        field("playParticleWhenTargetFly", playParticleWhenTargetFly);
        field("lifeHitWeights", lifeHitWeights);
    }
};

}  // namespace core
