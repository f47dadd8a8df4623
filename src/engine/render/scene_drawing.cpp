#include "engine/render/scene_drawing.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "engine/host/device.h"
#include "engine/host/log.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/changes.h"
#include "engine/scene/shape.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

bool keepPlans = true;
/// Whether a frame repainted from the changes is drawn whole as well, and compared.
bool checkKept = [] {
    const char* check = std::getenv("ZODOZ_CHECK_KEPT_DRAWING");
    return check && std::string_view(check) == "1";
}();
FrameWork lastWork;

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
    size_t step = 0;  ///< Of a renderer or graphic: the step of the plan that it came from.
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
    bool meshEffect = false;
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
                         .rectMask = dynamic_cast<const RectMask*>(&component) != nullptr,
                         .meshEffect = dynamic_cast<const MeshEffect*>(&component) != nullptr};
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

/// What a sorted scene fills, kept with its room from one frame to the next. A scene drawn while another is being
/// drawn has its own.
struct Storage {
    std::deque<Group> groups;
    std::vector<const Camera*> cameras;
    /// The walk over the scene as it was shaped when last planned. Which nodes are active and which components
    /// enabled is all that it depends on; ranks, fades and clips are read again in every frame.
    std::vector<Step> plan;
    std::vector<Part> parts;
    const void* roots = nullptr;
    std::uint64_t shape = 0;
    /// Whether `stepOf` is kept, and for each node of the plan, its step.
    bool findsSteps = false;
    std::unordered_map<const Node*, size_t> stepOf;
};

/// Everything in the scene that can be drawn, from back to front.
class SortedScene {
public:
    /// Sorted into storage of its own, or, keeping its plans, into storage that it borrows.
    explicit SortedScene(bool keepsPlans)
        : SortedScene(keepsPlans ? Borrow() : std::make_unique<Storage>(), keepsPlans) {}

    /// Sorted into `storage`, which keeps the plans from one frame to the next.
    explicit SortedScene(Storage& storage) : SortedScene(nullptr, storage, false) {}

    ~SortedScene() {
        // A scene planned afresh as a check leaves the kept plans as they were.
        if (returns) spare.push_back(std::move(owned));
    }

    SortedScene(const SortedScene&) = delete;
    SortedScene& operator=(const SortedScene&) = delete;

    template <class Filter>
    void Paint(DrawList& list, const Affine& worldToView, Filter isSeen) const {
        Painter painter(list, worldToView);
        PaintWith([&](const Entry& entry) { return isSeen(entry) ? &painter : nullptr; });
    }

    /// `painterOf` gives the painter for an entry, or null to leave it out; `painted` hears of each entry painted,
    /// with the first of its vertices.
    template <class Chooser, class Painted>
    void PaintWith(Chooser painterOf, Painted painted) const {
        PaintGroup(groups.front(), painterOf, painted);
    }

    template <class Chooser>
    void PaintWith(Chooser painterOf) const {
        PaintWith(painterOf, [](const Entry&, const Painter&, size_t) {});
    }

    /// Paints `entry` with `painter`, or logs why it cannot.
    static void PaintOne(const Entry& entry, Painter& painter) {
        try {
            if (entry.renderer) {
                painter.Begin(entry.node->ToWorld(), entry.renderer->SharedMaterial());
                return entry.renderer->Draw(painter);
            }
            const std::vector<Vertex>& mesh = entry.graphic->Mesh();
            painter.Begin(entry.node->ToWorld(), entry.graphic->SharedMaterial(), entry.canvas.clip);
            entry.graphic->Paint(painter, mesh, entry.canvas.alpha);
        } catch (const std::exception& error) {
            Log::Error("{}: {}", entry.node->Path(), error.what());
        }
    }

    /// The rank that a renderer's entry would have now.
    static Entry Ranked(const Node& node, const auto& sortable) {
        return {&node, {LayerIndex(sortable.sortingLayer), sortable.sortingOrder, -node.Position().z}};
    }

private:
    SortedScene(std::unique_ptr<Storage> own, bool returnsIt) : SortedScene(std::move(own), *own, returnsIt) {}

