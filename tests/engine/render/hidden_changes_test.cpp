#include <functional>
#include <type_traits>

#include <cairo.h>
#include <gmock/gmock.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/render/cpu/device.h"
#include "engine/render/display.h"
#include "engine/render/gl/device.h"
#include "engine/render/material.h"
#include "engine/render/occlusion.h"
#include "engine/render/picture_scale.h"
#include "support/world_test.h"

namespace engine {
namespace {

/// A picture of rectangles of one colour on a clear square, each given by its left, top, width and height as shares
/// of the square, from its top left, with an alpha.
class Patches final : public Picture {
public:
    struct Patch {
        double left, top, width, height, alpha;
    };

    explicit Patches(std::vector<Patch> patches) : patches(std::move(patches)) { size = {60, 60}; }

protected:
    void Paint(cairo_t* cairo) const override {
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
        for (const Patch& patch : patches) {
            cairo_set_source_rgba(cairo, 0.2, 0.6, 0.3, patch.alpha);
            cairo_rectangle(cairo, patch.left * size.x, patch.top * size.y, patch.width * size.x, patch.height * size.y);
            cairo_fill(cairo);
        }
    }

private:
    std::vector<Patch> patches;
};

const Patches kCard{{{0, 0, 1, 1, 1}}};
/// Opaque within a rim a sixth of its side wide, which is half clear.
const Patches kFramed{{{0, 0, 1, 1, 0.5}, {1. / 6, 1. / 6, 4. / 6, 4. / 6, 1}}};
/// Opaque in its upper half, clear below.
const Patches kUpperHalf{{{0, 0, 1, 0.5, 1}}};

TEST(OpaquePictures, ThePartSampledOpaqueIsTheLargestOpaqueRectangleLessHalfAPixelWithinTheEdges) {
    const auto bitmap = [](int width, int height, std::vector<glm::ivec4> opaque) {
        Bitmap result{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
        for (const glm::ivec4& box : opaque) {
            for (int y = box.y; y < box.w; y++) {
                for (int x = box.x; x < box.z; x++) result.bytes[(static_cast<size_t>(y) * width + x) * 4 + 3] = 255;
            }
        }
        return result;
    };
    // An L of two arms, the lower one longer, with a stray opaque pixel; within it one pixel is nearly opaque.
    Bitmap shape = bitmap(10, 8, {{1, 1, 9, 4}, {1, 4, 4, 7}, {9, 7, 10, 8}});
    EXPECT_EQ(OpaqueOf(shape), Vec4(1.5f / 10, 1.5f / 8, 8.5f / 10, 3.5f / 8));
    shape.bytes[(2 * 10 + 6) * 4 + 3] = 254;
    EXPECT_EQ(OpaqueOf(shape), Vec4(1.5f / 10, 1.5f / 8, 3.5f / 10, 6.5f / 8));
    // Beyond an edge a sample finds the edge's pixels again.
    EXPECT_EQ(OpaqueOf(bitmap(4, 4, {{0, 0, 4, 4}})), Vec4(0, 0, 1, 1));
    EXPECT_EQ(OpaqueOf(bitmap(10, 8, {{0, 0, 10, 3}, {9, 7, 10, 8}})), Vec4(0, 0, 1, 2.5f / 8));
    const Vec4 none = OpaqueOf(bitmap(4, 4, {}));
    EXPECT_TRUE(none.x > none.z || none.y > none.w);
}

/// A device of either renderer that keeps its frames as a window's does, beside one that draws every frame whole.
class Pair {
public:
    /// A GL pair needs a context current.
    Pair(RendererKind renderer, glm::ivec2 size) : size(size) {
        if (renderer == RendererKind::Gl) {
            gl.emplace(size);
        } else {
            cpu.emplace(size);
        }
    }

    /// Draws the list in part over the last frame and whole: what drawing it in part did, and whether the two look
    /// alike.
    std::pair<Drawn, bool> Draw(const DrawList& list) {
        if (gl) {
            const Drawn drawn = gl->device.DrawFrame(list, gl->kept.framebuffer, {{0, 0}, size}, 0, &history);
            gl->device.DrawFrame(list, gl->drawn.framebuffer, {{0, 0}, size}, 0);
            return {drawn, gl->kept.Read().bytes == gl->drawn.Read().bytes};
        }
        const Drawn drawn = cpu->keeping.DrawFrame(list, cpu->kept, {{0, 0}, size}, 0, &history);
        cpu->whole.DrawFrame(list, cpu->drawn, {{0, 0}, size}, 0);
        return {drawn, cpu->kept.ToBitmap().bytes == cpu->drawn.ToBitmap().bytes};
    }

private:
    struct Gl {
        explicit Gl(glm::ivec2 size) : kept(size), drawn(size) {}
        /// One device, as two would each take the context's bindings for their own.
        gl::Device device;
        gl::Target kept, drawn;
    };
    struct Cpu {
        explicit Cpu(glm::ivec2 size) : kept(size), drawn(size) {}
        cpu::Device keeping, whole;
        cpu::Image kept, drawn;
    };

    glm::ivec2 size;
#ifdef __SANITIZE_ADDRESS__
    // Mesa is unloaded without freeing what it sets up for drawing, which is not a leak of ours.
    const __lsan::ScopedDisabler driverCall;
#endif
    std::optional<Gl> gl;
    std::optional<Cpu> cpu;
    FrameHistory history;
};

class HiddenChanges : public WorldTest, public testing::WithParamInterface<RendererKind> {
protected:
    /// Holds the context that GL draws with.
    const std::unique_ptr<Display> display = Display::OpenOffScreen(GetParam());
};

/// The size that the cases draw at.
constexpr glm::ivec2 kFrameSize{120, 160};

/// A frame's draw list over a dark background, a quad to a command.
struct Frame {
    Frame() { list.background = {0.1f, 0.1f, 0.1f, 1}; }

    /// A quad from `low` to `high`, in shares of the frame, of a picture or, without one, of its colour alone.
    void Add(const Picture* picture, Vec2 low, Vec2 high, Color color,
             std::shared_ptr<const Material> material = nullptr, DrawList::Clip clip = DrawList::kWholeTarget) {
        const size_t first = list.vertices.size();
        AppendQuad(list.vertices, picture ? Sprite(picture) : Sprite{}, low, high, color);
        list.commands.push_back({std::move(material), clip, first, list.vertices.size() - first});
    }

    DrawList list;
};

/// Draws `frames` frames of each case with a pair of the renderer's devices, each made by `make` from the case and
/// its number: every frame drawn in part must look as one drawn whole, and `check` is given what drawing it in part
/// did.
template <class Case>
void PlayEachCase(RendererKind renderer, const std::vector<Case>& cases, int frames,
                  const std::type_identity_t<std::function<void(const Case&, int, Frame&)>>& make,
                  const std::type_identity_t<std::function<void(const Case&, int, const Drawn&)>>& check) {
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Pair pair(renderer, kFrameSize);
        for (int at = 0; at < frames; at++) {
            Frame frame;
            make(test, at, frame);
            const auto [drawn, alike] = pair.Draw(frame.list);
            ASSERT_TRUE(alike) << "frame " << at << " drawn in part differs from one drawn whole";
            check(test, at, drawn);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, HiddenChanges, testing::Values(RendererKind::Gl, RendererKind::Cpu),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

/// Something that changes in every frame, coming and going and changing its colour, over a ground, with something
/// drawn over it: it damages no pixel where what lies over it is opaque there, did not change and is drawn after it,
/// only what reaches out from beneath, and every frame drawn in part looks as one drawn whole.
TEST_P(HiddenChanges, AChangeBeneathAnOpaquePictureDrawnAfterItDamagesNothing) {
    struct Over {
        const Picture* picture = nullptr;
        Vec2 low{0.2f, 0.2f}, high{0.8f, 0.8f};
        float alpha = 1;
        bool additive = false, masked = false;
        DrawList::Clip clip = DrawList::kWholeTarget;
    };
    struct Case {
        std::string_view name;
        std::vector<Over> over;
        bool hidden;
        /// What changes, and what else happens in the frame of that number.
        Vec2 low{0.4f, 0.4f}, high{0.6f, 0.6f};
        bool coverMoves = false, coverFirst = false, risesAbove = false;
        /// Where it reaches out from beneath, the highest row that may be redrawn, as a share of the frame's height.
        float shownBelow = 1;
    };
    const Over card{&kCard};
    const std::vector<Case> cases{
        {"an opaque picture", {card}, true},
        {"a plain colour", {{nullptr}}, true},
        {"two opaque pictures side by side", {{&kCard, {0.2f, 0.2f}, {0.5f, 0.8f}}, {&kCard, {0.5f, 0.2f}, {0.8f, 0.8f}}},
         true},
        {"the opaque middle of a framed picture", {{&kFramed, {0.1f, 0.1f}, {0.9f, 0.9f}}}, true},
        {"a framed picture's rim", {{&kFramed, {0.35f, 0.35f}, {0.95f, 0.95f}}}, false},
        {"the upper half of a picture opaque there", {{&kUpperHalf, {0.2f, -0.1f}, {0.8f, 0.7f}}}, true},
        {"the lower half of a picture clear there", {{&kUpperHalf, {0.2f, 0.3f}, {0.8f, 1.1f}}}, false},
        {"a picture that moves", {card}, false, {0.4f, 0.4f}, {0.6f, 0.6f}, true},
        {"a picture that adds light", {{&kCard, {0.2f, 0.2f}, {0.8f, 0.8f}, 1, true}}, false},
        {"a masked picture", {{&kCard, {0.2f, 0.2f}, {0.8f, 0.8f}, 1, false, true}}, false},
        {"a picture tinted nearly opaque", {{&kCard, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.9f}}, false},
        {"a picture clipped away from it", {{&kCard, {0.2f, 0.2f}, {0.8f, 0.8f}, 1, false, false, {0, 0, 1, 0.45f}}},
         false},
        {"an opaque picture drawn before it", {card}, false, {0.4f, 0.4f}, {0.6f, 0.6f}, false, true},
        {"an opaque picture that it rises above now and then", {card}, false, {0.4f, 0.4f}, {0.6f, 0.6f}, false, false,
         true},
        {"an opaque picture smaller than it", {card}, false, {0.15f, 0.15f}, {0.85f, 0.85f}},
        {"an opaque picture that it reaches out below",
         {card}, false, {0.4f, 0.1f}, {0.6f, 0.5f}, false, false, false, 0.2f},
    };
    const auto materialOf = [](const Over& over) -> std::shared_ptr<const Material> {
        if (!over.additive && !over.masked) return nullptr;
        auto material = std::make_shared<Material>();
        material->additive = over.additive;
        material->masked = over.masked;
        return material;
    };
    const auto make = [&](const Case& test, int at, Frame& frame) {
        const auto changing = [&] {
            if (at % 3 == 2) return;
            frame.Add(nullptr, test.low, test.high, {0.9f, 0.3f * static_cast<float>(at % 3), 0, 1});
        };
        frame.Add(nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f, 0.7f, 1});
        const bool above = test.risesAbove && at % 2 == 1;
        if (!test.coverFirst && !above) changing();
        for (const Over& over : test.over) {
            const Vec2 shift(test.coverMoves ? 0.01f * static_cast<float>(at % 2) : 0, 0);
            frame.Add(over.picture, over.low + shift, over.high + shift, {1, 1, 1, over.alpha}, materialOf(over),
                      over.clip);
        }
        if (test.coverFirst || above) changing();
    };
    PlayEachCase<Case>(GetParam(), cases, 7, make, [](const Case& test, int at, const Drawn& drawn) {
        if (at == 0) return;
        // Risen above it, it shows in this frame or showed in the last.
        const auto risen = [&](int frame) { return frame % 2 == 1 && frame % 3 != 2; };
        EXPECT_EQ(drawn.changed, test.risesAbove ? risen(at) || risen(at - 1) : !test.hidden) << "frame " << at;
        // In part, not whole.
        if (drawn.changed) {
            EXPECT_FALSE(drawn.rects.empty()) << "frame " << at;
        }
        for (const PixelRect& rect : drawn.rects) {
            EXPECT_LE(rect.high.y, static_cast<int>(test.shownBelow * static_cast<float>(kFrameSize.y)) + 1)
                << "frame " << at;
        }
    });
}

/// An opaque picture that grows and shrinks by a little in every frame, as things breathe at rest, over a ground and a
/// patch that glows beneath it, with a veil over both and a piece that moves over the picture: every frame drawn in
/// part looks as one drawn whole, the framed picture's rim and a second picture that overlaps the first included.
TEST_P(HiddenChanges, ABreathingOpaquePictureOverAChangeBeneathItLooksAsIfWholeInEveryFrame) {
    struct Case {
        std::string_view name;
        std::vector<const Picture*> breathing;
    };
    const std::vector<Case> cases{
        {"an opaque picture", {&kCard}},
        {"a framed picture", {&kFramed}},
        {"two opaque pictures that overlap", {&kCard, &kCard}},
    };
    const auto make = [](const Case& test, int at, Frame& frame) {
        frame.Add(nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f, 0.7f, 1});
        frame.Add(nullptr, {0.3f, 0.3f}, {0.7f, 0.6f}, {0.9f, 0.1f * static_cast<float>(at % 4), 0, 1});
        const float breath = 0.004f * static_cast<float>(at % 5);
        for (size_t k = 0; k < test.breathing.size(); k++) {
            const Vec2 shift(0.15f * static_cast<float>(k), 0.1f * static_cast<float>(k));
            frame.Add(test.breathing[k], Vec2(0.15f - breath) + shift, Vec2(0.7f + breath) + shift, {1, 1, 1, 1});
        }
        frame.Add(nullptr, {0, 0}, {1, 1}, {0, 0, 0.4f, 0.3f});
        const float step = 0.02f * static_cast<float>(at % 3);
        frame.Add(&kUpperHalf, {0.4f + step, 0.4f}, {0.55f + step, 0.55f}, {1, 1, 1, 1});
    };
    PlayEachCase<Case>(GetParam(), cases, 12, make, [](const Case&, int at, const Drawn& drawn) {
        if (at > 0) {
            EXPECT_TRUE(drawn.changed && !drawn.rects.empty()) << "frame " << at;
        }
    });
}

/// Each comparison notes where the newer frame's changed triangles reach, and the next comparison, where that frame is
/// the older one, reads it from there: pictures that breathe in place, one that comes and goes before them, a run that
/// moves and one whose colour changes now and then, over a ground. Every frame's damage is what comparing it afresh
/// with the frame before finds, without anything noted.
class NotedDamage : public WorldTest {};

TEST_F(NotedDamage, IsWhatComparingTheTwoFramesAfreshFinds) {
    const auto make = [](int at) {
        Frame frame;
        frame.Add(nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f, 0.7f, 1});
        if (at % 3 != 1) frame.Add(&kCard, {0.05f, 0.05f}, {0.25f, 0.2f}, {1, 1, 1, 1});
        for (int k = 0; k < 6; k++) {
            const float breath = 0.003f * static_cast<float>((at + k) % 4);
            const Vec2 low(0.1f + 0.13f * static_cast<float>(k), 0.3f);
            frame.Add(k % 2 ? &kFramed : &kUpperHalf, low - breath, low + 0.1f + breath, {1, 1, 1, 1});
        }
        for (int k = 0; k < 4; k++) {
            const Vec2 low(0.1f + 0.2f * static_cast<float>(k) + 0.01f * static_cast<float>(at % 2), 0.6f);
            frame.Add(&kCard, low, low + 0.15f, {1, 1, 1, 1});
        }
        frame.Add(nullptr, {0.3f, 0.8f}, {0.6f, 0.9f}, {0.9f, at % 5 == 0 ? 0.5f : 0.2f, 0, 1});
        return frame;
    };
    const PixelRect whole{{0, 0}, kFrameSize};
    cpu::Device keeping;
    cpu::Image kept(kFrameSize);
    FrameHistory history;
    for (int at = 0; at < 12; at++) {
        const Frame frame = make(at);
        const Drawn drawn = keeping.DrawFrame(frame.list, kept, whole, 0, &history);
        if (at == 0) continue;
        cpu::Device afresh;
        cpu::Image image(kFrameSize);
        FrameHistory alone;
        afresh.DrawFrame(make(at - 1).list, image, whole, 0, &alone);
        const Drawn expected = afresh.DrawFrame(frame.list, image, whole, 0, &alone);
        ASSERT_TRUE(expected.changed && !expected.rects.empty()) << "frame " << at;
        EXPECT_EQ(drawn.changed, expected.changed) << "frame " << at;
        EXPECT_EQ(drawn.rects, expected.rects) << "frame " << at;
    }
}

}  // namespace
}  // namespace engine
