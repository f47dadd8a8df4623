#pragma once

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
ENGINE_ENUM_NAMES(ImageType, "Simple", "Sliced", "Tiled", "Filled");

/// Where a filled image starts. `Radial` goes clockwise from the top.
enum class FillOrigin { Left, Right, Bottom, Top, Radial };
ENGINE_ENUM_NAMES(FillOrigin, "Left", "Right", "Bottom", "Top", "Radial");

/// A picture over the node's rectangle. Without a sprite it is plain colour, or its material's "_MainTex".
class Image : public Graphic {
public:
    void Fields(auto& field) {
        Graphic::Fields(field);
        field("sprite", sprite);
        field("type", type);
        field("preserveAspect", preserveAspect);
        field("borderScale", borderScale);
        field("fillOrigin", fillOrigin);
        field("fillAmount", fillAmount);
    }

    Sprite sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  ///< When simple or filled.
    float borderScale = 1;        ///< When sliced or tiled.
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;

private:
    void Populate(std::vector<Vertex>& triangles) const override;
    bool ListInputs(MeshInputs& inputs) const override;
    void AppendFilled(std::vector<Vertex>& triangles, Rect area) const;
    void AppendFan(std::vector<Vertex>& triangles, Rect area) const;
};

}  // namespace engine