    SortedScene(std::unique_ptr<Storage>&& own, Storage& storage, bool returnsIt)
        : returns(returnsIt),
          owned(std::move(own)),
          kept(&storage),
          groups(storage.groups),
          plan(storage.plan),
          parts(storage.parts),
          cameras(storage.cameras) {
        const auto& roots = World::Roots();
        if (kept->roots != &roots || kept->shape != SceneShapeChanges()) {
            plan.clear();
            parts.clear();
            for (const auto& root : roots) Plan(*root);
            kept->roots = &roots;
            kept->shape = SceneShapeChanges();
            if (kept->findsSteps) {
                kept->stepOf.clear();
                for (size_t at = 0; at < plan.size(); at++) kept->stepOf.emplace(plan[at].node, at);
            }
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
    bool returns;
    std::unique_ptr<Storage> owned;
    Storage* kept;
    std::deque<Group>& groups;
    std::vector<Step>& plan;
    std::vector<Part>& parts;
    size_t used = 0;

public:
    std::vector<const Camera*>& cameras;

private:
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
                Entry& entry = renderers->emplace_back(Ranked(node, *renderer));
                entry.renderer = renderer;
                entry.step = at;
            } else if (part.roles.camera) {
                cameras.push_back(static_cast<const Camera*>(part.component));
            } else if (part.roles.graphic) {
                if (graphics && state.alpha > 0 && !ShowsNothing(state)) {
                    graphics->push_back({.node = &node,
                                         .graphic = static_cast<const Graphic*>(part.component),
                                         .canvas = state,
                                         .step = at});
                }
            }
        }

        if (graphics && step.rectMask) state.clip = Clipped(state.clip, node);
        Gather(at + 1, step.end, renderers, graphics, state);
    }

    template <class Chooser, class Painted>
    void PaintGroup(const Group& group, Chooser& painterOf, Painted& painted) const {
        for (const Entry& entry : group) {
            if (entry.members) {
                PaintGroup(*entry.members, painterOf, painted);
            } else if (Painter* painter = painterOf(entry)) {
                const size_t first = painter->Written();
                PaintOne(entry, *painter);
                painted(entry, *painter, first);
            }
        }
    }
};

thread_local std::vector<std::unique_ptr<Storage>> SortedScene::spare;

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Equal in every field to the last bit, whatever their padding holds.
bool SameVertex(const Vertex& a, const Vertex& b) {
    return SameBits(a.position, b.position) && SameBits(a.uv, b.uv) && SameBits(a.color, b.color) &&
           a.sprite == b.sprite && SameBits(a.normal, b.normal) && SameBits(a.uv1, b.uv1) && SameBits(a.uv3, b.uv3);
}

/// A canvas that lies over the screen belongs to its own camera, or to none.
bool IsOnScreenCanvas(const Entry& entry) {
    return entry.canvas.root && !entry.canvas.root->worldSpace;
}

bool Sees(const Camera& camera, const Entry& entry) {
    return IsOnScreenCanvas(entry) ? entry.canvas.root->camera == &camera
                                   : (entry.node->Layer() & camera.layers->mask) != 0;
}

constexpr size_t kNone = SIZE_MAX;

/// One walk over the sorted scene, painting each entry through one of its painters: the cameras from `first` to
/// `last` among the scene's, each thing through the last of them that sees it, or the pixels of the screen for the
/// canvases over it that have no camera.
struct Pass {
    size_t first = 0;
    size_t last = 0;
    bool overPixels = false;

    /// Which of the pass's painters paints `entry`, or `kNone`.
    size_t PainterOf(const Entry& entry, std::span<const Camera* const> cameras) const {
        if (overPixels) return IsOnScreenCanvas(entry) && !entry.canvas.root->camera ? 0 : kNone;
        for (size_t i = last; i-- > first;) {
            if (Sees(*cameras[i], entry)) return i - first;
        }
        return kNone;
    }
};

/// How a frame was painted, entry by entry, for a frame painted again from the changes over it in place.
struct PaintedFrame {
    /// One entry painted by one painter.
    struct Painting {
        size_t entry = 0;  ///< In `entries`.
        size_t painter = 0;
        size_t first = 0;
        size_t count = 0;
        size_t command = kNone;  ///< The command of the list that holds the vertices.
    };

    void Clear() {
        passes.clear();
        firstPainters.clear();
        toTarget.clear();
        entries.clear();
        chosen.clear();
        paintings.clear();
    }

