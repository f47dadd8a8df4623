#pragma once

#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app {

/// The picture that an image element takes in one look.
struct ReplaceImage {
    engine::Sprite sprite;
    void Fields(auto& field) { field("sprite", sprite); }
};

/// The colours that a text element takes in one look.
struct ReplaceTextDate {
    engine::Color textColor;
    engine::Color outlineExColor;
    engine::Color shadowColor;
    void Fields(auto& field) {
        field("_TextColor", textColor);
        field("_OutlineExColor", outlineExColor);
        field("_ShadowColor", shadowColor);
    }
};

/// An element of a row and what it becomes in one look.
template <class Element, class Look>
struct ElementLook {
    engine::Ref<Element> key;
    Look value;
    void Fields(auto& field) {
        field("key", key);
        field("value", value);
    }
};

/// A dictionary from an element to its look, in the order that the template lists them. It is a list of entries
/// because the elements are references, which a copy of the row must point at its own elements.
template <class Element, class Look>
using ElementLooks = engine::List<ElementLook<Element, Look>>;

/// Nothing when the element has no look here.
template <class Element, class Look>
const Look* FindLook(const ElementLooks<Element, Look>& looks, const engine::Ref<Element>& element) {
    for (const auto& entry : looks)
        if (entry.key == element) return &entry.value;
    return nullptr;
}

/// One look of a row: what each of its image and text elements becomes. Both sets are filled in the row's template,
/// each element named by its path: `ImageDic: [{key: icon, value: {sprite: ...}}]`.
struct ReplaceImageAndTextData {
    ElementLooks<engine::Image, ReplaceImage> ImageDic;
    ElementLooks<engine::Text, ReplaceTextDate> TextDic;
    void Fields(auto& field) {
        field("ImageDic", ImageDic);
        field("TextDic", TextDic);
    }
};

}  // namespace app
