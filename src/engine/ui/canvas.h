#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine {

class Camera;

/// The root of a tree of graphics, which are drawn in tree order as one thing among the other renderers.
///
/// The outermost canvas sizes its `RectTransform` to the screen, in units that fit 720 x 1280 inside it, and lays
/// itself over the view of its `camera`. Without a camera it is an overlay: its world units are screen pixels, and it
/// is drawn after every camera. A canvas inside another only gives its graphics a sorting order of their own.
class Canvas : public Component {
public:
    using ChangesNoted = Canvas;

    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    /// Screen pixels per canvas unit.
    static float ScaleFactor();
    /// The outermost canvas at or above a node.
    static Ref<Canvas> RootOf(const Node& node);

    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec2 screen) const;
    /// Follows the screen and the camera now. This also happens by itself in every frame.
    void Fit();

    void Fields(auto& field) {
        field("camera", camera);
        field("planeDistance", planeDistance);
        field("sortingLayer", sortingLayer);
        field("sortingOrder", sortingOrder);
        field("worldSpace", worldSpace);
        field("matchHeight", matchHeight);
    }

    Watched<Ref<Camera>> camera;
    Watched<float> planeDistance = 100;
    Watched<std::string> sortingLayer;
    Watched<int> sortingOrder = 0;
    /// Stays where its node is put, for any camera to see, and takes no pointer input.
    Watched<bool> worldSpace = false;
    /// Is 1280 high even on a screen that leaves it narrower than 720.
    Watched<bool> matchHeight = false;

private:
    /// What the last fit depended on.
    struct Placement {
        friend bool operator==(const Placement&, const Placement&) = default;

        Vec2 screen{};
        Vec3 cameraPosition{};
        float cameraSize = 0;
    };

    void OnEnable() override;
    void OnParentChanged() override { fitted.reset(); }
    void LateUpdate() override { Fit(); }

    std::optional<Placement> fitted;
};

/// Fades, and can switch off, everything below it.
class CanvasGroup : public Component {
public:
    using ChangesNoted = CanvasGroup;

    void Fields(auto& field) {
        field("alpha", alpha);
        field("interactable", interactable);
        field("blocksRaycasts", blocksRaycasts);
    }

    Watched<float> alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Clips the graphics below it, and the pointer, to its node's rectangle.
class RectMask : public Component {
public:
    using ChangesNoted = RectMask;
};

}  // namespace engine
