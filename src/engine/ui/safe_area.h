#pragma once

#include "engine/host/device.h"
#include "engine/scene/node.h"

namespace engine {

/// Keeps its node's rectangle inside the screen's safe area, at the edges that it names, so that a title bar clears a
/// notch while the background under it still reaches the edge. It stretches over its parent, which must cover the
/// screen as a root canvas does, and follows the screen and its insets from frame to frame.
class SafeArea : public Component {
public:
    /// Follows the screen now.
    void Fit();

    void Fields(auto& field) {
        field("left", left);
        field("right", right);
        field("top", top);
        field("bottom", bottom);
    }

    bool left = true;
    bool right = true;
    bool top = true;
    bool bottom = true;

private:
    void OnEnable() override { Fit(); }
    void LateUpdate() override;

    Insets fitted{-1, -1, -1, -1};
    Vec2 fittedScreen{};
};

}  // namespace engine
