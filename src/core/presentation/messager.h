/*
 * Declares the receiver for animation events, with one parameterless method for each event.
 * `Methods` ties every handler to a name, while the setters are left out because code calls them.
 * The targets arrive in two ways: some through `Fields`, others assigned by code before the clips
 * play. Two free callback slots serve listeners that have no handler of their own.
 */
#pragma once

#include "core/prelude.h"

namespace core {

// Only a `Ref` to it is held here, so the name is enough; the source file includes the full type
// to call it.
class EliminateLiquidAnimation;

/// Lies beside an animator, and passes the events of its clips on to whoever owns the animated thing.
class EliminateMessager : public Component {
public:
    // To the piece
    void SetItem(Ref<EliminateItem> value) { item = value; }
    void OnItemDestroyAnimaDone();
    void OnItemBornLockAnimaDone();
    void OnItemBornAnimaDone();
    void OnItemFallFinishAnimaDone();
    // Ends with the piece's animator being disabled, not with another clip.
    void OnItemSwitchToIdle();
    void OnLifeChangeDestroyAnimationDone();
    void OnLifeChangeIdleAnimationDone();
    void OnBubbleChangeShowDone();
    void OnGingerBreadShow();
    void OnGingerBreadHide();

    // To the screens
    void SetGameUI(Ref<EliminateGamingUI> value);
    void OnHeartBeatAnimaDone();
    void OnLevelCompletePromptStartToHide();
    void OnLevelCompleteAnimaDone();
    void OnBasketShowDone();

    // To effects and the controller
    void OnParticleAnimationDone();
    void OnVirusSpreadAnimationDone();
    void OnBGCoverAnimationDone();
    // Goes to `manager`, whereas the event before it concerns only this node.
    void OnBGCoverAnimationHideDone();
    void SetAnimatorToDisable();

    // To anyone. A callback replaces the one before it.
    void AddOnAnimationDoneEvent(Callback action) { onAnimationDone = std::move(action); }
    // A second slot, independent of the first, so one object can wait for two different events.
    void AddOnAnimationDoneEvent2(Callback action) { onAnimationDone2 = std::move(action); }
    // The callback is kept after the call, so it runs again on each further event until it is
    // replaced.
    void OnAnimationDone() { onAnimationDone(); }
    void OnAnimationDone2() { onAnimationDone2(); }

    // `item` and `manager` are absent, so code has to assign them.
    void Fields(auto& field) {
        field("gameUI", gameUI);
        field("coverUI", coverUI);
        field("particle", particle);
        field("virusAnimation", virusAnimation);
    }

    // The names are plain strings that the compiler cannot compare with the clips. When renaming a
    // handler, keep its string or change the clips that use it as well; a new handler needs a line
    // here to be found by name.
    void Methods(auto& method) {
        using Self = EliminateMessager;
        method("OnItemDestroyAnimaDone", &Self::OnItemDestroyAnimaDone);
        method("OnItemBornLockAnimaDone", &Self::OnItemBornLockAnimaDone);
        method("OnItemBornAnimaDone", &Self::OnItemBornAnimaDone);
        method("OnItemFallFinishAnimaDone", &Self::OnItemFallFinishAnimaDone);
        method("OnItemSwitchToIdle", &Self::OnItemSwitchToIdle);
        method("OnLifeChangeDestroyAnimationDone", &Self::OnLifeChangeDestroyAnimationDone);
        method("OnLifeChangeIdleAnimationDone", &Self::OnLifeChangeIdleAnimationDone);
        method("OnBubbleChangeShowDone", &Self::OnBubbleChangeShowDone);
        method("OnGingerBreadShow", &Self::OnGingerBreadShow);
        method("OnGingerBreadHide", &Self::OnGingerBreadHide);
        method("OnHeartBeatAnimaDone", &Self::OnHeartBeatAnimaDone);
        method("OnLevelCompletePromptStartToHide", &Self::OnLevelCompletePromptStartToHide);
        method("OnLevelCompleteAnimaDone", &Self::OnLevelCompleteAnimaDone);
        method("OnBasketShowDone", &Self::OnBasketShowDone);
        method("OnParticleAnimationDone", &Self::OnParticleAnimationDone);
        method("OnVirusSpreadAnimationDone", &Self::OnVirusSpreadAnimationDone);
        method("OnBGCoverAnimationDone", &Self::OnBGCoverAnimationDone);
        method("OnBGCoverAnimationHideDone", &Self::OnBGCoverAnimationHideDone);
        method("SetAnimatorToDisable", &Self::SetAnimatorToDisable);
        method("OnAnimationDone", &Self::OnAnimationDone);
        method("OnAnimationDone2", &Self::OnAnimationDone2);
    }

    // Set through `SetItem` or directly, as the member is public.
    Ref<EliminateItem> item;
    // Has no setter; whoever needs `OnBGCoverAnimationHideDone` assigns it directly.
    Ref<EliminateManager> manager;
    Ref<EliminateLiquidAnimation> virusAnimation;

private:
    // Can come from the fields, and `SetGameUI` replaces it later.
    Ref<EliminateGamingUI> gameUI;
    Ref<EliminateCoverUI> coverUI;
    Ref<EliminateParticle> particle;
    Callback onAnimationDone;
    Callback onAnimationDone2;
};

}  // namespace core
