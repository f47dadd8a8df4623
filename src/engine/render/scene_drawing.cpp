#include "engine/render/scene_drawing.h"

#include <array>
#include <deque>
#include <unordered_map>

#include "engine/host/device.h"
#include "engine/host/log.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool keepPlans = true;

struct Entry;
using Group = std::vector<Entry>;

/// What a graphic inherits from the nodes above it.
struct CanvasState {
    const Canvas* root = nullptr;
    float alpha = 1;
    std::optional<Rect> clip;  ///< In world space.
};

/// One place in the drawing order: a renderer, a graphic, or a group of further places.
struct Entry {
    const Node* node = nullptr;
    std::tuple<int, int, float> rank{};  ///< Layer, order, nearness.
    const Renderer* renderer = nullptr;
    const Graphic* graphic = nullptr;
    const Group* members = nullptr;
    CanvasState canvas{};
};

/// What a kind of component means to the drawing. Asking the type system for every component of every node in every
/// frame would cost more than all the rest of the drawing, so each kind is asked once.
struct Roles {
    bool renderer = false;
    bool camera = false;
    bool graphic = false;
    bool sortingGroup = false;
    bool canvas = false;
    bool canvasGroup = false;
    bool rectMask = false;
};

const Roles& RolesOf(const Component& component) {
    // A few slots in front of the map answer for the kinds that a scene holds most.
    constexpr int kSlotBits = 6;
    struct Slot {
        const ComponentType* type = nullptr;
        const Roles* roles = nullptr;
    };
    thread_local std::array<Slot, 1 << kSlotBits> slots;
    thread_local std::unordered_map<const ComponentType*, Roles> known;
    const ComponentType* const type = &component.Type();
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) * 0x9e3779b97f4a7c15ull) >> (64 - kSlotBits)];
    if (slot.type == type) return *slot.roles;
    const auto [found, isNew] = known.try_emplace(type);
    slot = {type, &found->second};
    if (isNew) {
        found->second = {.renderer = dynamic_cast<const Renderer*>(&component) != nullptr,
                         .camera = dynamic_cast<const Camera*>(&component) != nullptr,
                         .graphic = dynamic_cast<const Graphic*>(&component) != nullptr,
                         .sortingGroup = dynamic_cast<const SortingGroup*>(&component) != nullptr,
                         .canvas = dynamic_cast<const Canvas*>(&component) != nullptr,
                         .canvasGroup = dynamic_cast<const CanvasGroup*>(&component) != nullptr,
                         .rectMask = dynamic_cast<const RectMask*>(&component) != nullptr};
    }
    return found->second;
}

/// The components of a node that shape how it and those below it are drawn: for each kind the first one, when it is
/// enabled. Keeps what each of the node's first components means to the drawing, for the walk over them that follows.
struct Shapers {
    static constexpr size_t kKept = 8;

    explicit Shapers(const Node& node) {
        size_t at = 0;
        for (const auto& component : node.Components()) {
            const Roles& roles = RolesOf(*component);
            if (at < kKept) kept[at++] = &roles;
            Take(sortingGroup, roles.sortingGroup, *component);
            Take(canvas, roles.canvas, *component);
            Take(canvasGroup, roles.canvasGroup, *component);
            Take(rectMask, roles.rectMask, *component);
        }
    }

    const Roles& Of(size_t at, const Component& component) const { return at < kKept ? *kept[at] : RolesOf(component); }

    template <class T>
    static void Take(std::optional<const T*>& first, bool isOne, const Component& component) {
        if (!isOne || first) return;
        first = component.Enabled() ? static_cast<const T*>(&component) : nullptr;
    }

    std::optional<const SortingGroup*> sortingGroup;
    std::optional<const Canvas*> canvas;
    std::optional<const CanvasGroup*> canvasGroup;
    std::optional<const RectMask*> rectMask;
    std::array<const Roles*, kKept> kept{};
};

template <class T>
const T* Enabled(const std::optional<const T*>& first) {
    return first.value_or(nullptr);
}