    std::vector<Pass> passes;
    /// For each pass, where its painters begin among all.
    std::vector<size_t> firstPainters;
    /// For each painter, from the world to the target.
    std::vector<Affine> toTarget;
    /// The renderers and graphics, in the order in which every pass meets them.
    std::vector<const Entry*> entries;
    /// For each pass, and in it for each entry, the painter that painted it, or `kNone`.
    std::vector<size_t> chosen;
    /// In the order of their vertices.
    std::vector<Painting> paintings;
};

Affine PixelsToView() {
    return Affine::From({0, 0, 0}, {0, 0, 0}, Vec3(1.f / Screen::Size(), 1));
}

/// Paints the scene once over, noting what it painted in `record` if there is one.
void PaintPass(DrawList& list, const SortedScene& scene, const Pass& pass, PaintedFrame* record) {
    const std::span<const Camera* const> cameras = scene.cameras;
    std::vector<Painter> painters;
    if (pass.overPixels) {
        painters.emplace_back(list, PixelsToView());
    } else {
        if (cameras[pass.first]->clearColor) list.ClearTo(*cameras[pass.first]->clearColor);
        for (const Camera* camera : cameras.subspan(pass.first, pass.last - pass.first)) {
            painters.emplace_back(list, camera->WorldToView());
        }
    }
    if (!record) {
        return scene.PaintWith([&](const Entry& entry) -> Painter* {
            const size_t painter = pass.PainterOf(entry, cameras);
            return painter == kNone ? nullptr : &painters[painter];
        });
    }
    const size_t firstPainter = record->toTarget.size();
    for (const Painter& painter : painters) record->toTarget.push_back(painter.WorldToTarget());
    const bool meetsFirst = record->passes.empty();
    record->passes.push_back(pass);
    record->firstPainters.push_back(firstPainter);
    size_t met = 0;
    scene.PaintWith(
        [&](const Entry& entry) -> Painter* {
            if (meetsFirst) record->entries.push_back(&entry);
            met++;
            const size_t painter = pass.PainterOf(entry, cameras);
            record->chosen.push_back(painter == kNone ? kNone : firstPainter + painter);
            return painter == kNone ? nullptr : &painters[painter];
        },
        [&](const Entry&, const Painter& painter, size_t first) {
            record->paintings.push_back({.entry = met - 1,
                                         .painter = firstPainter + static_cast<size_t>(&painter - painters.data()),
                                         .first = first,
                                         .count = painter.Written() - first});
        });
}

/// Paints the whole of the frame. Returns false when a camera cleared the list part way, after which what `record`
/// holds does not tell where the list's vertices came from.
bool PaintWhole(DrawList& list, const SortedScene& scene, PaintedFrame* record) {
    list.StartFrame(kBlack);
    const std::uint64_t frame = list.Frame();
    const std::vector<const Camera*>& cameras = scene.cameras;
    for (size_t first = 0; first < cameras.size();) {
        size_t last = first + 1;
        while (last < cameras.size() && cameras[last]->interleaves) last++;
        PaintPass(list, scene, {first, last}, record);
        first = last;
    }
    PaintPass(list, scene, {.overPixels = true}, record);
    list.FinishFrame();
    return list.Frame() == frame;
}

/// The frame that a list drawn frame after frame holds, as the scene was sorted and painted for it, so that the next
/// frame is painted again only where the scene changed, over the same vertices.
class KeptFrame {
public:
    KeptFrame() { storage.findsSteps = true; }

    void Draw(DrawList& list) {
        const SceneChanges changes = watch.Take();
        if (const char* whole = Repaint(list, changes)) {
            DrawWhole(list);
            lastWork = {.whole = true, .why = whole};
        } else if (checkKept && !Checked(list)) {
            lastWork = {.whole = true, .why = "it differed from the frame drawn whole"};
        }
    }

private:
    /// What the list's commands were, without holding on to their materials.
    struct KeptCommand {
        std::weak_ptr<const Material> material;
        bool plain = false;  ///< Without a material.
        DrawList::Clip clip{};
        size_t first = 0;
        size_t count = 0;
    };

