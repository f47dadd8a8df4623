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
    using ChangesNoted = Image;

    void Fields(auto& field) {
        Graphic::Fields(field);
        field("sprite", sprite);
        field("type", type);
        field("preserveAspect", preserveAspect);
        field("borderScale", borderScale);
        field("fillOrigin", fillOrigin);
        field("fillAmount", fillAmount);
    }

    Watched<Sprite> sprite;
    Watched<ImageType> type = ImageType::Simple;
    Watched<bool> preserveAspect = false;  ///< When simple or filled.
    Watched<float> borderScale = 1;        ///< When sliced or tiled.
    Watched<FillOrigin> fillOrigin = FillOrigin::Left;
    Watched<float> fillAmount = 1;

private:
    void Populate(std::vector<Vertex>& triangles) const override;
    bool ListInputs(MeshInputs& inputs) const override;
    void AppendFilled(std::vector<Vertex>& triangles, Rect area) const;
    void AppendFan(std::vector<Vertex>& triangles, Rect area) const;
};

}  // namespace engine
