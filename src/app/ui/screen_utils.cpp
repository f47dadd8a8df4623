/*
 * Converts positions between widgets by going through screen pixels, and measures how they lie
 * against the root canvas. PlexiScreen holds that canvas and its size, which SafeArea and the
 * deviation functions use as their measure. The VeskHelper functions search a node tree by name
 * and attach children with a neutral transform.
 */
#include "app/ui/screen_utils.h"

#include "app/core/manager_node.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_types.h"
#include "engine/host/device.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

using engine::Node;
using engine::Ref;
using engine::Vec2;

struct PlexiScreenInstance {
    Ref<PlexiScreen> instance;
};

// Without a canvas the node's world position is taken as the screen point unchanged.
Vec2 ScreenPointOf(const Node& node) {
    const Ref<engine::Canvas> canvas = engine::Canvas::RootOf(node);
    return canvas ? canvas->WorldToScreen(node.Position()) : Vec2(node.Position());
}

Ref<engine::RectTransform> RectOf(const Node& node) {
    return node.GetComponent<engine::RectTransform>();
}

Vec2 SizeOf(const Node& node) {
    const Ref<engine::RectTransform> rect = RectOf(node);
    return rect ? rect->Size() : Vec2(0);
}

Vec2 PivotOf(const Node& node) {
    const Ref<engine::RectTransform> rect = RectOf(node);
    return rect ? rect->Pivot() : Vec2(0.5f);
}

}  // namespace

ENGINE_COMPONENT(PlexiScreen);

Ref<PlexiScreen> PlexiScreen::GetInstance() {
    Ref<PlexiScreen>& instance = engine::World::Shared<PlexiScreenInstance>().instance;
    // Made on the first request, and made again if the earlier one is gone.
    if (!instance) instance = MakeManager<PlexiScreen>("_PlexiScreen");
    return instance;
}

void PlexiScreen::GetPlexiScreen() {
    const auto tagged = Node::FindWithTag(SysDefine::SYS_TAG_CANVAS);
    PlexiCanvas = tagged.empty() ? nullptr : tagged.front()->GetComponent<engine::Canvas>();
    // Without a tagged canvas the size keeps its earlier value, which is zero at the start.
    if (!PlexiCanvas) return;
    if (const Ref<engine::RectTransform> rect = RectOf(*PlexiCanvas->GetNode())) PlexiScreenSize = rect->Size();
}

engine::Rect PlexiScreen::SafeArea() const {
    const engine::Rect pixels = ui_links::SafeArea();
    const Vec2 screen = engine::Screen::Size();
    if (screen.x <= 0 || screen.y <= 0) return {};
    // Pixels become canvas units, then the origin moves to the centre. On a screen 1920 high with
    // a canvas 960 high, pixel 1800 becomes 900 - 480 = 420.
    const Vec2 scale = PlexiScreenSize / screen;
    return {pixels.min * scale - PlexiScreenSize / 2.0f, pixels.max * scale - PlexiScreenSize / 2.0f};
}

namespace CoordinateTransformation {

Vec2 CalPositionAt(const Node& from, const Node& at) {
    const Ref<engine::Canvas> canvas = engine::Canvas::RootOf(at);
    if (!canvas || !engine::Canvas::RootOf(from)) return Vec2(0);
    return Vec2(at.InverseTransformPoint(canvas->ScreenToWorld(ScreenPointOf(from))));
}

bool IsVisibleFrom(const Node& from) {
    // Tests the node's position alone: a widget whose position is off the screen counts as not
    // visible even if part of it still shows.
    const Vec2 point = ScreenPointOf(from);
    const Vec2 screen = engine::Screen::Size();
    return point.x >= 0 && point.x <= screen.x && point.y >= 0 && point.y <= screen.y;
}

float DeviationOutViewHorizontal(const Node& from, const Node& at) {
    // The edges are taken as -half and +half, so the origin of `at` has to lie at the canvas
    // centre, and PlexiScreen must already have taken its size.
    const float half = PlexiScreen::GetInstance()->PlexiScreenSize.x / 2;
    const float x = CalPositionAt(from, at).x;
    const float left = x - PivotOf(from).x * SizeOf(from).x;
    const float right = x + (1 - PivotOf(from).x) * SizeOf(from).x;
    // The left edge is tested first, so it wins when both stick out. With half = 540, x = 500,
    // width 200 and pivot 0.5, the right edge is at 600 and the result is -60.
    if (left < -half) return -(left + half);
    if (right > half) return half - right;
    return 0;
}

float DeviationOutViewVertical(const Node& from, const Node& at, Vec2 margins) {
    const float half = PlexiScreen::GetInstance()->PlexiScreenSize.y / 2;
    const float y = CalPositionAt(from, at).y;
    const float top = y + (1 - PivotOf(from).y) * SizeOf(from).y;
    const float bottom = y - PivotOf(from).y * SizeOf(from).y;
    if (margins.x + top > half) return half - top;
    if (margins.y + bottom < -half) return half - bottom;
    return 0;
}

Vec2 Distance(const Node& from, const Node&) {
    return glm::abs(RectOf(from) ? RectOf(from)->SizeDelta() : Vec2(0));
}

float DistanceBottom(const Node& from, const Node& at) {
    const float fromHeight = RectOf(from) ? RectOf(from)->SizeDelta().y : 0;
    // With y = 100, a height of 80 and `at` 400 high, both pivots 0.5, this gives 100 - 40 + 200 =
    // 260.
    return CalPositionAt(from, at).y - PivotOf(from).y * fromHeight + SizeOf(at).y * (1 - PivotOf(at).y);
}

}  // namespace CoordinateTransformation

namespace VeskHelper {

Ref<Node> FindTheChildNode(const Node& goParent, std::string_view chiildName) {
    if (const Ref<Node> direct = goParent.Find(chiildName)) return direct;
    for (const auto& child : goParent.Children())
        if (const Ref<Node> found = FindTheChildNode(*child, chiildName)) return found;
    return nullptr;
}

void AddChildNodeToParentNode(Ref<Node> parents, Ref<Node> child) {
    child->SetParent(parents, false);
    // These come after SetParent because they are relative to the new parent; whatever offset,
    // scale or turn the child had is dropped. The child must not be null.
    child->SetLocalPosition(engine::Vec3(0));
    child->SetLocalScale(engine::Vec3(1));
    child->SetLocalEulerAngles(engine::Vec3(0));
}

}  // namespace VeskHelper

}  // namespace app