    void DrawWhole(DrawList& list) {
        record.Clear();
        stepsOfChanged.clear();
        const SortedScene scene(storage);
        painted = PaintWhole(list, scene, &record);
        if (!painted) return;
        drawn = &list;
        frame = list.Frame();
        vertexCount = list.vertices.size();
        background = list.background;
        screen = Screen::Size();

        commands.clear();
        for (const DrawList::Command& command : list.commands) {
            commands.push_back({command.material, !command.material, command.clip, command.first, command.count});
        }
        size_t command = 0;
        for (PaintedFrame::Painting& painting : record.paintings) {
            if (painting.count == 0) continue;
            while (command < commands.size() && commands[command].first + commands[command].count <= painting.first) {
                command++;
            }
            const bool within = command < commands.size() && commands[command].first <= painting.first &&
                                painting.first + painting.count <= commands[command].first + commands[command].count;
            painting.command = within ? command : kNone;
        }

        const size_t entryCount = record.entries.size();
        paintingsOf.assign(entryCount + 1, 0);
        for (const PaintedFrame::Painting& painting : record.paintings) paintingsOf[painting.entry + 1]++;
        for (size_t e = 0; e < entryCount; e++) paintingsOf[e + 1] += paintingsOf[e];
        paintingOrder.resize(record.paintings.size());
        std::vector<size_t> next(paintingsOf.begin(), paintingsOf.end() - 1);
        for (size_t p = 0; p < record.paintings.size(); p++) paintingOrder[next[record.paintings[p].entry]++] = p;

        const std::vector<Step>& plan = storage.plan;
        entriesOf.assign(plan.size() + 1, 0);
        for (const Entry* entry : record.entries) entriesOf[entry->step + 1]++;
        for (size_t at = 0; at < plan.size(); at++) entriesOf[at + 1] += entriesOf[at];
        entryOrder.resize(entryCount);
        next.assign(entriesOf.begin(), entriesOf.end() - 1);
        for (size_t e = 0; e < entryCount; e++) entryOrder[next[record.entries[e]->step]++] = e;

        shapersBefore.assign(plan.size() + 1, 0);
        shapersTell = true;
        const auto tells = [&](const Component* shaper) {
            shapersTell = shapersTell && (!shaper || shaper->Type().notesChanges);
            return shaper != nullptr;
        };
        for (size_t at = 0; at < plan.size(); at++) {
            const Step& step = plan[at];
            bool shapes =
                tells(step.sortingGroup) | tells(step.canvas) | tells(step.canvasGroup) | tells(step.rectMask);
            // A mask clips to its node's rectangle.
            if (step.rectMask) tells(step.node->GetComponent<RectTransform>().Get());
            for (const Part& part : std::span(storage.parts).subspan(step.firstPart, step.partCount)) {
                if (part.roles.camera) shapes = tells(part.component) || shapes;
            }
            shapersBefore[at + 1] = shapersBefore[at] + (shapes ? 1 : 0);
        }

        untrusted.clear();
        for (size_t e = 0; e < entryCount; e++) {
            if (!Trusted(*record.entries[e])) untrusted.push_back(e);
        }
    }

    /// Whether everything that the entry's drawing reads notes its changes.
    static bool Trusted(const Entry& entry) {
        if (entry.renderer) return entry.renderer->Type().notesChanges;
        if (!entry.graphic->Type().notesChanges) return false;
        return std::ranges::none_of(entry.node->Components(), [](const auto& component) {
            return RolesOf(*component).meshEffect && !component->Type().notesChanges;
        });
    }

