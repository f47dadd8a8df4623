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

/// One look of a row: what each of its image and text elements becomes. Both sets are filled in the row's template,
/// the elements named by their paths.
struct ReplaceImageAndTextData {
    engine::OrderedMap<engine::Ref<engine::Image>, ReplaceImage> ImageDic;
    engine::OrderedMap<engine::Ref<engine::Text>, ReplaceTextDate> TextDic;
    void Fields(auto& field) {
        field("ImageDic", ImageDic);
        field("TextDic", TextDic);
    }
};

}  // namespace app
