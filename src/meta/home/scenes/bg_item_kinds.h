#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/scene/routine.h"
#include "meta/home/scenes/bg_item_base.h"

namespace meta::home {

/// Kind 1: each build animation after its own delay and repeat count; at its marked step a prop plays over the dimmed
/// scene beside the build.
class BgItemBaseItem1 : public BgItemBase {
public:
    static constexpr float kMaskAlpha = 0.5f, kMaskFade = 0.5f;

    void Idle(int index) override;
    void Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void PorpTargetLocation(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void SceneAnimation(int index, NodeRef prop, Action action) override;
    void Wait(int index, Action action) override;
};

/// What kinds 3, 4 and 5 share: playing a state of an animator and hearing when it has run its length.
class BgItemEffectBase : public BgItemBase {
public:
    static constexpr float kFlightSeconds = 1;

    /// Plays `stateName` and, with a callback, runs it once the state has played its length.
    void PlayEffect(engine::Ref<engine::Animator> animator, const std::string& stateName, Action callback);
    engine::Routine DelayRunEffectCallback(engine::Ref<engine::Animator> animator, std::string stateName,
                                           Action callback);

protected:
    /// Flies a copy of the progress icon from where it stands to `targetLocation`, lets it play `stateName` there and
    /// runs `action` when that is over.
    void FlyIcon(const std::string& stateName, NodeRef prop, NodeRef targetLocation, Action action);
    /// A build step of kinds 4 and 5: at the marked step the progress icon flies in first and the build plays once
    /// it has landed; any other step plays at once.
    void FlyInThenBuild(bool marked, const std::string& targetLocationName, int index, NodeRef prop, Action action);
};

/// Kind 3: sounds, animations and moves all at once.
class BgItemBaseItem3 : public BgItemEffectBase {
public:
    void Idle(int index) override;
    void Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void PorpTargetLocation(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void SceneAnimation(int index, NodeRef prop, Action action) override;
    void Wait(int index, Action action) override;
};

/// Kind 4: the progress icon flies in at the marked step; effects appear, numbers count and pictures fade in.
class BgItemBaseItem4 : public BgItemEffectBase {
public:
    void Idle(int index) override;
    void Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void PorpTargetLocation(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void SceneAnimation(int index, NodeRef prop, Action action) override;
    void Wait(int index, Action action) override;
};

/// Kind 5: the progress icon flies in at the marked step; the build moves things into place.
class BgItemBaseItem5 : public BgItemEffectBase {
public:
    void Idle(int index) override;
    void Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void PorpTargetLocation(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void SceneAnimation(int index, NodeRef prop, Action action) override;
    void Wait(int index, Action action) override;
};

}  // namespace meta::home
