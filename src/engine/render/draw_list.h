#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/vertex.h"

namespace engine {

class Material;

/// A frame, or the contents of a render texture, as plain data that does not depend on a resolution: triangles from
/// back to front, with positions from (0, 0) at the bottom left of the target to (1, 1).
///
/// A list that draws frame after frame keeps its vertices from one to the next: what a renderer paints exactly as it
/// did in the frame before can stay where it lies, and is noted in `kept`, so that what follows the painting need not
/// look at it again either.
struct DrawList {
    /// Left, bottom, right and top of the part of the target that may be drawn on.
    using Clip = Vec4;
    static constexpr Clip kWholeTarget{0, 0, 1, 1};

    /// Consecutive vertices with one material and clip.
    struct Command {
        std::shared_ptr<const Material> material;
        Clip clip = kWholeTarget;
        size_t first = 0;
        size_t count = 0;
    };

    /// Vertices of this frame that are known, without comparing them, to be the ones at `was` in the list's frame
    /// before, bit for bit.
    struct Kept {
        size_t first = 0;
        size_t count = 0;
        size_t was = 0;
    };

    /// Where a renderer's vertices went in the last frame that it painted, which the renderer keeps.
    struct Mark {
        std::uint64_t frame = 0;
        size_t first = 0;
        size_t count = 0;
    };

    /// Starts again from a plain colour, keeping the memory. Nothing painted before is known any more: what was
    /// painted before in this frame goes under a number of its own, which the next frame will not know.
    void Clear(Color color) {
        background = color;
        vertices.clear();
        commands.clear();
        kept.clear();
        last = 0;
        written = 0;
        wholeBefore = 0;
        if (frame != 0) frame = whole = NewFrameNumber();
    }

    /// Starts again from a plain colour, as `Clear` does, but keeps what is known of the frame before while nothing
    /// has been painted yet.
    void ClearTo(Color color) {
        if (Written() > 0 || !commands.empty()) return Clear(color);
        background = color;
    }

    /// Starts the next frame of a list that draws frame after frame: the vertices of the last one stay where they
    /// are until painted over.
    void StartFrame(Color color) {
        background = color;
        commands.clear();
        kept.clear();
        last = frame;
        // Frames carried over since the last one painted whole left what it placed where it lay.
        wholeBefore = whole != frame ? whole : 0;
        frame = whole = NewFrameNumber();
        written = 0;
    }

    /// Starts the next frame as the last one stands, with its vertices and the commands `carried`, as a frame that
    /// will be painted over in place only. Nothing is noted as kept yet; the vertices that stay go into `kept` as they
    /// are. `moved` tells that the vertices no longer lie where the last frame started whole placed them. `carried` is
    /// left empty, with the room of the commands before, for the next frame's.
    void CarryOver(Color color, std::vector<Command>& carried, bool moved) {
        background = color;
        commands.swap(carried);
        carried.clear();
        kept.clear();
        last = frame;
        frame = NewFrameNumber();
        if (moved) whole = 0;
        written = vertices.size();
    }

    /// Takes `other`'s frame as this one's, as a frame that follows none: nothing in it is known from before.
    void Replace(DrawList&& other) {
        Clear(other.background);
        vertices = std::move(other.vertices);
        commands = std::move(other.commands);
        written = vertices.size();
    }

    /// Ends a frame begun with `StartFrame`: what is left of the last one goes.
    void FinishFrame() { vertices.resize(written); }

    /// Lets go of what the frame's commands hold, its materials, and keeps the vertices for the next frame.
    void LetGo() {
        commands.clear();
        kept.clear();
    }

    /// The least rectangle that holds every vertex.
    Rect Bounds() const {
        Rect bounds{{1, 1}, {0, 0}};
        for (const Vertex& vertex : std::span(vertices).first(Written())) {
            bounds = {glm::min(bounds.min, Vec2(vertex.position)), glm::max(bounds.max, Vec2(vertex.position))};
        }
        return bounds;
    }

    /// How many vertices this frame has so far. Beyond them lie what is left of the frame before.
    size_t Written() const { return frame == 0 ? vertices.size() : written; }

    /// The number of this frame, and of the one before it when that one's vertices are still known; 0 for none.
    std::uint64_t Frame() const { return frame; }
    std::uint64_t LastFrame() const { return last; }

    Color background{0, 0, 0, 0};
    std::vector<Vertex> vertices;
    std::vector<Command> commands;
    /// In the order of the vertices.
    std::vector<Kept> kept;

private:
    friend class Painter;

    /// Numbers for frames, never handed out twice, so that a mark made in one list means nothing to another.
    static std::uint64_t NewFrameNumber() {
        static std::atomic<std::uint64_t> next = 0;
        return ++next;
    }

    /// 0 for a list that is not drawn frame after frame, which is only ever added to.
    std::uint64_t frame = 0;
    std::uint64_t last = 0;
    /// The last frame started whole while what it placed stays where it lay, and the one before it when every frame
    /// between them was carried over.
    std::uint64_t whole = 0;
    std::uint64_t wholeBefore = 0;
    size_t written = 0;
};

}  // namespace engine