    /// Paints again what changed, over its vertices in the list; or gives why the frame must be drawn whole.
    const char* Repaint(DrawList& list, const SceneChanges& changes) {
        if (!painted || !drawn) return "nothing was kept";
        if (drawn != &list || list.Frame() != frame || list.vertices.size() != vertexCount) {
            return "the list was drawn by another";
        }
        if (changes.anything) return "something outside the scene changed";
        if (storage.roots != &World::Roots() || storage.shape != SceneShapeChanges())
            return "the scene's shape changed";
        if (!SameBits(Screen::Size(), screen)) return "the screen changed size";
        if (!shapersTell) return "a camera or what shapes a canvas cannot tell its changes";

        const size_t entryCount = record.entries.size();
        repaint.assign(entryCount, false);
        // At rest the same nodes change from frame to frame, in the same order, under the same plan.
        stepsOfChanged.resize(changes.nodes.size());
        for (size_t k = 0; k < changes.nodes.size(); k++) {
            const Node* node = changes.nodes[k];
            ChangedSteps& known = stepsOfChanged[k];
            if (known.node != node) known = {node, StepsUnder(*node)};
            const auto [first, end] = known.steps;
            if (shapersBefore[end] != shapersBefore[first]) return "a camera or what shapes a canvas changed";
            for (size_t e : std::span(entryOrder).subspan(entriesOf[first], entriesOf[end] - entriesOf[first])) {
                repaint[e] = true;
            }
        }
        for (size_t e : untrusted) repaint[e] = true;

        carried.clear();
        for (const KeptCommand& command : commands) {
            std::shared_ptr<const Material> material = command.material.lock();
            if (!material && !command.plain) return "a material was let go";
            carried.push_back({std::move(material), command.clip, command.first, command.count});
        }

        // Everything is painted anew before anything is written, so that a frame that must be drawn whole finds the
        // list as it was.
        anew.clear();
        paints.clear();
        paintedAt.assign(record.paintings.size(), kNone);
        bool moves = false;
        const std::span<const Camera* const> cameras = storage.cameras;
        for (size_t e = 0; e < entryCount; e++) {
            if (!repaint[e]) continue;
            const Entry& entry = *record.entries[e];
            if (entry.renderer && !SameBits(SortedScene::Ranked(*entry.node, *entry.renderer).rank, entry.rank)) {
                return "a renderer's place in the order changed";
            }
            for (size_t pass = 0; pass < record.passes.size(); pass++) {
                const size_t now = record.passes[pass].PainterOf(entry, cameras);
                if (record.chosen[pass * entryCount + e] != (now == kNone ? kNone : record.firstPainters[pass] + now)) {
                    return "a renderer is seen by another camera";
                }
            }
            for (size_t p : std::span(paintingOrder).subspan(paintingsOf[e], paintingsOf[e + 1] - paintingsOf[e])) {
                const PaintedFrame::Painting& painting = record.paintings[p];
                scratch.vertices.clear();
                scratch.commands.clear();
                Painter painter(scratch, record.toTarget[painting.painter]);
                SortedScene::PaintOne(entry, painter);
                if (!scratch.vertices.empty() && scratch.commands.size() != 1) return "a renderer's commands changed";
                if (!scratch.vertices.empty() && painting.count > 0) {
                    if (painting.command == kNone) return "a renderer's commands changed";
                    const DrawList::Command& was = carried[painting.command];
                    const DrawList::Command& now = scratch.commands.front();
                    if (was.material != now.material || !SameBits(was.clip, now.clip)) {
                        return "a renderer's material or clip changed";
                    }
                }
                // What comes and goes, as a hand that fades out and in, moves what follows it.
                moves = moves || scratch.vertices.size() != painting.count;
                paintedAt[p] = paints.size();
                paints.push_back({anew.size(), scratch.vertices.size(),
                                  scratch.commands.empty() ? DrawList::Command{} : scratch.commands.front()});
                anew.insert(anew.end(), scratch.vertices.begin(), scratch.vertices.end());
            }
        }
        if (moves) {
            Rearrange(list);
        } else {
            RepaintInPlace(list);
        }
        frame = list.Frame();
        vertexCount = list.vertices.size();
        lastWork = {.whole = false, .repainted = paints.size()};
        return nullptr;
    }

    /// Notes the `count` vertices from `first` on as the frame before's from `was` on.
    static void Keep(DrawList& list, size_t first, size_t count, size_t was) {
        if (count == 0) return;
        std::vector<DrawList::Kept>& kept = list.kept;
        if (!kept.empty() && kept.back().first + kept.back().count == first &&
            kept.back().was + kept.back().count == was) {
            kept.back().count += count;
        } else {
            kept.push_back({first, count, was});
        }
    }

    /// Writes what was painted anew over what it painted before, where it differs.
    void RepaintInPlace(DrawList& list) {
        list.CarryOver(background, carried, false);
        for (size_t p = 0; p < record.paintings.size(); p++) {
            const PaintedFrame::Painting& painting = record.paintings[p];
            if (paintedAt[p] != kNone) {
                const Vertex* now = anew.data() + paints[paintedAt[p]].at;
                Vertex* was = list.vertices.data() + painting.first;
                // Bits that are the same are the same vertices, whatever their padding holds; only where they are not
                // is each vertex compared field by field.
                if (painting.count > 0 && std::memcmp(now, was, painting.count * sizeof(Vertex)) != 0 &&
                    !std::equal(now, now + painting.count, was, SameVertex)) {
                    std::copy_n(now, painting.count, was);
                    continue;
                }
            }
            Keep(list, painting.first, painting.count, painting.first);
        }
    }

