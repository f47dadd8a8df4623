#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {
class CanvasGroup;
}

namespace app {

class BaseUIForm;

/// Sits on the opaque picture that a form lays over the whole screen. While that picture covers all of the root
/// canvas, the forms of the Normal layer that lie beneath it are left out of the drawing: none of their pixels could
/// show, and their idle animations would otherwise be drawn again in every frame for nothing. They go on running;
/// only their drawing stops, and it comes back in the frame in which the picture no longer covers them.
class ScreenCover : public engine::Component {
public:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Hidden {
        engine::Ref<BaseUIForm> form;
        engine::Ref<engine::CanvasGroup> group;
        float alpha = 1;
        /// The group was made for this, and goes again with it unless something else faded the form meanwhile.
        bool made = false;
    };

    /// Whether the picture is shown whole, opaque and unfaded, over all of the root canvas.
    bool Covers() const;
    /// The shown forms of the Normal layer below the form that holds this picture.
    std::vector<engine::Ref<BaseUIForm>> Beneath() const;
    void ShowAgain(Hidden& hidden);

    std::vector<Hidden> hidden;
};

}  // namespace app
