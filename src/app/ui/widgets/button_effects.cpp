/*
 * Shrinks a node while it is pressed and grows it back on release. Both go through ScaleTo and are
 * measured from the scale stored on the first frame, so quick repeated presses do not add up.
 */
#include "app/ui/widgets/button_effects.h"

#include "engine/animation/tween.h"
#include "engine/host/log.h"

namespace app {

ENGINE_COMPONENT(ButtonEffects);

void ButtonEffects::OnFirstFrame() {
    if (obj)
        objScale = obj->LocalScale();
    else
        engine::Log::Warning("ButtonEffects按键动画 {}", GetTransPath(OwnNode()));
}

void ButtonEffects::OnPointerDown(const engine::PointerEvent&) {
    // With the default _Scale, a rest scale of 1 goes to 0.95 on each axis.
    ScaleTo(objScale - engine::Vec3(_Scale), _Narrow);
}

void ButtonEffects::OnPointerUp(const engine::PointerEvent&) {
    ScaleTo(objScale, _Enlarge);
}

void ButtonEffects::ScaleTo(engine::Vec3 to, float seconds) {
    try {
        if (!obj) throw std::runtime_error("no object to scale");
        // Ends a tween that is still running, so that press and release do not both drive the
        // scale.
        engine::Tweens::Kill(obj.Get());
        engine::Tweens::Scale(obj, to, seconds);
    } catch (const std::exception&) {
        engine::Log::Warning("ButtonEffects按键动画 {}", GetTransPath(OwnNode()));
    }
}

std::string ButtonEffects::GetTransPath(const engine::Node& trans) {
    std::string path = trans.Name();
    for (engine::Ref<engine::Node> above = trans.Parent(); above; above = above->Parent())
        path = above->Name() + "/" + path;
    return path;
}

}  // namespace app
