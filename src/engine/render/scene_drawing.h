#pragma once

#include "engine/render/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

/// Fills `list` with what every enabled camera sees, and then with the overlay canvases.
void DrawFrame(DrawList& list);

/// Adds whatever is on those layers to `list`.
void DrawLayers(DrawList& list, const Affine& worldToView, LayerMask layers);

}  // namespace engine
