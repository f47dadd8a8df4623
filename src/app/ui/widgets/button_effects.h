#pragma once

#include <string>

#include "engine/ui/pointer.h"

namespace app {

/// Squeezes a button's picture a little while it is held, and lets it spring back on release.
class ButtonEffects : public engine::PointerHandler {
public:
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;

    /// The names from the root down to `trans`, joined by "/", for the log.
    static std::string GetTransPath(const engine::Node& trans);

    void Fields(auto& field) {
        field("obj", obj);
        field("_Scale", _Scale);
        field("_Narrow", _Narrow);
        field("_Enlarge", _Enlarge);
    }

    engine::Ref<engine::Node> obj;
    float _Scale = 0.05f;
    float _Narrow = 0.05f;
    float _Enlarge = 0.05f;

protected:
    void OnFirstFrame() override;

private:
    void ScaleTo(engine::Vec3 to, float seconds);

    engine::Vec3 objScale{1};
};

}  // namespace app
