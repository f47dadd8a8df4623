#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "cold_caches.h"
#include "engine/render/cpu/filtered_span.h"
#include "engine/render/cpu/shaders.h"
#include "engine/render/cpu/upright_quad.h"

namespace {

using namespace engine;
using namespace engine::cpu;

/// The window of the size that the game is measured at, opaque, as the home screen's sky leaves it.
constexpr glm::ivec2 kTargetSize{540, 960};
constexpr Pixel kBackground = PackPixel(120, 170, 220, 255);

/// How a picture is drawn: as `Composite` chooses, by the renderer's own pass for upright pictures, by its loop for a
/// triangle of any shape (each half of the quad on its own), as the sprite shader draws a pair of triangles, by the
/// upright pass four pixels at a time, whatever the processor has, through pixman, or by the upright pass at most eight
/// pixels at a time where the processor has AVX-512.
enum class Path { Composite, Upright, Triangles, Sprite, UprightInFours, Pixman, UprightInEights };

/// The tints that the home screen's pictures carry: none, a fade, and a colour with a fade.
constexpr std::array<Vec4, 3> kTints{Vec4(1, 1, 1, 1), Vec4(0.7f, 0.7f, 0.7f, 0.7f), Vec4(0.9f, 0.6f, 0.3f, 0.9f)};

/// A round picture with a soft rim and clear corners, as most of a screen's pictures are, premultiplied: an ellipse
/// where it is not square.
TextureImage RoundPicture(glm::ivec2 size) {
    Bitmap bitmap{size.x, size.y, std::vector<std::uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
    const glm::dvec2 centre = glm::dvec2(size) / 2.0;
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            const double distance = glm::length((glm::dvec2(x, y) + 0.5 - centre) / centre);
            const double alpha = std::clamp((1.0 - distance) * 8.0, 0.0, 1.0);
            std::uint8_t* texel = &bitmap.bytes[(static_cast<size_t>(y) * size.x + x) * 4];
            texel[0] = static_cast<std::uint8_t>(std::lround(alpha * (60 + 190.0 * x / size.x)));
            texel[1] = static_cast<std::uint8_t>(std::lround(alpha * (200 - 120.0 * y / size.y)));
            texel[2] = static_cast<std::uint8_t>(std::lround(alpha * 90));
            texel[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    return {Image::Of(bitmap)};
}

/// The six corners of a picture `side` pixels across, turned by `degrees` about its centre at `centre`, on a viewport
/// of the target's size.
std::array<FrameVertex, 6> QuadAt(glm::dvec2 centre, double side, double degrees, Vec4 tint) {
    const double angle = degrees * 3.14159265358979 / 180;
    const glm::dvec2 across(std::cos(angle), std::sin(angle));
    const glm::dvec2 up(-across.y, across.x);
    const auto corner = [&](int x, int y) {
        const glm::dvec2 at = (centre + (across * (x - 0.5) + up * (y - 0.5)) * side) / glm::dvec2(kTargetSize);
        FrameVertex vertex{};
        vertex.positionAndUv =
            Vec4(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(x), static_cast<float>(y));
        vertex.region = Vec4(0, 0, 1, 1);
        vertex.color = tint;
        vertex.flags = Vec3(0, 0, 1);
        return vertex;
    };
    return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)};
}

/// What both benchmarks draw with: the round picture `side` pixels square, rasterised at `scale` texels to a pixel, a
/// target of the window's size over the sky, the sprite shader's inputs for the picture, and eight places of the quad
/// that move by fractions of a pixel, so that the filter meets every weight.
class Stage {
public:
    Stage(benchmark::State& state, int side, double scale, double degrees, glm::dvec2 first, glm::dvec2 step)
        : state(state),
          picture(RoundPicture(glm::ivec2(static_cast<int>(std::lround(side * scale))))),
          target(kTargetSize),
          sprite(*CounterpartOf("sprite")),
          sampled{reinterpret_cast<std::uintptr_t>(&picture), nullptr},
          inputs{.face = &sprite.Face(false), .values = {}, .textures = std::span(&sampled, 1)} {
        target.Fill(target.Whole(), kBackground);
        const Vec4 tint = kTints[static_cast<size_t>(state.range(3))];
        for (int k = 0; k < kPlaces; k++) quads.push_back(QuadAt(first + step * double(k), side, degrees, tint));
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    /// The corners of the next place, in turn.
    const std::array<FrameVertex, 6>& Next() { return quads[static_cast<size_t>(next++ % kPlaces)]; }
    /// The shader's job for some of the corners, over the whole target.
    TriangleJob Job(std::span<const FrameVertex> corners) {
        return {.target = &target,
                .viewport = target.Whole(),
                .clip = target.Whole(),
                .vertices = corners,
                .reach = {},
                .inputs = inputs};
    }
    /// Gives the time per pixel drawn.
    void Count(long pixels) {
        state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    static constexpr int kPlaces = 8;
    benchmark::State& state;
    const TextureImage picture;
    Image target;
    const Counterpart& sprite;

private:
    const BatchLook::Sampled sampled;
    const ShadingInputs inputs;
    std::vector<std::array<FrameVertex, 6>> quads;
    int next = 0;
};

/// Draws an upright picture over and over, `side` pixels square, rasterised at `scale` texels to a pixel, with the tint
/// of that index, by one path; the time is given per pixel drawn.
void Composites(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    Stage stage(state, side, static_cast<double>(state.range(2)) / 100, 0,
                glm::dvec2(40 + side / 2.0, 300 + side / 2.0), {55.37, 41.13});
    const PixelRect viewport = stage.target.Whole();
    const BlendLanes lanes = LimitBlendLanes(path == Path::UprightInFours ? BlendLanes::Four : BlendLanes::Eight);
    const WideRegisters registers =
        LimitWideRegisters(path == Path::UprightInEights ? WideRegisters::Avx2 : WideRegisters::Avx512);
    long pixels = 0;
    for (auto _ : state) {
        const std::array<FrameVertex, 6>& corners = stage.Next();
        const std::optional<UprightQuad> quad = UprightQuad::Of(corners.data(), viewport, stage.picture.image.Size());
        if (!quad) {
            state.SkipWithError("the corners make no upright quad");
            return;
        }
        pixels += quad->pixels.Area();
        switch (path) {
            case Path::Composite: Composite(*quad, stage.picture, stage.target, viewport); break;
            case Path::Upright:
            case Path::UprightInFours:
            case Path::UprightInEights: Blend(*quad, stage.picture, stage.target, viewport); break;
            case Path::Pixman: CompositeByPixman(*quad, stage.picture, stage.target, viewport); break;
            case Path::Triangles:
                stage.sprite.draw(stage.Job(std::span(corners).subspan(0, 3)));
                stage.sprite.draw(stage.Job(std::span(corners).subspan(3, 3)));
                break;
            case Path::Sprite: stage.sprite.draw(stage.Job(corners)); break;
        }
        benchmark::DoNotOptimize(stage.target.Row(0));
    }
    LimitBlendLanes(lanes);
    LimitWideRegisters(registers);
    stage.Count(pixels);
}
// Paths by their order above; sides of 26, 42 and 150 pixels (about 700 and 1,800 pixels a call, as most of the home
// screen's pictures, and one large); 1.17 and 1.9 texels a pixel; each tint.
BENCHMARK(Composites)
    ->ArgNames({"path", "side", "scale", "tint"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {26, 42, 150}, {117, 190}, {0, 1, 2}});

/// A turned picture, as the bear's limbs are, drawn by the sprite shader: `side` pixels across, turned by `degrees`,
/// rasterised at `scale` texels to a pixel, with the tint of that index, its rows eight pixels at a time where the
/// processor has AVX-512 (`lanes` 16), four where it has AVX2 (`lanes` 8) or two at a time whatever it has (`lanes`
/// 4); the time is given per pixel of its square.
void CompositesTurned(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Stage stage(state, side, static_cast<double>(state.range(2)) / 100, static_cast<double>(state.range(1)), {120, 300},
                {37.37, 41.13});
    const BlendLanes lanes = LimitBlendLanes(state.range(4) == 4 ? BlendLanes::Four : BlendLanes::Eight);
    const WideRegisters registers =
        LimitWideRegisters(state.range(4) == 16 ? WideRegisters::Avx512 : WideRegisters::Avx2);
    long pixels = 0;
    for (auto _ : state) {
        pixels += static_cast<long>(side) * side;
        stage.sprite.draw(stage.Job(stage.Next()));
        benchmark::DoNotOptimize(stage.target.Row(0));
    }
    LimitBlendLanes(lanes);
    LimitWideRegisters(registers);
    stage.Count(pixels);
}
// Sides of 42 and 150 pixels, 30 degrees and nearly upright, 1.2 texels a pixel, each tint, each way.
BENCHMARK(CompositesTurned)
    ->ArgNames({"side", "degrees", "scale", "tint", "lanes"})
    ->ArgsProduct({{42, 150}, {30, 1}, {120}, {0, 1, 2}, {16, 8, 4}});

/// A part of the bear's portrait in level 6's top bar, as a frame at rest draws it at 540 x 960: its picture's size in
/// texels and its corners in pixels, at the texels' bottom left, bottom right, top right and top left.
struct PortraitPart {
    glm::ivec2 texels;
    std::array<glm::dvec2, 4> corners;
};

/// The parts as the portrait sways furthest, its head 2.5 degrees to the left: the two ears, the head, the eyes, the
/// mouth, the flower and the arms, turned by 2.5 to 31 degrees, each at 1.4 to 1.6 texels a pixel.
const std::array<PortraitPart, 8> kPortrait{{
    {{49, 49}, {{{226.114, 900.336}, {255.583, 918.217}, {238.290, 948.688}, {208.821, 930.807}}}},
    {{49, 49}, {{{279.885, 919.273}, {310.700, 904.011}, {325.461, 935.874}, {294.645, 951.136}}}},
    {{143, 118}, {{{219.885, 852.190}, {320.814, 856.575}, {317.322, 942.520}, {216.392, 938.135}}}},
    {{84, 51}, {{{239.379, 884.708}, {298.750, 887.288}, {297.253, 924.121}, {237.883, 921.542}}}},
    {{42, 30}, {{{255.220, 860.797}, {284.905, 862.087}, {284.032, 883.573}, {254.347, 882.284}}}},
    {{89, 59}, {{{246.427, 925.507}, {302.383, 917.793}, {307.291, 955.858}, {251.335, 963.572}}}},
    {{40, 66}, {{{213.165, 817.177}, {238.477, 808.261}, {252.848, 851.882}, {227.536, 860.798}}}},
    {{40, 66}, {{{301.523, 808.261}, {326.835, 817.177}, {312.464, 860.819}, {287.152, 851.882}}}},
}};

/// Draws the portrait's parts by the sprite shader, each a round picture of its part's size, within the rectangle that
/// the frame's damage gives them, with the memory warm from the frame before or, as sixteen milliseconds of the rest
/// of the machine leave it, cold (`cold`: 32 MiB written before each frame, outside the time), its rows eight pixels at
/// a time (`lanes` 16) or four (`lanes` 8), where each picture notes where its rows have ink, as the frame's pictures
/// do (`ink` 1), or not; the time is given per frame.
void CompositesPortrait(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    const WideRegisters registers =
        LimitWideRegisters(state.range(1) == 16 ? WideRegisters::Avx512 : WideRegisters::Avx2);
    Image target(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    const Counterpart& sprite = *CounterpartOf("sprite");
    std::vector<TextureImage> pictures;
    std::vector<std::array<FrameVertex, 6>> quads;
    for (const PortraitPart& part : kPortrait) {
        pictures.push_back(RoundPicture(part.texels));
        if (state.range(2) == 1) pictures.back().rowInk = RowInk::Of(pictures.back().image);
        const auto corner = [&](int k, float u, float v) {
            FrameVertex vertex{};
            const glm::dvec2 at = part.corners[static_cast<size_t>(k)] / glm::dvec2(kTargetSize);
            vertex.positionAndUv = Vec4(static_cast<float>(at.x), static_cast<float>(at.y), u, v);
            vertex.region = Vec4(0, 0, 1, 1);
            vertex.color = Vec4(1);
            vertex.flags = Vec3(0, 0, 1);
            return vertex;
        };
        quads.push_back(
            {corner(0, 0, 0), corner(3, 0, 1), corner(2, 1, 1), corner(2, 1, 1), corner(1, 1, 0), corner(0, 0, 0)});
    }
    const PixelRect damage{{207, 816}, {328, 953}};
    ColdCaches caches(cold);
    for (auto _ : state) {
        caches.Before(state);
        for (size_t k = 0; k < quads.size(); k++) {
            const BatchLook::Sampled sampled{reinterpret_cast<std::uintptr_t>(&pictures[k]), nullptr};
            sprite.draw({.target = &target,
                         .viewport = target.Whole(),
                         .clip = damage,
                         .vertices = quads[k],
                         .reach = {},
                         .inputs = {.face = &sprite.Face(false), .values = {}, .textures = std::span(&sampled, 1)}});
        }
        benchmark::DoNotOptimize(target.Row(0));
    }
    LimitWideRegisters(registers);
}
BENCHMARK(CompositesPortrait)
    ->ArgNames({"cold", "lanes", "ink"})
    ->ArgsProduct({{0, 1}, {16, 8}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

/// A whole picture of `pictureSize` texels laid untinted over `extent` pixels from `place` of the target, as an upright
/// quad.
std::optional<UprightQuad> WholePictureAt(glm::dvec2 place, glm::dvec2 extent, glm::ivec2 pictureSize) {
    const auto corner = [&](double x, double y) {
        FrameVertex vertex{};
        const glm::dvec2 at = (place + glm::dvec2(x, y) * extent) / glm::dvec2(kTargetSize);
        vertex.positionAndUv =
            Vec4(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(x), static_cast<float>(y));
        vertex.region = Vec4(0, 0, 1, 1);
        vertex.color = Vec4(1);
        vertex.flags = Vec3(0, 0, 1);
        return vertex;
    };
    const std::array<FrameVertex, 6> corners{corner(0, 0), corner(1, 0), corner(1, 1),
                                             corner(0, 0), corner(1, 1), corner(0, 1)};
    return UprightQuad::Of(corners.data(), PixelRect{{0, 0}, kTargetSize}, pictureSize);
}

/// An upright picture that the home screen forty levels in redraws in each frame at rest, as its damage holds it at
/// 540 x 960: its size on the target in pixels, its lower left corner, and how many texels a pixel it was rasterised
/// at.
struct HomePicture {
    glm::dvec2 extent;
    glm::dvec2 place;
    double scale;
};

/// The oven, the table, the cake, the shelf, the hammer, the level button and ten of the event icons.
const std::array<HomePicture, 16> kHomePictures{{
    {{190.3, 176.7}, {85.2, 392.4}, 1.6},
    {{210.6, 96.2}, {255.4, 380.3}, 1.7},
    {{98.7, 92.3}, {358.1, 432.6}, 1.9},
    {{182.1, 84.6}, {265.5, 610.7}, 1.8},
    {{84.4, 82.9}, {388.2, 318.8}, 2.0},
    {{244.1, 92.2}, {148.6, 145.1}, 1.6},
    {{72.3, 72.3}, {12.2, 688.6}, 1.9},
    {{72.3, 72.3}, {12.2, 594.6}, 1.9},
    {{72.3, 72.3}, {12.2, 500.6}, 1.9},
    {{72.3, 72.3}, {12.2, 406.6}, 1.9},
    {{72.3, 72.3}, {12.2, 312.6}, 1.9},
    {{72.3, 72.3}, {455.4, 688.6}, 1.9},
    {{72.3, 72.3}, {455.4, 594.6}, 1.9},
    {{72.3, 72.3}, {455.4, 500.6}, 1.9},
    {{72.3, 72.3}, {455.4, 406.6}, 1.9},
    {{72.3, 72.3}, {455.4, 312.6}, 1.9},
}};

/// A call of the upright pass: its quad, the picture that it draws, by its place in a list, and what it is clipped to.
struct UprightCall {
    UprightQuad quad;
    size_t picture;
    PixelRect clip;
};

/// A round picture of `texels` that knows where its rows have ink, and its quad laid untinted over `extent` pixels from
/// `place`, the picture added to `pictures`; none, the benchmark stopped, where the corners make no upright quad.
std::optional<UprightQuad> AddRoundPicture(glm::ivec2 texels, glm::dvec2 place, glm::dvec2 extent,
                                           std::vector<TextureImage>& pictures, benchmark::State& state) {
    TextureImage picture = RoundPicture(texels);
    picture.rowInk = RowInk::Of(picture.image);
    const std::optional<UprightQuad> quad = WholePictureAt(place, extent, picture.image.Size());
    if (!quad) {
        state.SkipWithError("the corners make no upright quad");
        return std::nullopt;
    }
    pictures.push_back(std::move(picture));
    return quad;
}

/// Makes `calls` of the pictures in turn, each round, at most eight pixels at a time (`lanes` 8, the second argument)
/// or as many as the processor allows (`lanes` 16), with the memory warm from the round before or cold (`cold`, the
/// first: 32 MiB written before each round, outside the time).
void BlendInRounds(benchmark::State& state, const std::vector<TextureImage>& pictures,
                   const std::vector<UprightCall>& calls) {
    const WideRegisters registers =
        LimitWideRegisters(state.range(1) == 16 ? WideRegisters::Avx512 : WideRegisters::Avx2);
    Image target(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    ColdCaches caches(state.range(0) == 1);
    for (auto _ : state) {
        caches.Before(state);
        for (const UprightCall& call : calls) Blend(call.quad, pictures[call.picture], target, call.clip);
        benchmark::DoNotOptimize(target.Row(0));
    }
    LimitWideRegisters(registers);
}

/// The home screen's upright pictures, each a round picture that knows where its rows have ink, added to `pictures` in
/// their order, with the quad of each; none where one could not be made, which the state is told.
std::optional<std::vector<UprightQuad>> AddHomePictures(std::vector<TextureImage>& pictures, benchmark::State& state) {
    std::vector<UprightQuad> quads;
    for (const HomePicture& home : kHomePictures) {
        const auto quad =
            AddRoundPicture(glm::ivec2(glm::round(home.extent * home.scale)), home.place, home.extent, pictures, state);
        if (!quad) return std::nullopt;
        quads.push_back(*quad);
    }
    return quads;
}

/// Draws the home screen's upright pictures by the upright pass, untinted, as `BlendInRounds` has it; the time is given
/// per frame.
void CompositesHomePictures(benchmark::State& state) {
    std::vector<TextureImage> pictures;
    const auto quads = AddHomePictures(pictures, state);
    if (!quads) return;
    std::vector<UprightCall> calls;
    for (size_t k = 0; k < quads->size(); k++) calls.push_back({(*quads)[k], k, PixelRect{{0, 0}, kTargetSize}});
    BlendInRounds(state, pictures, calls);
}
BENCHMARK(CompositesHomePictures)
    ->ArgNames({"cold", "lanes"})
    ->ArgsProduct({{0, 1}, {8, 16}})
    ->Unit(benchmark::kMicrosecond);

/// Upright pictures as the home screen forty levels in draws them at rest, at 540 x 960, in 400 calls of the pass in a
/// row, about two and a half frames' worth (637,000 pixels): each call's picture's size in texels, its quad's width in
/// pixels (its height as the picture's), the part of it that the call draws, which the frame's damage clips it to, and
/// how many such calls.
struct HomeCall {
    glm::ivec2 texels;
    int width;
    glm::ivec2 drawn;
    int calls;
};

const HomeCall kHomeCalls[] = {
    {{126, 63}, 20, {11, 9}, 56},    {{114, 118}, 72, {33, 49}, 47},  {{420, 420}, 233, {73, 75}, 23},
    {{126, 63}, 38, {33, 6}, 21},    {{168, 126}, 43, {42, 33}, 18},  {{420, 420}, 226, {52, 71}, 17},
    {{210, 210}, 135, {62, 47}, 14}, {{63, 63}, 59, {25, 40}, 9},     {{42, 42}, 23, {8, 14}, 9},
    {{135, 135}, 115, {78, 65}, 9},  {{105, 105}, 82, {31, 62}, 9},   {{114, 118}, 74, {22, 53}, 8},
    {{63, 63}, 62, {33, 36}, 6},     {{47, 50}, 35, {35, 37}, 6},     {{37, 40}, 27, {27, 29}, 6},
    {{26, 33}, 17, {9, 21}, 6},      {{17, 25}, 11, {6, 16}, 6},      {{168, 126}, 170, {170, 42}, 6},
    {{105, 95}, 62, {32, 48}, 6},    {{34, 34}, 33, {26, 27}, 5},     {{30, 24}, 19, {9, 14}, 5},
    {{24, 17}, 15, {7, 10}, 5},      {{126, 111}, 61, {39, 35}, 5},   {{158, 158}, 109, {32, 42}, 4},
    {{84, 59}, 22, {22, 34}, 3},     {{84, 59}, 210, {25, 34}, 3},    {{84, 116}, 47, {41, 65}, 3},
    {{7, 20}, 4, {4, 10}, 3},        {{47, 49}, 34, {34, 35}, 3},     {{42, 42}, 25, {16, 15}, 3},
    {{42, 42}, 24, {10, 15}, 3},     {{39, 48}, 28, {28, 36}, 3},     {{36, 38}, 26, {26, 28}, 3},
    {{34, 59}, 24, {24, 43}, 3},     {{336, 252}, 170, {170, 17}, 3}, {{33, 48}, 24, {24, 36}, 3},
    {{31, 33}, 19, {19, 21}, 3},     {{24, 61}, 17, {17, 45}, 3},     {{23, 48}, 16, {16, 36}, 3},
    {{23, 29}, 14, {14, 1}, 3},      {{23, 28}, 15, {1, 18}, 3},      {{22, 28}, 14, {11, 18}, 3},
    {{22, 26}, 14, {1, 16}, 3},      {{22, 25}, 14, {14, 16}, 3},     {{210, 210}, 198, {188, 86}, 3},
    {{21, 29}, 14, {2, 18}, 3},      {{21, 29}, 13, {13, 1}, 3},      {{15, 22}, 10, {9, 14}, 3},
    {{137, 116}, 64, {59, 56}, 3},   {{13, 51}, 9, {9, 38}, 3},       {{13, 26}, 8, {6, 12}, 3},
    {{105, 89}, 61, {61, 50}, 3},    {{49, 59}, 36, {36, 43}, 2},     {{43, 59}, 32, {32, 43}, 2},
    {{22, 28}, 13, {1, 17}, 2},      {{158, 158}, 108, {32, 42}, 2},  {{49, 59}, 35, {35, 43}, 1},
    {{43, 59}, 31, {31, 43}, 1},
};

/// Draws the home screen's calls of the upright pass, each a round picture that knows where its rows have ink,
/// untinted, each call's part at the middle of its quad, as `BlendInRounds` has it; the time is given per round of the
/// 400 calls.
void CompositesHomeCalls(benchmark::State& state) {
    std::vector<TextureImage> pictures;
    std::vector<UprightCall> calls;
    for (const HomeCall& call : kHomeCalls) {
        const glm::dvec2 extent(call.width, call.width * static_cast<double>(call.texels.y) / call.texels.x);
        const glm::dvec2 place = glm::dvec2(kTargetSize) / 2.0 - extent / 2.0 + 0.3;
        const auto quad = AddRoundPicture(call.texels, place, extent, pictures, state);
        if (!quad) return;
        const glm::ivec2 middle = (quad->pixels.low + quad->pixels.high) / 2;
        const PixelRect part{middle - call.drawn / 2, middle - call.drawn / 2 + call.drawn};
        calls.insert(calls.end(), static_cast<size_t>(call.calls), {*quad, pictures.size() - 1, part});
    }
    BlendInRounds(state, pictures, calls);
}
BENCHMARK(CompositesHomeCalls)
    ->ArgNames({"cold", "lanes"})
    ->ArgsProduct({{0, 1}, {8, 16}})
    ->Unit(benchmark::kMicrosecond);

/// A render texture of the window's size, as a tutorial's dim with its hole: opaque white but for a clear round hole
/// with a soft rim, premultiplied.
TextureImage DimWithHole(glm::ivec2 size, glm::dvec2 centre, double radius) {
    Image image(size);
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            const double distance = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
            const auto alpha =
                static_cast<std::uint32_t>(std::lround(std::clamp((distance - radius) / 6, 0.0, 1.0) * 255));
            image.Row(y)[x] = PackPixel(alpha, alpha, alpha, alpha);
        }
    }
    return {std::move(image), false, TextureImage::Filter::Nearest};
}

/// Draws a render texture of the window's size a texel to a pixel through `Composite` over the rectangles that a
/// level's damage redraws under a tutorial (the guide's hand, the bear, the hole's rim), a hair before the texel
/// centres across as the draw list's float corners leave a frame's texture, read pixel for pixel or filtered, with the
/// tint of that index: none, the dim's colour, a fade; with none of its tiles known, its clear ones, or its clear and
/// white ones, as a frame knows those of a render texture that it keeps; the time is given per pixel drawn.
void CompositesFrameTexture(benchmark::State& state) {
    TextureImage texture = DimWithHole(kTargetSize, {270, 580}, 70);
    if (state.range(0) == 1) texture.filter = TextureImage::Filter::Linear;
    if (state.range(2) >= 1) texture.clearTiles = ClearTiles::Of(texture.image, std::nullopt);
    if (state.range(2) == 1) texture.clearTiles->white.clear();
    constexpr std::array<Vec4, 3> kFrameTints{Vec4(1, 1, 1, 1), Vec4(0.062253f, 0.0282968f, 0.124506f, 0.721569f),
                                              Vec4(0.7f, 0.7f, 0.7f, 0.7f)};
    const Vec4 tint = kFrameTints[static_cast<size_t>(state.range(1))];
    const auto corner = [&](float x, float y) {
        FrameVertex vertex{};
        vertex.positionAndUv = Vec4(x, y, x, y);
        vertex.region = Vec4(0, 0, 1, 1);
        vertex.color = tint;
        vertex.flags = Vec3(0, 0, 1);
        return vertex;
    };
    const std::array<FrameVertex, 6> corners{corner(0, 0), corner(1, 0), corner(1, 1),
                                             corner(0, 0), corner(1, 1), corner(0, 1)};
    Image target(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    std::optional<UprightQuad> quad = UprightQuad::Of(corners.data(), target.Whole(), kTargetSize);
    if (!quad) {
        state.SkipWithError("the corners make no upright quad");
        return;
    }
    // A hair before the texel centres across, as the frame's render textures lie.
    quad->origin.x -= 1.6e-5;
    const std::array<PixelRect, 3> rects{PixelRect{{210, 816}, {330, 948}}, PixelRect{{196, 372}, {258, 459}},
                                         PixelRect{{189, 510}, {351, 650}}};
    long pixels = 0;
    int next = 0;
    for (auto _ : state) {
        const PixelRect& rect = rects[static_cast<size_t>(next++ % rects.size())];
        Composite(*quad, texture, target, rect);
        pixels += rect.Area();
        benchmark::DoNotOptimize(target.Row(0));
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Read pixel for pixel and filtered; each tint; the tiles known or not.
BENCHMARK(CompositesFrameTexture)->ArgNames({"filtered", "tint", "tiles"})->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1, 2}});

/// Finds the clear and the white tiles of a tutorial's dim over the window, 720 x 1280, as a frame does once for each
/// render texture that it keeps.
void FindsTheTilesOfADim(benchmark::State& state) {
    const TextureImage texture = DimWithHole({720, 1280}, {360, 773}, 93);
    for (auto _ : state) {
        ClearTiles tiles = ClearTiles::Of(texture.image, std::nullopt);
        benchmark::DoNotOptimize(tiles.white.data());
    }
}
BENCHMARK(FindsTheTilesOfADim)->Unit(benchmark::kMicrosecond);

/// The five rectangles that the home screen redraws in each frame at rest, five levels in, at 540 x 960: the fountain
/// with the middle bed, the two side beds, the hammer's glow and the level button; 124,000 pixels.
constexpr std::array<PixelRect, 5> kHomeDamage{PixelRect{{172, 367}, {368, 630}}, PixelRect{{10, 382}, {176, 481}},
                                               PixelRect{{364, 382}, {530, 481}}, PixelRect{{350, 275}, {469, 395}},
                                               PixelRect{{143, 136}, {397, 237}}};

/// What touching the home screen's damage costs before anything is drawn in it, as a frame at rest begins: filling
/// it, or copying it from the underlay, an image of the window's size (`copy`), with the memory warm from the frame
/// before or, as sixteen milliseconds of the rest of the machine leave it, cold (`cold`: 32 MiB written before each
/// frame, outside the time); the time is given per frame.
void TouchesTheHomeDamage(benchmark::State& state) {
    const bool copies = state.range(0) == 1;
    const bool cold = state.range(1) == 1;
    Image target(kTargetSize);
    Image underlay(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    underlay.Fill(underlay.Whole(), PackPixel(90, 140, 60, 255));
    ColdCaches caches(cold);
    for (auto _ : state) {
        caches.Before(state);
        for (const PixelRect& rect : kHomeDamage) {
            if (copies) {
                target.CopyFrom(underlay, rect);
            } else {
                target.Fill(rect, kBackground);
            }
        }
        benchmark::DoNotOptimize(target.Row(0));
    }
}
BENCHMARK(TouchesTheHomeDamage)
    ->ArgNames({"copy", "cold"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

/// The home screen's upright pictures over its damage cut into pieces, as the underlay's areas and the damage's rings
/// cut it: each of the five rectangles cut `cuts` times across and up (the first argument) into pieces that touch,
/// less what the rectangles before it hold, each
/// picture drawn by the upright pass piece by piece, a call for each piece that it reaches (`together` 0), or in one
/// call over all of them (`together` 1), as many pixels at a time as the processor allows, the memory warm; the time is
/// given per frame.
void CompositesHomePieces(benchmark::State& state) {
    const int cuts = static_cast<int>(state.range(0));
    const bool together = state.range(1) == 1;
    std::vector<TextureImage> pictures;
    const auto home = AddHomePictures(pictures, state);
    if (!home) return;
    const std::vector<UprightQuad>& quads = *home;
    // Apart, as the device draws them: the hammer's glow overlaps the fountain's rectangle.
    std::vector<PixelRect> pieces, rest, outside;
    for (size_t k = 0; k < kHomeDamage.size(); k++) {
        const PixelRect& rect = kHomeDamage[k];
        const glm::ivec2 size = rect.high - rect.low;
        for (int y = 0; y < cuts; y++) {
            for (int x = 0; x < cuts; x++) {
                rest.assign(
                    1, {rect.low + size * glm::ivec2(x, y) / cuts, rect.low + size * glm::ivec2(x + 1, y + 1) / cuts});
                for (size_t before = 0; before < k && !rest.empty(); before++) {
                    CutAway(rest, kHomeDamage[before], outside);
                }
                pieces.insert(pieces.end(), rest.begin(), rest.end());
            }
        }
    }
    // The pieces that each quad reaches, as the device hands them over.
    std::vector<std::vector<PixelRect>> reached(quads.size());
    for (size_t k = 0; k < quads.size(); k++) {
        for (const PixelRect& piece : pieces) {
            if (piece.Overlaps(quads[k].pixels)) reached[k].push_back(piece);
        }
    }
    Image target(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    long calls = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < quads.size(); k++) {
            if (together) {
                if (!reached[k].empty()) Blend(quads[k], pictures[k], target, reached[k]);
                calls += !reached[k].empty();
                continue;
            }
            for (const PixelRect& piece : reached[k]) Blend(quads[k], pictures[k], target, piece);
            calls += static_cast<long>(reached[k].size());
        }
        benchmark::DoNotOptimize(target.Row(0));
    }
    state.counters["calls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(CompositesHomePieces)
    ->ArgNames({"cuts", "together"})
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