    /// Lays the list out again, painting by painting, where what was painted anew has another number of vertices,
    /// and its commands with it; what stays is noted as kept from where it was.
    void Rearrange(DrawList& list) {
        rearranged.clear();
        commandsNow.clear();
        for (size_t p = 0; p < record.paintings.size(); p++) {
            PaintedFrame::Painting& painting = record.paintings[p];
            const size_t first = rearranged.size();
            const DrawList::Command* command = nullptr;
            if (paintedAt[p] != kNone) {
                const Paint& paint = paints[paintedAt[p]];
                const auto now = anew.begin() + static_cast<std::ptrdiff_t>(paint.at);
                rearranged.insert(rearranged.end(), now, now + static_cast<std::ptrdiff_t>(paint.count));
                if (paint.count == painting.count &&
                    std::equal(now, now + static_cast<std::ptrdiff_t>(paint.count),
                               list.vertices.begin() + static_cast<std::ptrdiff_t>(painting.first), SameVertex)) {
                    keptNow.push_back({first, paint.count, painting.first});
                }
                command = &paint.command;
                painting.count = paint.count;
            } else {
                const auto was = list.vertices.begin() + static_cast<std::ptrdiff_t>(painting.first);
                rearranged.insert(rearranged.end(), was, was + static_cast<std::ptrdiff_t>(painting.count));
                keptNow.push_back({first, painting.count, painting.first});
                if (painting.count > 0) command = &carried[painting.command];
            }
            painting.first = first;
            painting.command = kNone;
            if (painting.count == 0) continue;
            // As the painter gives consecutive vertices of one material and clip one command.
            if (commandsNow.empty() || commandsNow.back().material != command->material ||
                !SameBits(commandsNow.back().clip, command->clip)) {
                commandsNow.push_back({command->material, command->clip, first, 0});
            }
            commandsNow.back().count = first + painting.count - commandsNow.back().first;
            painting.command = commandsNow.size() - 1;
        }
        commands.clear();
        for (const DrawList::Command& command : commandsNow) {
            commands.push_back({command.material, !command.material, command.clip, command.first, command.count});
        }
        list.vertices.swap(rearranged);
        list.CarryOver(background, commandsNow, true);
        for (const DrawList::Kept& run : keptNow) Keep(list, run.first, run.count, run.was);
        keptNow.clear();
    }

    /// The steps of the plan that lie under `node`, which follow each other.
    std::pair<size_t, size_t> StepsUnder(const Node& node) const {
        if (!node.ActiveInHierarchy()) return {0, 0};
        if (const auto found = storage.stepOf.find(&node); found != storage.stepOf.end()) {
            return {found->second, storage.plan[found->second].end};
        }
        std::pair<size_t, size_t> steps{storage.plan.size(), 0};
        Below(node, steps);
        return steps.first < steps.second ? steps : std::pair<size_t, size_t>{0, 0};
    }

    void Below(const Node& node, std::pair<size_t, size_t>& steps) const {
        for (const auto& child : node.Children()) {
            if (!child->ActiveSelf()) continue;
            if (const auto found = storage.stepOf.find(child.get()); found != storage.stepOf.end()) {
                steps = {std::min(steps.first, found->second), std::max(steps.second, storage.plan[found->second].end)};
            } else {
                Below(*child, steps);
            }
        }
    }

    /// Draws the frame whole into a list of its own, with nothing kept, and compares. On a difference, logs where
    /// it first lies, and takes the frame drawn whole.
    bool Checked(DrawList& list) {
        DrawList whole;
        Graphic::KeepMeshes(false);
        SpriteRenderer::KeepQuads(false);
        {
            const SortedScene scene(false);
            PaintWhole(whole, scene, nullptr);
        }
        Graphic::KeepMeshes(true);
        SpriteRenderer::KeepQuads(true);
        const std::string differs = FirstDifference(list, whole);
        if (differs.empty()) return true;
        Log::Error("The frame painted again where it changed differs from the frame drawn whole: {}", differs);
        list.Replace(std::move(whole));
        drawn = nullptr;
        return false;
    }

