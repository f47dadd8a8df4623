#include <array>
#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/render/cpu/shaders.h"
#include "engine/render/cpu/upright_quad.h"

namespace {

using namespace engine;
using namespace engine::cpu;

/// The window of the size that the game is measured at, opaque, as the home screen's sky leaves it.
constexpr glm::ivec2 kTargetSize{540, 960};
constexpr Pixel kBackground = PackPixel(120, 170, 220, 255);

/// How a picture is drawn: as `Composite` chooses (pixman when untinted), by the renderer's own pass for upright
/// pictures, by its loop for a triangle of any shape (each half of the quad on its own), or as the sprite shader draws
/// a pair of triangles.
enum class Path { Composite, Upright, Triangles, Sprite };

/// The tints that the home screen's pictures carry: none, a fade, and a colour with a fade.
constexpr std::array<Vec4, 3> kTints{Vec4(1, 1, 1, 1), Vec4(0.7f, 0.7f, 0.7f, 0.7f), Vec4(0.9f, 0.6f, 0.3f, 0.9f)};

/// A round picture with a soft rim and clear corners, as most of a screen's pictures are, premultiplied.
TextureImage RoundPicture(int side) {
    Bitmap bitmap{side, side, std::vector<std::uint8_t>(static_cast<size_t>(side) * side * 4)};
    const double centre = side / 2.0;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / centre;
            const double alpha = std::clamp((1.0 - distance) * 8.0, 0.0, 1.0);
            std::uint8_t* texel = &bitmap.bytes[(static_cast<size_t>(y) * side + x) * 4];
            texel[0] = static_cast<std::uint8_t>(std::lround(alpha * (60 + 190.0 * x / side)));
            texel[1] = static_cast<std::uint8_t>(std::lround(alpha * (200 - 120.0 * y / side)));
            texel[2] = static_cast<std::uint8_t>(std::lround(alpha * 90));
            texel[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
    return {Image::Of(bitmap)};
}

/// The six corners of an upright picture drawn `side` pixels across at `place`, on a viewport of the target's size.
std::array<FrameVertex, 6> QuadAt(glm::dvec2 place, double side, Vec4 tint) {
    const auto corner = [&](int x, int y) {
        const glm::dvec2 at = (place + glm::dvec2(x, y) * side) / glm::dvec2(kTargetSize);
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

/// Draws a picture over and over, `side` pixels square, rasterised at `scale` texels to a pixel, with the tint of that
/// index, by one path; the time is given per pixel drawn. The places move by fractions of a pixel, so that the filter
/// meets every weight.
void Composites(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const double scale = static_cast<double>(state.range(2)) / 100;
    const Vec4 tint = kTints[static_cast<size_t>(state.range(3))];
    const TextureImage picture = RoundPicture(static_cast<int>(std::lround(side * scale)));
    Image target(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    const PixelRect viewport = target.Whole();

    const Counterpart& sprite = *CounterpartOf("sprite");
    const BatchLook::Sampled sampled{reinterpret_cast<std::uintptr_t>(&picture), nullptr};
    const ShadingInputs inputs{.face = &sprite.Face(false), .values = {}, .textures = std::span(&sampled, 1)};
    constexpr int kPlaces = 8;
    std::vector<std::array<FrameVertex, 6>> quads;
    for (int k = 0; k < kPlaces; k++) {
        quads.push_back(QuadAt(glm::dvec2(40 + 55.37 * k, 300 + 41.13 * k), side, tint));
    }
    long pixels = 0;
    int next = 0;
    for (auto _ : state) {
        const std::array<FrameVertex, 6>& corners = quads[static_cast<size_t>(next++ % kPlaces)];
        const std::optional<UprightQuad> quad = UprightQuad::Of(corners.data(), viewport, picture.image.Size());
        if (!quad) {
            state.SkipWithError("the corners make no upright quad");
            return;
        }
        pixels += quad->pixels.Area();
        const auto job = [&](size_t first, size_t count) {
            return TriangleJob{.target = &target,
                               .viewport = viewport,
                               .clip = viewport,
                               .vertices = std::span(corners).subspan(first, count),
                               .reach = {},
                               .inputs = inputs};
        };
        switch (path) {
            case Path::Composite: Composite(*quad, picture, target, viewport); break;
            case Path::Upright: Blend(*quad, picture, target, viewport); break;
            case Path::Triangles:
                sprite.draw(job(0, 3));
                sprite.draw(job(3, 3));
                break;
            case Path::Sprite: sprite.draw(job(0, 6)); break;
        }
        benchmark::DoNotOptimize(target.Row(0));
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Paths by their order above; sides of 26, 42 and 150 pixels (about 700 and 1,800 pixels a call, as most of the home
// screen's pictures, and one large); 1.17 and 1.9 texels a pixel; each tint.
BENCHMARK(Composites)
    ->ArgNames({"path", "side", "scale", "tint"})
    ->ArgsProduct({{0, 1, 2, 3}, {26, 42, 150}, {117, 190}, {0, 1, 2}});

/// The six corners of a picture `side` pixels across, turned by `degrees` about its centre at `centre`.
std::array<FrameVertex, 6> TurnedQuadAt(glm::dvec2 centre, double side, double degrees, Vec4 tint) {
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

/// A turned picture, as the bear's limbs are, drawn by the sprite shader: `side` pixels across, turned by `degrees`,
/// rasterised at `scale` texels to a pixel, with the tint of that index; the time is given per pixel of its square.
void CompositesTurned(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const double degrees = static_cast<double>(state.range(1));
    const double scale = static_cast<double>(state.range(2)) / 100;
    const Vec4 tint = kTints[static_cast<size_t>(state.range(3))];
    const TextureImage picture = RoundPicture(static_cast<int>(std::lround(side * scale)));
    Image target(kTargetSize);
    target.Fill(target.Whole(), kBackground);
    const PixelRect viewport = target.Whole();

    const Counterpart& sprite = *CounterpartOf("sprite");
    const BatchLook::Sampled sampled{reinterpret_cast<std::uintptr_t>(&picture), nullptr};
    const ShadingInputs inputs{.face = &sprite.Face(false), .values = {}, .textures = std::span(&sampled, 1)};
    constexpr int kPlaces = 8;
    std::vector<std::array<FrameVertex, 6>> quads;
    for (int k = 0; k < kPlaces; k++) {
        quads.push_back(TurnedQuadAt(glm::dvec2(120 + 37.37 * k, 300 + 41.13 * k), side, degrees, tint));
    }
    long pixels = 0;
    int next = 0;
    for (auto _ : state) {
        const std::array<FrameVertex, 6>& corners = quads[static_cast<size_t>(next++ % kPlaces)];
        pixels += static_cast<long>(side) * side;
        sprite.draw(TriangleJob{.target = &target,
                                .viewport = viewport,
                                .clip = viewport,
                                .vertices = std::span(corners),
                                .reach = {},
                                .inputs = inputs});
        benchmark::DoNotOptimize(target.Row(0));
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Sides of 42 and 150 pixels, 30 degrees, 1.2 texels a pixel, each tint.
BENCHMARK(CompositesTurned)
    ->ArgNames({"side", "degrees", "scale", "tint"})
    ->ArgsProduct({{42, 150}, {30}, {120}, {0, 1, 2}});

}  // namespace
