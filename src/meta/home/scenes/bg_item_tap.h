#pragma once

#include <array>
#include <string>
#include <vector>

#include "meta/home/scenes/bg_item_base.h"

namespace meta::home {

/// Kind 2: at its marked steps the player builds the scene by tapping. Props enter, hints loop, and every tap inside
/// the tap area queues the next stage; stages play one after another, and after the last the build animation plays.
/// Taps come through the click blocker that the home screen raises while it plays the progress.
class BgItemBaseItem2 : public BgItemBase {
public:
    static constexpr float kShakeSeconds = 0.5f, kShakeStrength = 20, kShakeVibrato = 10;

    void Idle(int index) override;
    void Scene(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void PorpTargetLocation(const std::string& targetLocationName, int index, NodeRef prop, Action action) override;
    void SceneAnimation(int index, NodeRef prop, Action action) override;
    void Wait(int index, Action action) override;

    /// Waits for taps, the first of which plays stage `num`.
    void OnClick(int num);
    /// Whether a point lies strictly inside the quadrilateral of four corners.
    static bool isPointInRect(float x, float y, const std::array<engine::Vec2, 4>& corners);
    /// A tap at a screen position, as the blocker hands it on.
    void TapAt(engine::Vec2 screen);

    const std::vector<int>& Queue() const { return m_OnClicklist; }
    bool IsClick() const { return m_IsClick; }

private:
    void Update() override;
    void PlayStage(int stage);
    void EndStage(int stage);
    void LoopHints() const;
    void ReleaseBlocker();

    Action m_action;
    std::vector<int> m_OnClicklist;
    bool m_IsClick = true;
    /// The stage number that the next tap inside the area queues.
    int nextStage = 0;
    bool waitingForTaps = false;
};

}  // namespace meta::home
