#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

/// A set of scene layers, one bit each. Layers are named, and get their bits as they are first mentioned.
using LayerMask = std::uint32_t;
LayerMask LayerBit(std::string_view layerName);

/// One object of the scene: a name, a transform, components, and children, all of which it owns.
class Node final : public Object {
public:
    /// A new empty node, last among the children of `parent`, or a root of the scene.
    static Ref<Node> Create(std::string name, Ref<Node> parent = nullptr);
    /// The first active node of the scene with this name, or at this path below a node with its first name.
    static Ref<Node> FindInScene(std::string_view path);
    /// The active nodes of the scene with this tag, in tree order.
    static List<Ref<Node>> FindWithTag(std::string_view tag);

    ~Node() override;

    /// Takes effect, for the node and all below it, at the end of the frame.
    void Destroy();

    const std::string& Name() const { return name; }
    void SetName(std::string value);
    /// The names from the root down, joined by "/".
    std::string Path() const;
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    /// The bit of the node's layer. Children keep their own.
    LayerMask Layer() const { return layer; }
    void SetLayer(std::string_view layerName) { SetLayer(LayerBit(layerName)); }
    void SetLayer(LayerMask bit);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // The tree

    Ref<Node> Parent() const { return parent; }
    /// Makes this the last child of `newParent`, or a root. It keeps its place in the world or else its local values.
    void SetParent(Ref<Node> newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Ref<Node> Child(int index) const { return children[CheckedIndex(index, children.size())].get(); }
    /// For walks that change nothing in the tree.
    const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
    int SiblingIndex() const;
    /// An index past the end makes it the last.
    void SetSiblingIndex(int index);
    /// The node at a path such as "wave/show" or "../hook", active or not.
    Ref<Node> Find(std::string_view path) const;
    /// The first node of this name anywhere below, depth first.
    Ref<Node> FindDescendant(std::string_view descendantName) const;
    /// True for the node itself too.
    bool IsChildOf(const Node& ancestor) const;

    // The transform. Angles are degrees; those of the world are the sums along the branch, which is exact for turns
    // about one axis.

    Vec3 LocalPosition() const { return position + Vec3(layoutOrigin, 0); }
    void SetLocalPosition(Vec3 value) { SetLayoutPosition(value - Vec3(layoutOrigin, 0)); }
    Vec3 LocalEulerAngles() const { return eulerAngles; }
    void SetLocalEulerAngles(Vec3 value);
    void SetLocalAngle(float aboutZ) { SetLocalEulerAngles({0, 0, aboutZ}); }
    Vec3 LocalScale() const { return scale; }
    void SetLocalScale(Vec3 value);
    /// No offset, no turn, scale one.
    void ResetLocalTransform();

    Vec3 Position() const { return ToWorld().origin; }
    void SetPosition(Vec3 value);
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 value);
    Vec3 WorldScale() const;
    const Affine& ToWorld() const { return worldStale ? RefreshWorld() : toWorld; }
    Vec3 TransformPoint(Vec3 local) const { return ToWorld().Point(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return ToWorld().Inverse().Point(world); }

    /// The position as templates and clips give it: from the layout origin, which is zero unless a `RectTransform`
    /// keeps it on the node's anchors.
    Vec3 LayoutPosition() const { return position; }
    void SetLayoutPosition(Vec3 value);
    void SetLayoutOrigin(Vec2 value);

    // Components

    template <class T>
    Ref<T> AddComponent() {
        return static_cast<T*>(&AddComponent(detail::RegisteredType(typeid(T))));
    }
    Component& AddComponent(const ComponentType& type);

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& component : components)
            if (detail::IsA<T>(*component)) return detail::As<T>(component.get());
        return nullptr;
    }

    /// Searches this node, then those below it, depth first.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (Ref<T> own = GetComponent<T>()) return own;
        for (const auto& child : children) {
            if (!includeInactive && !child->activeSelf) continue;
            if (Ref<T> found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    template <class T>
    List<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        List<Ref<T>> found;
        Collect(found, includeInactive);
        return found;
    }

    /// Searches this node, then those above it.
    template <class T>
    Ref<T> GetComponentInParent() const {
        for (const Node* node = this; node; node = node->parent)
            if (Ref<T> found = node->GetComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    /// Marks the node as one that a kept layout reads, or whose rectangle's size one lays out from: a change noted
    /// within it or its components makes every kept layout look again at what it lays out from. Never cleared.
    void MarkReadByLayouts() const { readByLayouts = true; }
    bool ReadByLayouts() const { return readByLayouts; }

private:
    friend class ChangeWatch;
    friend class Scene;
    friend class TemplateBuilder;
    friend Ref<Node> Instantiate(Ref<Node> source, Ref<Node> parent);

    explicit Node(std::string name);

    template <class T>
    void Collect(List<Ref<T>>& found, bool includeInactive) const {
        for (const auto& component : components)
            if (detail::IsA<T>(*component)) found.push_back(detail::As<T>(component.get()));
        for (const auto& child : children)
            if (includeInactive || child->activeSelf) child->Collect(found, includeInactive);
    }

    std::vector<std::unique_ptr<Node>>& Siblings() const;
    static Node& Place(std::unique_ptr<Node> node, Node* parent);
    static Node& EnterScene(std::unique_ptr<Node> node, Node* parent);
    std::unique_ptr<Node> Detach();
    Component& Attach(const ComponentType& type);
    std::unique_ptr<Node> CloneShape(Remap& remap);
    void CopyFieldsFrom(const Node& source, const Remap& remap);
    void RefreshActive();
    void MarkActive(bool active, std::vector<Component*>& affected);
    void NotifyParentChanged();
    void Moved();
    const Affine& RefreshWorld() const;

    std::string name;
    std::string tag;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    Vec3 position{};
    Vec3 eulerAngles{};
    Vec3 scale{1, 1, 1};
    Vec2 layoutOrigin{};
    mutable Affine toWorld;
    mutable bool worldStale = true;
    mutable bool readByLayouts = false;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool inScene = false;  ///< False for templates.
    LayerMask layer = 1;
};

/// Copies a template or a live tree into the scene with its name and local transform. Listed fields are copied, and
/// references within the tree point into the copy.
Ref<Node> Instantiate(Ref<Node> source, Ref<Node> parent = nullptr);

inline Ref<Node> Component::GetNode() const {
    return node;
}

}  // namespace engine
