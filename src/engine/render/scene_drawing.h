#pragma once

#include "engine/render/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

/// Fills `list` with what every enabled camera sees, and then with the overlay canvases, as the list's next frame:
/// what is painted as it was in the frame before is noted as kept, and stays where it lay where it can.
void DrawFrame(DrawList& list);

/// Whether drawing keeps what it works out from the scene from one frame to the next, and graphics their meshes (the
/// default): the walk over the scene while no node is switched on or off and no component enabled, added or removed.
/// Without, everything is worked out anew in every frame, which is what the kept work must give.
void KeepBetweenFrames(bool keep);

/// Adds whatever is on those layers to `list`.
void DrawLayers(DrawList& list, const Affine& worldToView, LayerMask layers);

}  // namespace engine
