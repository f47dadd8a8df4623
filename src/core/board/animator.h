#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace engine {
struct Clip;
}

namespace core {

/// Speaks to the state machine of a piece. Every animation switches the machine on, and an event at the end of the clip
/// switches it off again, so that resting pieces cost nothing. A handle: copy it freely. Without a machine it reads as
/// false and does nothing.
class EliminateAnimator {
public:
    /// Pairs of a clip's name and the clip that stands in for it.
    class AnimationClipOverrides {
    public:
        using Override = std::shared_ptr<const engine::Clip>;

        explicit AnimationClipOverrides(int capacity) { pairs.reserve(capacity); }

        void Add(std::string baseClip, Override clip) { pairs.emplace_back(std::move(baseClip), std::move(clip)); }
        /// Null for a name that was never added.
        Override Get(std::string_view baseClip) const;
        /// Does nothing for a name that was never added.
        void Set(std::string_view baseClip, Override clip);

    private:
        List<std::pair<std::string, Override>> pairs;
    };

    /// Enables the machine and enters the state, if it has one of that name. A machine has a single layer, 0.
    static void Play(Ref<engine::Animator> animator, std::string_view stateName, int layer = 0,
                     float normalizedTime = 0);
    /// Also true while no clip plays.
    static bool IsPlayClip(Ref<engine::Animator> animator, std::string_view clipName);
    static bool IsPlayState(Ref<engine::Animator> animator, std::string_view stateName);

    /// The clip name that marks a state in which a piece has nothing better to do than answer a tap.
    static constexpr std::string_view kIdleClip = "item_idle";
    /// The state of a refused swap towards a side; empty for `None`.
    static std::string_view SwitchFailState(EliminateDirection direction);

    void InitialAnimator(Ref<engine::Animator> machine);
    explicit operator bool() const { return static_cast<bool>(animator); }
    Ref<engine::Animator> Machine() const { return animator; }

    void SetEnable(bool enable) const;
    void SetSpeed(float speed) const;
    void SetLife(int life) const;

    void Born(bool isPropBorn, bool isBonusTime) const;
    void NormalDestroy() const { Trigger("destroy"); }
    void SyntheticDestroy() const { Trigger("syntheticdestroy"); }
    Routine DelayNormalDestroy(float delay) const;
    void StartFall(bool isSpawnFall) const;
    void FinishFall(EliminateDirection direction) const;
    void OnFallFinishAnimaDone(bool falling) const;
    void ShineShake() const;
    void BubbleChangeShow() const { Enter("bubble_show"); }
    void BubbleChangeHide() const { Enter("bubble_hide"); }
    void Jump() const { Enter("jump"); }
    void LightningShake() const { Enter("lightningShake"); }
    void PlayDefaultIdle() const { Play(animator, "idle"); }
    void PlayClick() const;
    void PlaySwitchFail(EliminateDirection direction) const;
    void ReleaseAnimator() const;

private:
    void Enter(std::string_view state) const;
    void Trigger(std::string_view trigger) const;

    Ref<engine::Animator> animator;
};

}  // namespace core
