#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace app {

/// The local y, in `rect`'s node, of the screen height at which the home screen puts the top of its safe area: one
/// and a half times the bottom inset above the safe area's height, that height divided by `scale` (0 counts as 1).
/// 0 for a node outside any canvas.
float GetTopSafeArea(const engine::Node& rect, float scale);

/// Moves a top bar down, once, far enough to clear the notch.
class ScreenTopSafeArea : public engine::Component {
public:
    void UpdateSafeArea();
    void Fields(auto&) {}

private:
    void OnFirstFrame() override { UpdateSafeArea(); }
};

/// Moves a widget by the safe area measured in its parent's rectangle.
class ScreenBottomSafeArea : public engine::Component {
public:
    void Fields(auto&) {}

private:
    void OnFirstFrame() override;
};

/// Fits a widget to a reference rectangle, less a margin, along one axis: the width or the height.
class ScreenScaleToReference : public engine::Component {
public:
    void Fields(auto& field) {
        field("_Content", _Content);
        field("_Target", _Target);
        field("_Num", _Num);
    }

    engine::Ref<engine::Node> _Content;
    /// What is scaled; the component's own node when the template names none.
    engine::Ref<engine::Node> _Target;
    float _Num = 0;

    void Fit();

protected:
    enum class Axis { Width, Height };
    ScreenScaleToReference(Axis axis, bool onlyShrinks) : axis(axis), onlyShrinks(onlyShrinks) {}

private:
    void OnFirstFrame() override { Fit(); }

    Axis axis;
    bool onlyShrinks;
};

/// Fits a widget's width: it shrinks when too wide and grows when too narrow.
class ScreenScaleSafeArea : public ScreenScaleToReference {
public:
    ScreenScaleSafeArea() : ScreenScaleToReference(Axis::Width, false) {}
    void Fields(auto& field) { ScreenScaleToReference::Fields(field); }
};

/// Fits a widget's height, and only ever shrinks it.
class ScreenScaleSafeAreaHight : public ScreenScaleToReference {
public:
    ScreenScaleSafeAreaHight() : ScreenScaleToReference(Axis::Height, true) {}
    void Fields(auto& field) { ScreenScaleToReference::Fields(field); }
};

/// A test bench of the templates: four fields, no behaviour.
class Test : public engine::Component {
public:
    void Fields(auto& field) {
        field("content", content);
        field("curNaviga", curNaviga);
        field("scrollRectBase", scrollRectBase);
        field("test", test);
    }

    engine::Ref<engine::Node> content, curNaviga, scrollRectBase, test;
};

}  // namespace app
