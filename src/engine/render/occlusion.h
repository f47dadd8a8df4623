#pragma once

#include <limits>
#include <vector>

#include "engine/render/damage.h"

namespace engine {

/// A picture that is opaque wherever it is sampled: one colour, shown by the white spot.
inline constexpr Vec4 kOpaqueEverywhere{-std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::infinity()};

/// The pixels that the six corners of the record before `end`, the two triangles of a quad of one picture shown as it
/// is with the plain shader, cover wholly opaque within the viewport: those whose centres lie, by a margin, inside both
/// the quad and the part `opaque` of the picture (left, bottom, right and top, see `OpaqueOf`). Empty unless the quad is
/// upright with its picture upright on it, neither adds light nor is masked, and is tinted with a full alpha at every
/// corner; a sprite's must sample within its picture.
PixelRect OpaqueOfQuad(const FrameRecord& record, size_t end, const Vec4& opaque);

/// The rectangles of the changes, less where they lie beneath opaque quads that the newer frame draws after them and
/// that did not change: both frames show those quads there, so no pixel of a change is seen there. A change wholly
/// beneath them has no rectangle, and one that reaches out from beneath them keeps the least rectangle about what
/// shows. Every change stays in the list all the same, for where the layers beneath it are unsettled.
std::vector<PixelRect> UnhiddenRects(const FrameRecord& after, const std::vector<Change>& changes);

}  // namespace engine