std::optional<Rect> Clipped(std::optional<Rect> clip, const Node& node) {
    const Ref<RectTransform> rectangle = node.GetComponent<RectTransform>();
    if (!rectangle) return clip;
    const Vec2 a = node.ToWorld().Point(rectangle->LocalRect().min);
    const Vec2 b = node.ToWorld().Point(rectangle->LocalRect().max);
    const Rect own{glm::min(a, b), glm::max(a, b)};
    return clip ? Rect{glm::max(own.min, clip->min), glm::min(own.max, clip->max)} : own;
}

/// Whether the canvas's clip leaves no pixel for what lies under it: a mask wholly outside the one above it, or, on a
/// canvas drawn straight over the screen, whose world is the screen's pixels, wholly off the screen (as a page of a
/// pager that is out of sight). Its graphics are then left out of the drawing, and their meshes are not made.
bool ShowsNothing(const CanvasState& state) {
    if (!state.clip || !state.root) return false;
    Rect shown = *state.clip;
    if (!state.root->worldSpace && !state.root->camera) {
        shown = {glm::max(shown.min, Vec2(0)), glm::min(shown.max, Vec2(Screen::Size()))};
    }
    return shown.min.x >= shown.max.x || shown.min.y >= shown.max.y;
}

/// Everything in the scene that can be drawn, from back to front.
class SortedScene {
public:
    SortedScene()
        : keeps(keepPlans),
          kept(keeps ? Borrow() : std::make_unique<Storage>()),
          groups(kept->groups),
          plan(kept->plan),
          parts(kept->parts),
          cameras(kept->cameras) {
        const auto& roots = World::Roots();
        if (kept->roots != &roots || kept->shape != SceneShapeChanges()) {
            plan.clear();
            parts.clear();
            for (const auto& root : roots) Plan(*root);
            kept->roots = &roots;
            kept->shape = SceneShapeChanges();
        }
        cameras.clear();
        Group& top = NewGroup();
        Gather(0, plan.size(), &top, nullptr, {});
        // The graphics of a canvas all have the same rank, so they stay in tree order.
        for (size_t i = 0; i < used; i++) {
            if (!std::ranges::is_sorted(groups[i], {}, &Entry::rank))
                std::ranges::stable_sort(groups[i], {}, &Entry::rank);
        }
        std::ranges::stable_sort(cameras, {}, &Camera::depth);
    }

    ~SortedScene() {
        // A scene planned afresh as a check leaves the kept plans as they were.
        if (keeps) spare.push_back(std::move(kept));
    }

    SortedScene(const SortedScene&) = delete;
    SortedScene& operator=(const SortedScene&) = delete;

    template <class Filter>
    void Paint(DrawList& list, const Affine& worldToView, Filter isSeen) const {
        Painter painter(list, worldToView);
        PaintWith([&](const Entry& entry) { return isSeen(entry) ? &painter : nullptr; });
    }

    /// `painterOf` gives the painter for an entry, or null to leave it out.
    template <class Chooser>
    void PaintWith(Chooser painterOf) const {
        PaintGroup(groups.front(), painterOf);
    }

private:
    /// A node that draws or shapes the drawing, and what it has for that.
    struct Step {
        const Node* node = nullptr;
        const SortingGroup* sortingGroup = nullptr;
        const Canvas* canvas = nullptr;
        const CanvasGroup* canvasGroup = nullptr;
        const RectMask* rectMask = nullptr;
        size_t firstPart = 0;
        size_t partCount = 0;
        size_t end = 0;  ///< After the steps of the nodes below this one.
    };

    /// An enabled renderer, camera or graphic of a step's node.
    struct Part {
        const Component* component = nullptr;
        Roles roles;
    };

    /// What a sorted scene fills, kept with its room from one frame to the next. A scene drawn while another is
    /// being drawn has its own.
    struct Storage {
        std::deque<Group> groups;
        std::vector<const Camera*> cameras;
        /// The walk over the scene as it was shaped when last planned. Which nodes are active and which components
        /// enabled is all that it depends on; ranks, fades and clips are read again in every frame.
        std::vector<Step> plan;
        std::vector<Part> parts;
        const void* roots = nullptr;
        std::uint64_t shape = 0;
    };

