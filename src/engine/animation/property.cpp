/*
 * Turns the dotted name of a track into a `Property`, reads its keys, and gets or sets the value
 * in a live tree. `Property::Parse` looks the name up below a root and keeps only a path, a kind
 * and, for a component, its type and field or uniform. `BoundProperty` finds the node and
 * component again from that record, so one parsed property can serve several trees. `Get` and
 * `Set` then switch on the kind and must agree on which parts of the `Vec4` hold the value.
 */
#include "engine/animation/property.h"

#include <cctype>

#include "engine/render/renderer.h"

namespace engine {
namespace {

using Kind = Property::Kind;

// These names are tried before the fields of components, so a component's own field called "x" or
// "active" is reached only by putting the component's type before it.
constexpr std::pair<std::string_view, Kind> kNodeProperties[] = {
    {"position", Kind::Position}, {"x", Kind::X},           {"y", Kind::Y},           {"rotation", Kind::Rotation},
    {"scale", Kind::Scale},       {"scaleX", Kind::ScaleX}, {"scaleY", Kind::ScaleY}, {"active", Kind::Active},
};

// Types are compared exactly. A field of some other type gives nothing, and `FindField` then
// passes it over.
std::optional<Kind> KindOf(const Field& field) {
    const std::pair<const std::type_info&, Kind> kinds[] = {
        {typeid(float), Kind::Number},   {typeid(int), Kind::Whole},    {typeid(bool), Kind::Switch},
        {typeid(Vec2), Kind::Vector2},   {typeid(Vec3), Kind::Vector3}, {typeid(Color), Kind::Tint},
        {typeid(Sprite), Kind::Picture},
    };
    for (const auto& [type, kind] : kinds)
        if (*field.type == type) return kind;
    return std::nullopt;
}

/// Takes the last word off a dotted name.
std::string_view TakeLastWord(std::string_view& name) {
    // Without a dot, `npos + 1` wraps round to 0, so the whole name is the word and nothing is
    // left. "bar.Image.fillAmount" gives "fillAmount" and leaves "bar.Image".
    const std::size_t dot = name.rfind('.');
    const std::string_view word = name.substr(dot + 1);
    name = name.substr(0, dot == name.npos ? 0 : dot);
    return word;
}

/// Points the property at the first fitting field of that name; any component will do when `typeName` is empty.
bool FindField(Property& property, const Node& node, std::string_view typeName, std::string_view fieldName) {
    for (const auto& component : node.Components()) {
        const ComponentType& type = component->Type();
        // A component that lacks the field, or has it with a type that no kind fits, does not end
        // the search: a later component may still match. The property is written only on success.
        const Field* field = typeName.empty() || type.name == typeName ? type.FindField(fieldName) : nullptr;
        const std::optional<Kind> kind = field ? KindOf(*field) : std::nullopt;
        if (!kind) continue;
        property.kind = *kind;
        property.componentType = &type;
        property.field = field;
        return true;
    }
    return false;
}

// Takes the first component that is a `MaterialSlot`. The uniform's name is stored as it is,
// without being looked up here.
bool FindMaterial(Property& property, const Node& node, std::string_view uniform) {
    for (const auto& component : node.Components()) {
        if (!dynamic_cast<MaterialSlot*>(component.get())) continue;
        property.kind = Kind::Material;
        property.componentType = &component->Type();
        property.uniform = uniform;
        return true;
    }
    return false;
}

// Tries the node's own properties, then a field of any component. `kind` is overwritten as the
// table is walked, so the property means nothing when this returns false.
bool FindPlain(Property& property, const Node& node, std::string_view word) {
    for (const auto& [name, kind] : kNodeProperties) {
        property.kind = kind;
        if (name == word) return true;
    }
    if (FindField(property, node, "", word)) return true;
    // A real field called "alpha" has been tried by now and wins. Otherwise "alpha" is bound to
    // the "color" field, and the kind is changed so that only its `a` is moved.
    if (word != "alpha" || !FindField(property, node, "", "color")) return false;
    property.kind = Kind::Opacity;
    return true;
}

Material& MaterialOf(Component& component) {
    return *dynamic_cast<MaterialSlot&>(component).OwnMaterial();
}

}  // namespace

// For "bar.Image.fillAmount" the word is "fillAmount", the path "bar.Image", the owner "Image" and
// the shorter path "bar". If `Image` is a component type and no node lies at "bar.Image", the
// field is sought on the node "bar". For "glow.alpha" the owner "glow" is no component type, so
// the path stays "glow" and the owner is dropped.
Property Property::Parse(std::string_view name, const Node& root, const Value& where) {
    std::string_view path = name;
    const std::string_view word = TakeLastWord(path);
    std::string_view shorterPath = path;
    std::string_view owner = TakeLastWord(shorterPath);
    // A node found at the full path wins over a component type of the same name, but "material" is
    // taken as the owner even if a node is called that.
    if (owner == "material" || (ComponentType::Find(owner) && !root.Find(path))) {
        path = shorterPath;
    } else {
        owner = {};
    }

    const Ref<Node> node = root.Find(path);
    if (!node) where.Fail(fmt::format("the track \"{}\" names no node", name));
    Property property;
    property.path = path;
    const bool found = owner.empty()         ? FindPlain(property, *node, word)
                       : owner == "material" ? FindMaterial(property, *node, word)
                                             : FindField(property, *node, owner, word);
    if (!found) where.Fail(fmt::format("the track \"{}\" names nothing that a clip can move", name));
    return property;
}

Vec4 Property::ReadKey(const Value& value) const {
    // A true key fills all four numbers with 1 and a false one with 0; `Set` tests only `x`
    // against 0.
    if (kind == Kind::Active || kind == Kind::Switch) return Vec4(value.Bool());
    if (kind == Kind::Tint) {
        Color color;
        LoadValue(color, value);
        return {color.r, color.g, color.b, color.a};
    }
    Vec4 numbers{};
    // A lone number fills all four places, so a scale key of 2 scales both x and y by 2. A
    // position is loaded as a vector whatever its form, and so is never spread like that.
    if (value.IsList() || kind == Kind::Position) {
        LoadValue(numbers, value);
    } else {
        numbers = Vec4(value.Float());
    }
    return numbers;
}

// Keeps a pointer to `property`, which must outlive this object. Of several components of the
// type, the first is bound.
BoundProperty::BoundProperty(const Property& property, const Node& root)
    : property(&property), node(root.Find(property.path)) {
    // For a property of the node itself `component` stays empty, and `IsThere` asks after the node
    // instead.
    if (!node || !property.componentType) return;
    for (const auto& candidate : node->Components())
        if (!component && &candidate->Type() == property.componentType) component = candidate.get();
}

BoundProperty::State BoundProperty::Get() const {
    if (!IsThere()) return {};
    // A single part fills the whole `Vec4`: an x of 3 is held as (3, 3, 3, 3), of which `Set`
    // reads only the first.
    const auto numbers = [](auto... parts) { return State{Vec4(parts...), {}}; };
    switch (property->kind) {
        case Kind::Position: return numbers(node->LayoutPosition(), 0);
        case Kind::X: return numbers(node->LayoutPosition().x);
        case Kind::Y: return numbers(node->LayoutPosition().y);
        case Kind::Rotation: return numbers(node->LocalEulerAngles().z);
        case Kind::Scale: return numbers(node->LocalScale(), 0);
        case Kind::ScaleX: return numbers(node->LocalScale().x);
        case Kind::ScaleY: return numbers(node->LocalScale().y);
        case Kind::Active: return numbers(static_cast<float>(node->ActiveSelf()));
        case Kind::Number: return numbers(FieldAs<float>());
        case Kind::Whole: return numbers(static_cast<float>(FieldAs<int>()));
        case Kind::Switch: return numbers(static_cast<float>(FieldAs<bool>()));
        case Kind::Vector2: return numbers(FieldAs<Vec2>(), 0, 0);
        case Kind::Vector3: return numbers(FieldAs<Vec3>(), 0);
        case Kind::Tint: return numbers(FieldAs<Color>().r, FieldAs<Color>().g, FieldAs<Color>().b, FieldAs<Color>().a);
        case Kind::Opacity: return numbers(FieldAs<Color>().a);
        case Kind::Picture: return {{}, FieldAs<Sprite>()};
        case Kind::Material: return numbers(MaterialOf(*component).GetVector(property->uniform));
    }
    return {};
}

void BoundProperty::Set(const State& state) const {
    if (!IsThere()) return;
    const Vec4 v = state.numbers;
    Node& target = *node;
    // The node's own place is read only by what moves the node, since most tracks move a component's field.
    const auto position = [&target] { return target.LayoutPosition(); };
    const auto scale = [&target] { return target.LocalScale(); };
    switch (property->kind) {
        // Clips move a node in two dimensions, so its z is read back and kept, here and for the
        // scale.
        case Kind::Position: return target.SetLayoutPosition({v.x, v.y, position().z});
        case Kind::X: return target.SetLayoutPosition({v.x, position().y, position().z});
        case Kind::Y: return target.SetLayoutPosition({position().x, v.x, position().z});
        // Only the turn about z is replaced; the angles about x and y are written back as they
        // were.
        case Kind::Rotation: return target.SetLocalEulerAngles({Vec2(target.LocalEulerAngles()), v.x});
        case Kind::Scale: return target.SetLocalScale({v.x, v.y, scale().z});
        case Kind::ScaleX: return target.SetLocalScale({v.x, scale().y, scale().z});
        case Kind::ScaleY: return target.SetLocalScale({scale().x, v.x, scale().z});
        case Kind::Active: return target.SetActive(v.x != 0);
        case Kind::Number: return Write(v.x);
        // Rounds to the nearest whole number, so a value of 2.6 between keys gives 3, where a
        // plain cast would give 2.
        case Kind::Whole: return Write(static_cast<int>(std::lround(v.x)));
        case Kind::Switch: return Write(v.x != 0);
        case Kind::Vector2: return Write(Vec2(v));
        case Kind::Vector3: return Write(Vec3(v));
        case Kind::Tint: return Write(Color{v.r, v.g, v.b, v.a});
        // The colour is read afresh at each write, so that another track may move its red, green
        // and blue meanwhile.
        case Kind::Opacity: {
            Color color = FieldAs<Color>();
            color.a = v.x;
            return Write(color);
        }
        case Kind::Picture: return Write(state.sprite);
        case Kind::Material: return MaterialOf(*component).SetVector(property->uniform, v);
    }
}

}  // namespace engine
