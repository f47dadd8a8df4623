/*
 * Loads template values into the fields of C++ objects and copies those fields when a tree is
 * cloned. `LoadFields` matches each entry to a row of the field table, whose function leads
 * through `LoadValue` back to the plain and enum readers here. `Loader` turns paths into nodes and
 * components, and `Remap` turns references into the old tree into references into the new one. Bad
 * input is blamed on the value it came from.
 */
#include "engine/scene/fields.h"

#include "engine/assets/palette.h"
#include "engine/assets/templates.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

/// Reads from `least` to `N` numbers into a vector; those left out are zero.
template <int N>
void LoadNumbers(glm::vec<N, float>& out, const Value& value, std::size_t least) {
    const std::vector<Value>& items = value.Items();
    if (items.size() < least || items.size() > N) value.Fail(fmt::format("expected {} numbers", N));
    out = {};
    for (std::size_t i = 0; i < items.size(); ++i) out[static_cast<int>(i)] = items[i].Float();
}

}  // namespace

Node& Loader::FindNode(const Value& path) const {
    std::string_view text = path.Text();
    // Handled before the node is looked at, so a template can be named even where there is no
    // component.
    if (text.starts_with('@')) {
        if (!Templates::Exists(text.substr(1))) path.Fail(fmt::format("there is no template \"{}\"", text.substr(1)));
        return *Templates::Require(text.substr(1));
    }
    Ref<Node> start = node;
    // While a template is being built, the topmost parent is its root.
    if (start && text.starts_with('/')) {
        while (start->Parent()) start = start->Parent();
        text.remove_prefix(1);
    }
    // Without a node each path that gets this far fails with the same message as a missing one.
    const Ref<Node> found = start ? start->Find(text) : nullptr;
    if (!found) path.Fail("there is no node at \"" + path.Text() + "\"");
    return *found;
}

Node& Loader::OwnNode(const Value& where) const {
    if (!node) where.Fail("this can only be a field of a component");
    return *node;
}

Component& Loader::FindComponent(const Value& path, bool (*isWanted)(Component&)) const {
    for (const auto& component : FindNode(path).Components())
        if (isWanted(*component)) return *component;
    path.Fail("the node at \"" + path.Text() + "\" lacks the component that this field needs");
}

Object* Remap::operator()(Object* from) const {
    if (!from) return nullptr;
    // A linear search, made for each reference that is copied.
    const auto pair = std::ranges::find(pairs, from, &std::pair<Object*, Object*>::first);
    return pair == pairs.end() ? from : pair->second;
}

void LoadFields(const FieldTable& fields, void* record, const Value& value, const Loader& loader) {
    // Fields that the template does not mention keep the value they had.
    for (const Value& entry : value.Entries()) {
        const auto field = std::ranges::find(fields, std::string_view(entry.key), &Field::name);
        if (field == fields.end()) entry.Fail("unknown field \"" + entry.key + "\"");
        // `record` must be the address that the table's offsets count from, which for a component
        // is its `Component` base.
        field->load(field->In(record), entry, loader);
    }
}

void CopyFields(const FieldTable& fields, void* to, const void* from, const Remap& remap) {
    // The pairs must all be in `remap` by now, since a reference to an object not yet added would
    // keep pointing into the original tree. The cast is only for `In`; the source is read as
    // const.
    for (const Field& field : fields) field.copy(field.In(to), field.In(const_cast<void*>(from)), remap);
}

namespace detail {

void LoadPlain(bool& out, const Value& value) {
    out = value.Bool();
}

void LoadPlain(int& out, const Value& value) {
    out = value.Int();
}

void LoadPlain(float& out, const Value& value) {
    out = value.Float();
}

void LoadPlain(std::string& out, const Value& value) {
    out = value.IsNull() ? "" : value.Text();
}

void LoadPlain(Vec2& out, const Value& value) {
    LoadNumbers(out, value, 2);
}

void LoadPlain(Vec3& out, const Value& value) {
    // Two numbers are enough, so [1, 2] gives (1, 2, 0).
    LoadNumbers(out, value, 2);
}

void LoadPlain(Vec4& out, const Value& value) {
    LoadNumbers(out, value, 2);
}

void LoadPlain(Color& out, const Value& value) {
    if (value.IsList()) {
        Vec4 parts{};
        LoadNumbers(parts, value, 3);
        // A missing fourth number is left at zero, which would be transparent, so alpha is set to
        // 1 instead: [1, 0, 0] gives (1, 0, 0, 1).
        out = {parts.r, parts.g, parts.b, value.Items().size() == 4 ? parts.a : 1};
    } else if (const std::optional<Color> color = ParseColor(value.Text())) {
        out = *color;
    } else {
        value.Fail("\"" + value.Text() + "\" is not a colour");
    }
}

int LoadEnum(const Value& value, std::span<const std::string_view> names) {
    const std::string& text = value.Text();
    const auto found = std::ranges::find(names, std::string_view(text));
    // The position in the list is the enum's value: with the names "Left" and "Right", "Right"
    // gives 1.
    if (found != names.end()) return static_cast<int>(found - names.begin());
    // Text made only of digits and minus signs goes on to be read as a number; other text is a
    // misspelt name.
    if (text.find_first_not_of("-0123456789") != text.npos) value.Fail("unknown name \"" + text + "\"");
    return value.Int();
}

Value KeyOf(const Value& entry) {
    // The key becomes a scalar of its own, so map keys are read like values, and it keeps the
    // entry's file and line for error messages.
    return {Value::Kind::Scalar, {}, entry.key, {}, entry.file, entry.line};
}

}  // namespace detail
}  // namespace engine