    static std::unique_ptr<Storage> Borrow() {
        if (spare.empty()) return std::make_unique<Storage>();
        std::unique_ptr<Storage> storage = std::move(spare.back());
        spare.pop_back();
        return storage;
    }

    /// The next group, emptied.
    Group& NewGroup() {
        if (used == groups.size()) groups.emplace_back();
        Group& group = groups[used++];
        group.clear();
        return group;
    }

    static thread_local std::vector<std::unique_ptr<Storage>> spare;
    bool keeps;
    std::unique_ptr<Storage> kept;
    std::deque<Group>& groups;
    std::vector<Step>& plan;
    std::vector<Part>& parts;
    size_t used = 0;

public:
    std::vector<const Camera*>& cameras;

private:
    static Entry Ranked(const Node& node, const auto& sortable) {
        return {&node, {LayerIndex(sortable.sortingLayer), sortable.sortingOrder, -node.Position().z}};
    }

    /// The sorting layer's place, remembered for the names asked last: most of a scene lies on a few layers, and
    /// the walk goes back and forth between them.
    static int LayerIndex(const std::string& name) {
        struct Known {
            std::string name;
            int index = 0;
        };
        constexpr size_t kKnown = 8;
        thread_local std::array<Known, kKnown> known;
        thread_local size_t count = 0;
        thread_local size_t next = 0;
        for (size_t k = 0; k < count; k++) {
            if (known[k].name == name) return known[k].index;
        }
        Known& slot = known[next];
        next = (next + 1) % kKnown;
        count = std::max(count, next == 0 ? kKnown : next);
        slot = {name, SortingLayerIndex(name).value_or(0)};
        return slot.index;
    }

    Group* OpenGroup(Group& parent, Entry entry) {
        Group& members = NewGroup();
        entry.members = &members;
        parent.push_back(entry);
        return &members;
    }

    /// Walks the scene for what is drawn, in tree order: every active node that has something that draws or shapes the
    /// drawing, with what it has.
    void Plan(const Node& node) {
        if (!node.ActiveSelf()) return;
        const Shapers shapers(node);
        const size_t at = plan.size();
        plan.push_back({.node = &node,
                        .sortingGroup = Enabled(shapers.sortingGroup),
                        .canvas = Enabled(shapers.canvas),
                        .canvasGroup = Enabled(shapers.canvasGroup),
                        .rectMask = Enabled(shapers.rectMask),
                        .firstPart = parts.size()});
        for (size_t i = 0; i < node.Components().size(); i++) {
            const Component& component = *node.Components()[i];
            if (!component.Enabled()) continue;
            const Roles& roles = shapers.Of(i, component);
            if (roles.renderer || roles.camera || roles.graphic) parts.push_back({&component, roles});
        }
        Step& step = plan[at];
        step.partCount = parts.size() - step.firstPart;
        // A node that neither draws nor shapes changes nothing for those below it, which take its place.
        if (step.partCount == 0 && !step.sortingGroup && !step.canvas && !step.canvasGroup && !step.rectMask) {
            plan.pop_back();
        }
        for (const auto& child : node.Children()) Plan(*child);
        if (plan.size() > at && plan[at].node == &node) plan[at].end = plan.size();
    }

    /// Gathers the steps from `first` to `last` and those below them, as the walk over their nodes would.
    void Gather(size_t first, size_t last, Group* renderers, Group* graphics, CanvasState state) {
        for (size_t at = first; at < last; at = plan[at].end) Gather(plan[at], at, renderers, graphics, state);
    }

