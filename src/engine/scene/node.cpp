/*
 * Keeps the tree of nodes: creates, finds, moves, copies and activates them. A node is owned by
 * its parent's child list or, without a parent, by the scene's roots, so moving one means taking
 * it out with Detach, which hands over the ownership, and putting it into a list again. New trees
 * come in through EnterScene, which places them, tells their components of the parent and then
 * works out their activity. Activity is cached in each node, and a change of it goes through
 * RefreshActive to Scene::Sync, where hooks run.
 */
#include "engine/scene/node.h"

#include <atomic>
#include <stdexcept>

#include "engine/scene/changes.h"
#include "engine/scene/scene.h"
#include "engine/scene/shape.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> shapeChanges{0};
std::atomic<std::uint64_t> nameChanges{0};

// An inactive node cuts off its whole branch, so a walk from the roots yields the nodes active in
// the hierarchy while testing just their own flags. Parents come before their children.
void CollectActive(const std::vector<std::unique_ptr<Node>>& nodes, const auto& matches, List<Ref<Node>>& found) {
    for (const auto& node : nodes) {
        if (!node->ActiveSelf()) continue;
        if (matches(*node)) found.push_back(node.get());
        CollectActive(node->Children(), matches, found);
    }
}

/// Splits the first name off a path.
std::string_view TakeName(std::string_view& path) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path.remove_prefix(slash == path.npos ? path.size() : slash + 1);
    return name;
}

}  // namespace

std::uint64_t SceneShapeChanges() {
    return shapeChanges.load(std::memory_order_relaxed);
}

void detail::NoteShapeChange() {
    shapeChanges.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t SceneNameChanges() {
    return nameChanges.load(std::memory_order_relaxed);
}

void Node::SetName(std::string value) {
    if (value == name) return;
    name = std::move(value);
    nameChanges.fetch_add(1, std::memory_order_relaxed);
}

LayerMask LayerBit(std::string_view layerName) {
    // "Default" holds bit 0, which is the mask 1 that a new node starts with. The next new name
    // gets index 1 and mask 2; a 33rd name throws, as the mask has 32 bits.
    static List<std::string> names{"Default"};
    int index = names.IndexOf(std::string(layerName));
    if (index < 0) {
        if (names.Count() == 32) throw std::length_error("there are too many layers");
        index = names.Count();
        names.emplace_back(layerName);
    }
    return LayerMask{1} << index;
}

void Node::SetLayer(LayerMask bit) {
    if (std::exchange(layer, bit) != bit) NoteChange(this);
}

Node::Node(std::string name) : name(std::move(name)) {
    detail::NoteOwner(this, sizeof(Node), *this);
}

Node::~Node() {
    detail::NoteShapeChange();
    detail::ForgetOwner(this);
}

Ref<Node> Node::Create(std::string name, Ref<Node> parent) {
    std::unique_ptr<Node> node(new Node(std::move(name)));
    // Set before entering: Siblings throws for a parentless node outside the scene, and
    // RefreshActive would keep it inactive.
    node->inScene = true;
    return &EnterScene(std::move(node), parent.Get());
}

Node& Node::EnterScene(std::unique_ptr<Node> node, Node* parent) {
    if (parent && !parent->inScene) throw std::logic_error("the template " + parent->Path() + " cannot take children");
    Node& entered = Place(std::move(node), parent);
    entered.NotifyParentChanged();
    entered.RefreshActive();
    return entered;
}

void Node::Destroy() {
    if (inScene) Scene::Current().doomedNodes.push_back(this);
}

Ref<Node> Node::FindInScene(std::string_view path) {
    const std::string_view first = TakeName(path);
    List<Ref<Node>> starts;
    CollectActive(
        Scene::Current().roots, [first](const Node& node) { return node.name == first; }, starts);
    // Find pays no heed to activity, so its result is tested too.
    for (const Ref<Node>& start : starts)
        if (const Ref<Node> found = start->Find(path); found && found->activeInHierarchy) return found;
    return nullptr;
}

List<Ref<Node>> Node::FindWithTag(std::string_view tag) {
    List<Ref<Node>> found;
    CollectActive(
        Scene::Current().roots, [tag](const Node& node) { return node.tag == tag; }, found);
    return found;
}

std::string Node::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

Ref<Node> Node::Find(std::string_view path) const {
    if (path.empty()) return const_cast<Node*>(this);
    const std::string_view first = TakeName(path);
    if (first == ".") return Find(path);
    if (first == "..") return parent ? parent->Find(path) : nullptr;
    // Siblings may share a name. If the first "wave" has no "show" below it, the search for
    // "wave/show" goes on with the next "wave".
    for (const auto& child : children) {
        if (child->name != first) continue;
        if (Ref<Node> found = child->Find(path)) return found;
    }
    return nullptr;
}

Ref<Node> Node::FindDescendant(std::string_view descendantName) const {
    for (const auto& child : children) {
        if (child->name == descendantName) return child.get();
        if (Ref<Node> found = child->FindDescendant(descendantName)) return found;
    }
    return nullptr;
}

bool Node::IsChildOf(const Node& ancestor) const {
    return this == &ancestor || (parent && parent->IsChildOf(ancestor));
}

void Node::SetActive(bool active) {
    if (std::exchange(activeSelf, active) == active) return;
    detail::NoteShapeChange();
    RefreshActive();
}

void Node::RefreshActive() {
    // Reads the parent's cached flag, which must be up to date by now. If the result is unchanged,
    // so is the whole branch, as the nodes below depend on it and their own flags.
    const bool active = inScene && activeSelf && (!parent || parent->activeInHierarchy);
    if (active == activeInHierarchy) return;
    // Every flag is right before the first hook runs, and hooks may then rearrange the tree as they like.
    std::vector<Component*> affected;
    affected.reserve(16);
    MarkActive(active, affected);
    Scene::Current().Sync(affected);
}

void Node::MarkActive(bool active, std::vector<Component*>& affected) {
    activeInHierarchy = active;
    for (const auto& component : components) affected.push_back(component.get());
    // A child switched off by itself is inactive before and after, so its branch is left out.
    for (const auto& child : children)
        if (child->activeSelf) child->MarkActive(active, affected);
}

std::vector<std::unique_ptr<Node>>& Node::Siblings() const {
    if (!parent && !inScene) throw std::logic_error("the template " + name + " is not in the scene");
    return parent ? parent->children : Scene::Current().roots;
}

Node& Node::Place(std::unique_ptr<Node> node, Node* parent) {
    // The parent comes first because Siblings picks the list by it, and the list is looked up
    // before the node is moved from.
    node->parent = parent;
    node->Moved();
    auto& siblings = node->Siblings();
    detail::NoteShapeChange();
    return *siblings.emplace_back(std::move(node));
}

std::unique_ptr<Node> Node::Detach() {
    // `parent` keeps its old value, on which SetSiblingIndex relies to find the same list again.
    // Whoever drops the result destroys the branch.
    auto& siblings = Siblings();
    const auto place = siblings.begin() + SiblingIndex();
    std::unique_ptr<Node> self = std::move(*place);
    siblings.erase(place);
    detail::NoteShapeChange();
    return self;
}

void Node::SetParent(Ref<Node> newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // IsChildOf is true for the node itself, so this refuses cycles and self-parenting, as well as
    // templates on either side.
    if (!inScene || (newParent && (!newParent->inScene || newParent->IsChildOf(*this)))) {
        throw std::logic_error(Path() + " cannot have that parent");
    }
    const Vec3 worldPosition = Position();
    const Vec3 worldAngles = EulerAngles();
    const Vec3 worldScale = WorldScale();

    Place(Detach(), newParent.Get());
    NotifyParentChanged();
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetEulerAngles(worldAngles);
        // A world scale of 6 below a parent of 3 gives a local 2. Where the parent's scale is 0 no
        // local value could restore it, so the axis keeps its own.
        const Vec3 above = parent ? parent->WorldScale() : Vec3(1);
        for (int axis = 0; axis < 3; ++axis)
            if (above[axis] != 0) scale[axis] = worldScale[axis] / above[axis];
        Moved();
    }
    // Last, so that hooks run by a change of activity find the final transform.
    RefreshActive();
}

