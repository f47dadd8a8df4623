#pragma once

#include <string>
#include <string_view>

#include "core/board/item_type.h"
#include "core/prelude.h"
#include "engine/animation/curve.h"

namespace engine {
class AudioSource;
}

namespace core {

/// A baby beside the board, who is washed, dressed, fed and given toys as the pieces for that are cleared. The
/// controller calls it when a host has attached one; no level does so by itself.
class EliminateMiniGame : public Component {
public:
    /// Shows the baby in need of whatever the level's goals provide.
    void Initialize(Ref<EliminateManager> owner);
    /// Has the baby cry for milk when the bottle is a goal of the page.
    void StartPage();
    /// Whether anything has been going on since the last time this was asked.
    bool IsBusy();
    /// Gathers the pieces of `itemGrids` at `position` and flies the result to the baby, once for each type. The board
    /// takes no input meanwhile.
    void GenerateAndFly(ItemType itemType, Vec3 position, const List<Ref<EliminateGrid>>& itemGrids, float delay);
    void Release() {}

    /// Whether a touch that began in this frame is on `clickGO`.
    bool GetInteractInfo(Ref<Node> clickGO) const;
    void ChangeSkin(std::string_view skinName);
    /// Leaves a source that is playing alone.
    static void PlayAudio(Ref<engine::AudioSource> source, bool loop = false);
    static void StopAudio(Ref<engine::AudioSource> source);

    void Fields(auto& field) {
        field("babySpine", babySpine);
        field("flyPositionRateCurve", flyPositionRateCurve);
        field("flySpeed", flySpeed);
        field("shakeToFlyTime", shakeToFlyTime);
        field("endDelayTime", endDelayTime);
        field("soapChangeCleanSkinTime", soapChangeCleanSkinTime);
        field("towelBabyHappyTime", towelBabyHappyTime);
        field("gifts", gifts);
        field("effects", effects);
        field("audio", audio);
    }

private:
    /// What a type of piece brings the baby.
    struct Gift {
        void Fields(auto& field) {
            field("gatherEffect", gatherEffect);
            field("flyingCopy", flyingCopy);
            field("flyTarget", flyTarget);
            field("doneEffect", doneEffect);
            field("time", time);
        }

        std::string gatherEffect;
        std::string flyingCopy;  ///< The template that flies, as the core has none for these types.
        Ref<Node> flyTarget;
        Ref<Node> doneEffect;  ///< Switched on by the baby's reaction; for a toy, the toy.
        float time = 2;        ///< How long the board stays locked after the landing.
    };

    struct Effects {
        void Fields(auto& field) {
            field("soapBubble", soapBubble);
            field("diaperGas", diaperGas);
            field("bottlePopHint", bottlePopHint);
            field("wantToDrinkMilkTears", wantToDrinkMilkTears);
        }

        Ref<Node> soapBubble, diaperGas, bottlePopHint, wantToDrinkMilkTears;
    };

    struct Audio {
        void Fields(auto& field) {
            field("babyHappy", babyHappy);
            field("babyNervous", babyNervous);
            field("babySob", babySob);
            field("babyClap", babyClap);
            field("babyHiHiHi", babyHiHiHi);
            field("babyCry", babyCry);
            field("babyA", babyA);
            field("babySurprice", babySurprice);
            field("babyHeHe", babyHeHe);
            field("matchSynthetic", matchSynthetic);
            field("itemFly", itemFly);
            field("itemFly1", itemFly1);
            field("soapBubble", soapBubble);
            field("towelWipe", towelWipe);
            field("bottleDrop", bottleDrop);
            field("oneDrop", oneDrop);
            field("shine", shine);
            field("oneShine", oneShine);
            field("muchShine", muchShine);
        }

        Ref<engine::AudioSource> babyHappy, babyNervous, babySob, babyClap, babyHiHiHi, babyCry, babyA, babySurprice,
            babyHeHe, matchSynthetic, itemFly, itemFly1, soapBubble, towelWipe, bottleDrop, oneDrop, shine, oneShine,
            muchShine;
    };

    /// A clip of the baby, and how long after its start the idle clip follows.
    struct BabyClip {
        std::string_view name;
        float queueDelay;
    };

    void ShowStart(std::string_view skin, std::string_view clip, bool sobbing);
    Routine Deliver(ItemType itemType, Vec3 position, List<Vec3> starts, float delay);
    Routine Gather(std::string effectName, Vec3 position, List<Vec3> starts, float delay);
    Routine Fly(Ref<Node> copy, Vec3 end);
    Routine React(ItemType itemType);
    void ReactAtOnce(ItemType itemType);
    void ReactToToy();
    void ClearBubbles();
    void PlayThenIdle(BabyClip clip, std::string_view idle = "idle_normal1");
    void Applaud();
    void Rejoice(Ref<engine::AudioSource> shine);
    Routine BusyFor(float seconds);
    static Routine DelayPlayAudio(Ref<engine::AudioSource> source, float delay);
    static Routine DelayStopAudio(Ref<engine::AudioSource> source, float delay);

    Ref<engine::Skeleton> babySpine;
    engine::Curve flyPositionRateCurve;
    float flySpeed = 1;
    float shakeToFlyTime = 1;
    float endDelayTime = 1;
    float soapChangeCleanSkinTime = 2;
    float towelBabyHappyTime = 1;
    OrderedMap<ItemType, Gift> gifts;
    Effects effects;
    Audio audio;

    Ref<EliminateManager> manager;
    bool isBusy = false;
    List<ItemType> generatedItemType;
    int toyCount = 0;
};

}  // namespace core
