#pragma once

#include <string>
#include <string_view>

#include "engine/scene/node.h"

namespace engine {
class Canvas;
}

namespace app {

/// The root canvas and its size in canvas units, taken on the component's first frame.
class PlexiScreen : public engine::Component {
public:
    static engine::Ref<PlexiScreen> GetInstance();

    void GetPlexiScreen();
    /// The part of the root canvas that no notch or system bar covers, in canvas units from its centre.
    engine::Rect SafeArea() const;

    engine::Ref<engine::Canvas> PlexiCanvas;
    engine::Vec2 PlexiScreenSize{};

private:
    void OnFirstFrame() override { GetPlexiScreen(); }
};

/// Maps user-interface points between widgets through the screen, for flights to counters and bubbles at buttons.
namespace CoordinateTransformation {

/// The point inside `at` that lies under `from`; (0, 0) when either has no canvas.
engine::Vec2 CalPositionAt(const engine::Node& from, const engine::Node& at);
/// Whether `from` lies on the screen, its edges included.
bool IsVisibleFrom(const engine::Node& from);
/// How far `from` sticks out of the canvas's width: positive to move right, negative to move left, else 0.
float DeviationOutViewHorizontal(const engine::Node& from, const engine::Node& at);
/// The same for the height, with extra margins at the top (x) and the bottom (y).
float DeviationOutViewVertical(const engine::Node& from, const engine::Node& at, engine::Vec2 margins);
/// The size of `from`, as absolute values.
engine::Vec2 Distance(const engine::Node& from, const engine::Node& at);
/// The bottom edge of `from` in `at`'s space plus the height of `at` above its pivot.
float DistanceBottom(const engine::Node& from, const engine::Node& at);

}  // namespace CoordinateTransformation

/// Finding and preparing children by name.
namespace VeskHelper {

/// The first node of that name below `goParent`: a direct child first, then child by child, each one's own children
/// before those deeper.
engine::Ref<engine::Node> FindTheChildNode(const engine::Node& goParent, std::string_view chiildName);
/// Moves `child` under `parents` with no offset, no turn and scale 1.
void AddChildNodeToParentNode(engine::Ref<engine::Node> parents, engine::Ref<engine::Node> child);

/// Gives the named child one new T in place of any it had; null when there is no such child.
template <class T>
engine::Ref<T> AddChildNodeCompnent(const engine::Node& goParent, std::string_view childName) {
    const engine::Ref<engine::Node> child = FindTheChildNode(goParent, childName);
    if (!child) return nullptr;
    for (const auto& component : child->Components()) {
        if (dynamic_cast<T*>(component.get())) {
            component->SetEnabled(false);
            component->DestroyComponent();
        }
    }
    return child->template AddComponent<T>();
}

template <class T>
engine::Ref<T> GetTheChildNodeComponetScripts(const engine::Node& goParent, std::string_view childName) {
    const engine::Ref<engine::Node> child = FindTheChildNode(goParent, childName);
    return child ? child->template GetComponent<T>() : nullptr;
}

}  // namespace VeskHelper

/// A name for a field that a tool shows in place of the field's own. It does nothing while the game runs.
struct EnumAttirbute {
    explicit EnumAttirbute(std::string name) : name(std::move(name)) {}
    std::string name;
};

}  // namespace app