    std::string FirstDifference(const DrawList& kept, const DrawList& whole) const {
        const auto at = [&](size_t vertex) {
            const auto after = std::ranges::upper_bound(record.paintings, vertex, {}, &PaintedFrame::Painting::first);
            if (after == record.paintings.begin()) return std::string("a vertex of no renderer");
            return record.entries[(after - 1)->entry]->node->Path();
        };
        const size_t vertices = std::min(kept.vertices.size(), whole.vertices.size());
        for (size_t i = 0; i < vertices; i++) {
            if (!SameVertex(kept.vertices[i], whole.vertices[i])) return fmt::format("vertex {}, of {}", i, at(i));
        }
        if (kept.vertices.size() != whole.vertices.size()) {
            return fmt::format("{} vertices against {}, from {}", kept.vertices.size(), whole.vertices.size(),
                               at(vertices));
        }
        const size_t commands = std::min(kept.commands.size(), whole.commands.size());
        for (size_t i = 0; i < commands; i++) {
            const DrawList::Command& a = kept.commands[i];
            const DrawList::Command& b = whole.commands[i];
            if (a.material != b.material || !SameBits(a.clip, b.clip) || a.first != b.first || a.count != b.count) {
                return fmt::format("command {}, of {}", i, at(std::min(a.first, b.first)));
            }
        }
        if (kept.commands.size() != whole.commands.size()) {
            return fmt::format("{} commands against {}", kept.commands.size(), whole.commands.size());
        }
        if (!SameBits(kept.background, whole.background)) return "the background";
        return {};
    }

    Storage storage;
    ChangeWatch watch;
    PaintedFrame record;
    /// Whether the record tells how the list was painted, and which list, in which frame.
    bool painted = false;
    const DrawList* drawn = nullptr;
    std::uint64_t frame = 0;
    size_t vertexCount = 0;
    Color background;
    Vec2 screen{};
    std::vector<KeptCommand> commands;
    /// For each entry, from `paintingsOf[e]` to `paintingsOf[e + 1]` in `paintingOrder`, its paintings.
    std::vector<size_t> paintingsOf;
    std::vector<size_t> paintingOrder;
    /// For each step, from `entriesOf[s]` to `entriesOf[s + 1]` in `entryOrder`, its entries.
    std::vector<size_t> entriesOf;
    std::vector<size_t> entryOrder;
    /// How many steps before each have a camera, or shape what lies under them.
    std::vector<size_t> shapersBefore;
    /// Whether every one of them notes its changes.
    bool shapersTell = false;
    std::vector<size_t> untrusted;

    /// A painting painted anew: its vertices in `anew`, and its command.
    struct Paint {
        size_t at = 0;
        size_t count = 0;
        DrawList::Command command;
    };

    /// The steps under each node that changed in the last frame painted again, in the order of the changes, while
    /// the plan stays: which steps lie under a node follows from the scene's shape alone.
    struct ChangedSteps {
        const Node* node = nullptr;
        std::pair<size_t, size_t> steps{};
    };
    std::vector<ChangedSteps> stepsOfChanged;

    // Room kept from one frame to the next.
    std::vector<bool> repaint;
    std::vector<DrawList::Command> carried;
    std::vector<Vertex> anew;
    std::vector<Paint> paints;
    std::vector<size_t> paintedAt;
    std::vector<Vertex> rearranged;
    std::vector<DrawList::Command> commandsNow;
    std::vector<DrawList::Kept> keptNow;
    DrawList scratch;
};

}  // namespace

void DrawFrame(DrawList& list) {
    if (!keepPlans) {
        const SortedScene scene(false);
        PaintWhole(list, scene, nullptr);
        lastWork = {.whole = true, .why = "nothing is kept"};
        return;
    }
    thread_local KeptFrame kept;
    kept.Draw(list);
}

void KeepBetweenFrames(bool keep) {
    keepPlans = keep;
    Graphic::KeepMeshes(keep);
    SpriteRenderer::KeepQuads(keep);
}

bool CheckKeptDrawing(bool check) {
    return std::exchange(checkKept, check);
}

FrameWork LastFrameWork() {
    return lastWork;
}

void DrawLayers(DrawList& list, const Affine& worldToView, LayerMask layers) {
    SortedScene(keepPlans).Paint(list, worldToView,
                                 [layers](const Entry& entry) { return (entry.node->Layer() & layers) != 0; });
}

}  // namespace engine
