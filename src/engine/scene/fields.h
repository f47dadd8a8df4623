#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/assets/value.h"
#include "engine/base/containers.h"
#include "engine/base/math.h"
#include "engine/scene/changes.h"
#include "engine/scene/ref.h"

// A component or record lists its fields once, in `void Fields(auto& field)`. That list loads it from a template,
// copies it when a tree is cloned, and lets clips animate it. A field is a member of the object, or of a struct inside
// it, of one of these types:
//
//   bool, int, float, std::string, Vec2, Vec3, Vec4, Color
//   an enum: by number, or by name when `std::span<const std::string_view> EnumNames(E)` exists beside it
//   Ref<Node>, Ref<SomeComponent>: a path from the component's node
//   List, Array, OrderedMap, std::optional or std::shared_ptr of a field type (what is shared stays shared by copies)
//   a record with `Fields` of its own
//   a type with `void Read(const Value&, const Loader&)`
//   Watched of any of these, which templates, copies and clips treat as the value, writing it through the `Watched`

namespace engine {

class Node;
class Component;

/// Resolves the references in the fields of one component while its template is built.
class Loader {
public:
    explicit Loader(Node* node = nullptr) : node(node) {}

    /// "." is the component's node, "a/b" and "../c" are relative to it, "/a" starts at the template's root, and
    /// "@name" is another template.
    Node& FindNode(const Value& path) const;
    /// The component's node. Blames `where` when the value is not being read for a component.
    Node& OwnNode(const Value& where) const;
    Component& FindComponent(const Value& path, bool (*isWanted)(Component&)) const;

private:
    Node* node;
};

/// Pairs the objects of a tree with those of its clone.
class Remap {
public:
    void Add(Object* from, Object* to) { pairs.emplace_back(from, to); }
    /// An object outside the tree stands for itself.
    Object* operator()(Object* from) const;

private:
    std::vector<std::pair<Object*, Object*>> pairs;
};

struct Field {
    void* In(void* record) const { return static_cast<char*>(record) + offset; }

    std::string_view name;
    std::ptrdiff_t offset;
    const std::type_info* type;
    void (*load)(void* field, const Value& value, const Loader& loader);
    void (*copy)(void* to, const void* from, const Remap& remap);
    /// A `Watched` of `type`, which is then written through it, so that the change is noted.
    bool watched = false;
};

using FieldTable = std::vector<Field>;

void LoadFields(const FieldTable& fields, void* record, const Value& value, const Loader& loader);

/// A field of type `T` (its `type`) in `record`. A `Watched` one reads as its value, which is its only member.
template <class T>
const T& ReadField(const Field& field, const void* record) {
    return *static_cast<const T*>(field.In(const_cast<void*>(record)));
}
/// Writes a field of type `T`, through its `Watched` when it is one, so that the change is noted.
template <class T>
void WriteField(const Field& field, void* record, const T& value) {
    if (field.watched) {
        *static_cast<Watched<T>*>(field.In(record)) = value;
    } else {
        *static_cast<T*>(field.In(record)) = value;
    }
}
void CopyFields(const FieldTable& fields, void* to, const void* from, const Remap& remap);

/// Reads a value of any field type. Throws `ContentError`.
template <class T>
void LoadValue(T& out, const Value& value, const Loader& loader = Loader());

namespace detail {

void LoadPlain(bool& out, const Value& value);
void LoadPlain(int& out, const Value& value);
void LoadPlain(float& out, const Value& value);
void LoadPlain(std::string& out, const Value& value);
void LoadPlain(Vec2& out, const Value& value);
void LoadPlain(Vec3& out, const Value& value);
void LoadPlain(Vec4& out, const Value& value);
void LoadPlain(Color& out, const Value& value);
int LoadEnum(const Value& value, std::span<const std::string_view> names);
Value KeyOf(const Value& entry);

template <class T, template <class...> class Template>
inline constexpr bool kIs = false;
template <template <class...> class Template, class... Args>
inline constexpr bool kIs<Template<Args...>, Template> = true;

template <class T>
inline constexpr bool kIsArray = false;
template <class T, std::size_t N>
inline constexpr bool kIsArray<Array<T, N>> = true;

template <class T>
void CopyValue(T& to, const T& from, const Remap& remap);

/// What a field holds, under its `Watched`.
template <class T>
struct Unwatched {
    using Type = T;
};
template <class T>
struct Unwatched<Watched<T>> {
    using Type = T;
};

struct FieldLister {
    template <class T>
    void operator()(std::string_view name, T& field) {
        using Plain = typename Unwatched<T>::Type;
        table.push_back({name, reinterpret_cast<char*>(&field) - static_cast<char*>(record), &typeid(Plain),
                         [](void* out, const Value& value, const Loader& loader) {
                             LoadValue(*static_cast<T*>(out), value, loader);
                         },
                         [](void* to, const void* from, const Remap& remap) {
                             CopyValue(*static_cast<T*>(to), *static_cast<const T*>(from), remap);
                         },
                         kIs<T, Watched>});
    }