    void Gather(const Step& step, size_t at, Group* renderers, Group* graphics, CanvasState state) {
        const Node& node = *step.node;
        if (step.sortingGroup) renderers = OpenGroup(*renderers, Ranked(node, *step.sortingGroup));
        if (step.canvas) {
            graphics = OpenGroup(*renderers, Ranked(node, *step.canvas));
            if (!state.root) state.root = step.canvas;
        }
        if (graphics && step.canvasGroup) state.alpha *= step.canvasGroup->alpha;

        for (const Part& part : std::span(parts).subspan(step.firstPart, step.partCount)) {
            if (part.roles.renderer) {
                const auto* renderer = static_cast<const Renderer*>(part.component);
                renderers->emplace_back(Ranked(node, *renderer)).renderer = renderer;
            } else if (part.roles.camera) {
                cameras.push_back(static_cast<const Camera*>(part.component));
            } else if (part.roles.graphic) {
                if (graphics && state.alpha > 0 && !ShowsNothing(state)) {
                    graphics->push_back(
                        {.node = &node, .graphic = static_cast<const Graphic*>(part.component), .canvas = state});
                }
            }
        }

        if (graphics && step.rectMask) state.clip = Clipped(state.clip, node);
        Gather(at + 1, step.end, renderers, graphics, state);
    }

    template <class Chooser>
    void PaintGroup(const Group& group, Chooser& painterOf) const {
        for (const Entry& entry : group) {
            if (entry.members) {
                PaintGroup(*entry.members, painterOf);
            } else if (Painter* painter = painterOf(entry)) {
                try {
                    PaintOne(entry, *painter);
                } catch (const std::exception& error) {
                    Log::Error("{}: {}", entry.node->Path(), error.what());
                }
            }
        }
    }

    void PaintOne(const Entry& entry, Painter& painter) const {
        if (entry.renderer) {
            painter.Begin(entry.node->ToWorld(), entry.renderer->SharedMaterial());
            return entry.renderer->Draw(painter);
        }
        const std::vector<Vertex>& mesh = entry.graphic->Mesh();
        painter.Begin(entry.node->ToWorld(), entry.graphic->SharedMaterial(), entry.canvas.clip);
        entry.graphic->Paint(painter, mesh, entry.canvas.alpha);
    }
};

thread_local std::vector<std::unique_ptr<SortedScene::Storage>> SortedScene::spare;

/// A canvas that lies over the screen belongs to its own camera, or to none.
bool IsOnScreenCanvas(const Entry& entry) {
    return entry.canvas.root && !entry.canvas.root->worldSpace;
}

bool Sees(const Camera& camera, const Entry& entry) {
    return IsOnScreenCanvas(entry) ? entry.canvas.root->camera == &camera
                                   : (entry.node->Layer() & camera.layers->mask) != 0;
}

/// Draws each thing once, through the last of the cameras that sees it.
void DrawCameras(DrawList& list, const SortedScene& scene, std::span<const Camera* const> cameras) {
    if (cameras.front()->clearColor) list.ClearTo(*cameras.front()->clearColor);
    std::vector<Painter> painters;
    for (const Camera* camera : cameras) painters.emplace_back(list, camera->WorldToView());
    scene.PaintWith([&](const Entry& entry) -> Painter* {
        for (size_t i = cameras.size(); i-- > 0;) {
            if (Sees(*cameras[i], entry)) return &painters[i];
        }
        return nullptr;
    });
}

}  // namespace

void DrawFrame(DrawList& list) {
    const SortedScene scene;
    list.StartFrame(kBlack);
    for (auto first = scene.cameras.begin(); first != scene.cameras.end();) {
        const auto last = std::find_if(first + 1, scene.cameras.end(), [](auto* next) { return !next->interleaves; });
        DrawCameras(list, scene, {first, last});
        first = last;
    }
    const Affine pixelsToView = Affine::From({0, 0, 0}, {0, 0, 0}, Vec3(1.f / Screen::Size(), 1));
    scene.Paint(list, pixelsToView,
                [](const Entry& entry) { return IsOnScreenCanvas(entry) && !entry.canvas.root->camera; });
    list.FinishFrame();
}

void KeepBetweenFrames(bool keep) {
    keepPlans = keep;
    Graphic::KeepMeshes(keep);
    SpriteRenderer::KeepQuads(keep);
}

void DrawLayers(DrawList& list, const Affine& worldToView, LayerMask layers) {
    SortedScene().Paint(list, worldToView,
                        [layers](const Entry& entry) { return (entry.node->Layer() & layers) != 0; });
}

}  // namespace engine