void Node::NotifyParentChanged() {
    for (const auto& component : components) component->OnParentChanged();
    for (const auto& child : children) child->NotifyParentChanged();
}

int Node::SiblingIndex() const {
    const auto& siblings = Siblings();
    return static_cast<int>(std::ranges::find(siblings, this, &std::unique_ptr<Node>::get) - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
    std::unique_ptr<Node> self = Detach();
    auto& siblings = Siblings();
    // The index counts without the node itself: with A, B, C, moving A to 1 first leaves B, C and
    // then gives B, A, C. Negative values become 0.
    siblings.insert(siblings.begin() + std::clamp(index, 0, static_cast<int>(siblings.size())), std::move(self));
    detail::NoteShapeChange();
}

Component& Node::Attach(const ComponentType& type) {
    Component& component = *components.emplace_back(type.create());
    component.node = this;
    component.type = &type;
    // The component's own memory starts at its object's, which need not be where its `Component` part lies.
    detail::NoteOwner(dynamic_cast<const void*>(&component), type.size, *this);
    detail::NoteShapeChange();
    return component;
}

Component& Node::AddComponent(const ComponentType& type) {
    Component* const component = &Attach(type);
    if (activeInHierarchy) Scene::Current().Sync({&component, 1});
    return *component;
}

// First pass of a copy: builds the nodes and components and records each original with its twin,
// leaving the listed fields to CopyFieldsFrom. No activity hook runs, as the copy is not yet
// active.
std::unique_ptr<Node> Node::CloneShape(Remap& remap) {
    std::unique_ptr<Node> copy(new Node(name));
    copy->tag = tag;
    copy->position = position;
    copy->eulerAngles = eulerAngles;
    copy->scale = scale;
    copy->activeSelf = activeSelf;
    copy->inScene = true;
    copy->layer = layer;
    remap.Add(this, copy.get());

    copy->components.reserve(components.size());
    for (const auto& component : components) {
        Component& twin = copy->Attach(*component->type);
        twin.enabled = component->enabled;  // Placing the copy counts as a change.
        remap.Add(component.get(), &twin);
    }
    copy->children.reserve(children.size());
    for (const auto& child : children) Place(child->CloneShape(remap), copy.get());
    return copy;
}

void Node::CopyFieldsFrom(const Node& source, const Remap& remap) {
    // Pairs components and children by index, which works because CloneShape made both trees in
    // the same order.
    for (std::size_t i = 0; i < components.size(); ++i)
        CopyFields(components[i]->type->fields, components[i].get(), source.components[i].get(), remap);
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->CopyFieldsFrom(*source.children[i], remap);
}

Ref<Node> Instantiate(Ref<Node> source, Ref<Node> parent) {
    Remap remap;
    std::unique_ptr<Node> copy = source->CloneShape(remap);
    copy->CopyFieldsFrom(*source, remap);
    // Hooks of the copy's activity first run here, with the fields already filled in. The copy was
    // finished beforehand, so `parent` may even lie within a live `source`.
    return &Node::EnterScene(std::move(copy), parent.Get());
}

}  // namespace engine