    void* record;
    FieldTable table;
};

template <class T>
concept Record = requires(T& record, FieldLister& lister) {
    record.Fields(lister);
};

/// Offsets count from `base`, the address by which callers know the record.
template <class T>
FieldTable ListFields(T& record, void* base) {
    FieldLister lister{base, {}};
    if constexpr (Record<T>) record.Fields(lister);
    return std::move(lister.table);
}

template <class T>
const FieldTable& FieldsOf(T& sample) {
    static const FieldTable table = ListFields(sample, &sample);
    return table;
}

template <class T>
void LoadRef(Ref<T>& out, const Value& value, const Loader& loader) {
    if (value.IsNull()) {
        out = nullptr;
    } else if constexpr (std::is_same_v<T, Node>) {
        out = &loader.FindNode(value);
    } else {
        const auto isWanted = [](Component& component) { return dynamic_cast<T*>(&component) != nullptr; };
        out = static_cast<T*>(&loader.FindComponent(value, isWanted));
    }
}

template <class T>
void CopyValue(T& to, const T& from, const Remap& remap) {
    if constexpr (kIs<T, Watched>) {
        typename T::Value copied = to;
        CopyValue(copied, from.Get(), remap);
        to = copied;
    } else if constexpr (kIs<T, Ref>) {
        to = static_cast<decltype(from.Get())>(remap(from.Get()));
    } else if constexpr (kIs<T, List> || kIsArray<T>) {
        to = from;
        if constexpr (std::is_class_v<std::remove_cvref_t<decltype(from[0])>>)
            for (int i = 0; i < from.Count(); ++i) CopyValue(to[i], from[i], remap);
    } else if constexpr (kIs<T, OrderedMap>) {
        to.clear();
        for (const auto& [key, item] : from) CopyValue(to[key], item, remap);
    } else if constexpr (kIs<T, std::optional>) {
        to = from;
        if (from) CopyValue(*to, *from, remap);
    } else if constexpr (Record<T>) {
        CopyFields(FieldsOf(to), &to, &from, remap);
    } else {
        to = from;
    }
}

}  // namespace detail

template <class T>
void LoadValue(T& out, const Value& value, const Loader& loader) {
    using namespace detail;
    if constexpr (kIs<T, Watched>) {
        // Loaded over what it holds, as a plain field would be.
        typename T::Value loaded = out;
        LoadValue(loaded, value, loader);
        out = loaded;
    } else if constexpr (requires { out.Read(value, loader); }) {
        out.Read(value, loader);
    } else if constexpr (requires { EnumNames(out); }) {
        out = static_cast<T>(LoadEnum(value, EnumNames(out)));
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(value.Int());
    } else if constexpr (kIs<T, Ref>) {
        LoadRef(out, value, loader);
    } else if constexpr (kIs<T, List>) {
        out.clear();
        for (const Value& item : value.Items()) {
            typename T::value_type loaded{};
            LoadValue(loaded, item, loader);
            out.push_back(std::move(loaded));
        }
    } else if constexpr (kIsArray<T>) {
        if (value.Items().size() != out.size()) value.Fail("expected " + std::to_string(out.size()) + " items");
        for (int i = 0; i < out.Count(); ++i) LoadValue(out[i], value.Items()[i], loader);
    } else if constexpr (kIs<T, OrderedMap>) {
        out.clear();
        for (const Value& entry : value.Entries()) {
            typename T::Entry::first_type key{};
            LoadValue(key, KeyOf(entry), loader);
            LoadValue(out[key], entry, loader);
        }
    } else if constexpr (kIs<T, std::optional>) {
        out.reset();
        if (!value.IsNull()) LoadValue(out.emplace(), value, loader);
    } else if constexpr (kIs<T, std::shared_ptr>) {
        auto loaded = value.IsNull() ? nullptr : std::make_shared<std::remove_const_t<typename T::element_type>>();
        if (loaded) LoadValue(*loaded, value, loader);
        out = std::move(loaded);
    } else if constexpr (Record<T>) {
        LoadFields(FieldsOf(out), &out, value, loader);
    } else {
        LoadPlain(out, value);
    }
}

}  // namespace engine

/// Lets templates name the enumerators of `Enum`, given in order of value from 0. Write it in the enum's namespace.
#define ENGINE_ENUM_NAMES(Enum, ...)                               \
    inline std::span<const std::string_view> EnumNames(Enum) {     \
        static constexpr std::string_view names[] = {__VA_ARGS__}; \
        return names;                                              \
    }                                                              \
    static_assert(std::is_enum_v<Enum>)
