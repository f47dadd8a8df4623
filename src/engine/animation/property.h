#pragma once

#include <string>
#include <string_view>

#include "engine/assets/sprite.h"
#include "engine/scene/node.h"

namespace engine {

/// Something that a clip can move, as a track names it: "glow.alpha", "scale", "bar.Image.fillAmount".
struct Property {
    enum class Kind {
        // Of the node
        Position,
        X,
        Y,
        Rotation,
        Scale,
        ScaleX,
        ScaleY,
        Active,
        // A field of one of its components
        Number,
        Whole,
        Switch,
        Vector2,
        Vector3,
        Tint,
        Opacity,
        Picture,
        // Of its renderer's own material
        Material,
    };

    /// Looks the name up below `root`. Throws `ContentError`, blaming `where`.
    static Property Parse(std::string_view name, const Node& root, const Value& where);

    /// Whether it jumps from key to key.
    bool IsDiscrete() const { return kind == Kind::Active || kind == Kind::Switch || kind == Kind::Picture; }
    Vec4 ReadKey(const Value& value) const;

    friend bool operator==(const Property&, const Property&) = default;

    std::string path;
    Kind kind = Kind::Position;
    const ComponentType* componentType = nullptr;
    const Field* field = nullptr;
    std::string uniform;
};

/// A property found in one tree. It does nothing once its node has gone.
class BoundProperty {
public:
    struct State {
        Vec4 numbers{};
        Sprite sprite;
    };

    BoundProperty(const Property& property, const Node& root);

    const Property& Source() const { return *property; }
    State Get() const;
    void Set(const State& state) const;

private:
    template <class T>
    const T& FieldAs() const {
        return ReadField<T>(*property->field, component.Get());
    }
    template <class T>
    void Write(const T& value) const {
        WriteField(*property->field, component.Get(), value);
    }
    bool IsThere() const { return property->componentType ? static_cast<bool>(component) : static_cast<bool>(node); }

    const Property* property;
    Ref<Node> node;
    Ref<Component> component;
};

}  // namespace engine
