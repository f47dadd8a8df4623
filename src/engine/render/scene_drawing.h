#pragma once

#include "engine/render/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

/// Fills `list` with what every enabled camera sees, and then with the overlay canvases, as the list's next frame:
/// what is painted as it was in the frame before is noted as kept, and stays where it lay where it can. While the
/// list is drawn frame after frame and nothing else draws into it, a frame in which the scene kept its shape is
/// painted again only under the nodes that changed, and where a renderer or graphic cannot tell its changes, over
/// the vertices of the frame before.
void DrawFrame(DrawList& list);

/// Whether drawing keeps what it works out from the scene from one frame to the next, and graphics their meshes (the
/// default): the walk over the scene while no node is switched on or off and no component enabled, added or removed.
/// Without, everything is worked out anew in every frame, which is what the kept work must give.
void KeepBetweenFrames(bool keep);

/// Whether each frame painted again only where the scene changed is drawn whole as well into a list of its own, and
/// compared bit for bit: a difference is logged as an error, with the node of the first thing that differs, and the
/// frame drawn whole is used. On where `ZODOZ_CHECK_KEPT_DRAWING` is 1. Returns whether it was on.
bool CheckKeptDrawing(bool check);

/// What drawing the last frame did.
struct FrameWork {
    /// Whether everything was worked out again, and why.
    bool whole = true;
    const char* why = "";
    /// Otherwise, how many renderers and graphics were painted again.
    size_t repainted = 0;
};
FrameWork LastFrameWork();

/// Adds whatever is on those layers to `list`.
void DrawLayers(DrawList& list, const Affine& worldToView, LayerMask layers);

}  // namespace engine
