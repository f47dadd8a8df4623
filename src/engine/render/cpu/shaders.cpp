#include "engine/render/cpu/shaders.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>
#include <variant>

#include "engine/render/cpu/filtered_span.h"
#include "engine/render/cpu/upright_quad.h"
#include "engine/render/cpu/wide_pixel.h"

// Each shader of content/shaders once more, for the CPU: the same steps with the same names and constants, so that a
// change to one is easily made to the other. The prelude's helpers are `Fragment`'s; GLSL's built-ins are glm's.

namespace engine::cpu {
namespace {

const TextureImage& WhiteTexture() {
    static const TextureImage white{Image::Of(Bitmap{1, 1, {255, 255, 255, 255}}), true};
    return white;
}

float Smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

float Fract(float x) {
    return x - std::floor(x);
}

Vec4 Premultiply(Vec4 color) {
    return {Vec3(color) * color.a, color.a};
}

/// What every shader of a batch shares: the prelude's uniforms.
struct Globals {
    explicit Globals(const ShadingInputs& in)
        : time(in.Float("time")),
          screenSize(in.Vector("screenSize")),
          mainTextureOffset(in.Vector("mainTextureOffset")),
          mainTexture(in.Sampler("_MainTex")),
          gridMask(in.Sampler("_GridMaskTexture")) {}

    float time;
    Vec2 screenSize;
    Vec2 mainTextureOffset;
    const TextureImage* mainTexture;
    const TextureImage* gridMask;
};

/// One fragment as the prelude declares it: the vertex shader's outputs at a pixel's centre.
struct Fragment {
    /// The sprite, or else the material's _MainTex, at this fragment.
    Vec4 Main() const { return globals->mainTexture->Sample(atlasUv); }
    /// The same at another point. A sprite is clear beyond its edges; a material's picture repeats.
    Vec4 Main(Vec2 at) const {
        const float outside = flags.z * static_cast<float>(at != glm::clamp(at, 0.f, 1.f));
        return globals->mainTexture->Sample(glm::mix(Vec2(region.x, region.y), Vec2(region.z, region.w), at)) *
               (1.f - outside);
    }
    /// 1 over the board's cells and frame, 0 elsewhere, the frame's shadow included.
    float GridMask() const { return Smoothstep(0.4f, 0.8f, globals->gridMask->SampleAlpha(screenUv)); }
    /// `uv` at another pixel, as a neighbour within the same two by two pixels sees it.
    Vec2 UvAt(glm::ivec2 other) const {
        const Vec2 step(other - pixel);
        return uv + step.x * uvDx + step.y * uvDy;
    }

    Vec2 uv{};
    Vec2 atlasUv{};
    Vec2 screenUv{};
    Vec4 tint{};
    Vec4 uv1{};
    Vec4 uv3{};
    Vec3 normal{};
    Vec4 region{};
    Vec3 flags{};  ///< Additive, masked, is a sprite.
    /// dFdx(uv) and dFdy(uv): the triangle is flat, so they are the same at every pixel.
    Vec2 uvDx{};
    Vec2 uvDy{};
    glm::ivec2 pixel{};
    const Globals* globals = nullptr;
};

/// What a value does from one pixel to the next along x and along y, as GL finds it: the difference across the two by
/// two pixels that it shades together, on the pixel's own row and column.
template <class Function>
Vec2 Derivatives(const Fragment& fragment, Function&& at) {
    const glm::ivec2 quad = fragment.pixel & ~1;
    return {at(glm::ivec2(quad.x + 1, fragment.pixel.y)) - at(glm::ivec2(quad.x, fragment.pixel.y)),
            at(glm::ivec2(fragment.pixel.x, quad.y + 1)) - at(glm::ivec2(fragment.pixel.x, quad.y))};
}

using Uniform = ShaderFace::Uniform;

Uniform Sampler(const char* name) {
    return {name, UniformKind::Sampler};
}
Uniform Number(const char* name, UniformKind kind = UniformKind::Float) {
    return {name, kind};
}

/// A number that a counterpart reads from its material, by the name that its shader gives it, and the member that holds
/// it: listed once, in the shader's order, for both the uniforms that the counterpart declares and the values that it
/// takes.
template <class S>
struct Read {
    const char* name;
    std::variant<float S::*, Vec2 S::*, Vec4 S::*> member;
};

template <class S, size_t N>
std::vector<Uniform> UniformsOf(const std::array<Read<S>, N>& reads) {
    std::vector<Uniform> uniforms;
    for (const Read<S>& read : reads) {
        constexpr UniformKind kKinds[] = {UniformKind::Float, UniformKind::Vec2, UniformKind::Vec4};
        uniforms.push_back(Number(read.name, kKinds[read.member.index()]));
    }
    return uniforms;
}

template <class S, size_t N>
void ReadInto(S& shader, const ShadingInputs& in, const std::array<Read<S>, N>& reads) {
    for (const Read<S>& read : reads) {
        const Vec4 value = in.Vector(read.name);
        std::visit(
            [&](auto member) {
                auto& into = shader.*member;
                if constexpr (std::is_same_v<std::remove_reference_t<decltype(into)>, float>) {
                    into = value.x;
                } else {
                    into = std::remove_reference_t<decltype(into)>(value);
                }
            },
            read.member);
    }
}

// ---- sprite.frag: what is drawn without a material: the picture, tinted.
struct SpriteShader {
    static constexpr std::string_view kName = "sprite";
    static std::vector<Uniform> Own() { return {}; }
    explicit SpriteShader(const ShadingInputs&) {}
    Vec4 Shade(const Fragment& f) const { return f.Main() * f.tint; }
};

// ---- adjust_color.frag: the picture with each channel multiplied and then offset.
struct AdjustColorShader {
    static constexpr std::string_view kName = "adjust_color";
    static std::vector<Uniform> Own() {
        return {Number("_MultiRed"),  Number("_MultiGreen"),  Number("_MultiBlue"),
                Number("_OffsetRed"), Number("_OffsetGreen"), Number("_OffsetBlue")};
    }
    explicit AdjustColorShader(const ShadingInputs& in)
        : multi(in.Float("_MultiRed"), in.Float("_MultiGreen"), in.Float("_MultiBlue")),
          offset(in.Float("_OffsetRed"), in.Float("_OffsetGreen"), in.Float("_OffsetBlue")) {}
    Vec4 Shade(const Fragment& f) const {
        Vec4 color = f.Main();
        color = Vec4(Vec3(color) * multi + offset * color.a, color.a);
        return color * f.tint;
    }
    Vec3 multi;
    Vec3 offset;
};

// ---- covered.frag: the picture with the render texture _CoverTex laid on it; with _Shimmer the cover swells and
// fades in slow waves.
struct CoveredShader {
    static constexpr std::string_view kName = "covered";
    static std::vector<Uniform> Own() { return {Sampler("_CoverTex"), Number("_Shimmer"), Number("time")}; }
    explicit CoveredShader(const ShadingInputs& in) : cover(in.Sampler("_CoverTex")), shimmer(in.Float("_Shimmer")) {}
    Vec4 Shade(const Fragment& f) const {
        const Vec4 base = f.Main();
        const float wave = 0.5f + 0.5f * std::sin(f.globals->time * 2.f + glm::dot(f.screenUv, Vec2(23.f, 37.f)));
        const Vec4 coverColor = cover->Sample(f.screenUv) * (1.f - shimmer * wave);
        return Vec4(Vec3(base) * (1.f - coverColor.a) + Vec3(coverColor) * base.a, base.a) * f.tint;
    }
    const TextureImage* cover;
    float shimmer;
};

// ---- curtain.frag: a collector's curtain, its picture repeated _ScaleX times across under the print in _CoverTex,
// and shaded towards both sides.
struct CurtainShader {
    static constexpr std::string_view kName = "curtain";
    static std::vector<Uniform> Own() { return {Sampler("_CoverTex"), Number("_ScaleX")}; }
    explicit CurtainShader(const ShadingInputs& in) : cover(in.Sampler("_CoverTex")), scaleX(in.Float("_ScaleX")) {}
    Vec4 Shade(const Fragment& f) const {
        // The picture is symmetrical, so going there and back over one half of it leaves no seam.
        const float across = std::abs(Fract(f.uv.x * scaleX) - 0.5f);
        const Vec4 cloth = f.Main(Vec2(0.5f + std::min(across, 0.48f), f.uv.y));
        const Vec4 print = cover->Sample(f.screenUv);
        const float toSide = std::min(f.uv.x, 1.f - f.uv.x) * scaleX;
        const Vec3 color = (Vec3(cloth) * (1.f - print.a) + Vec3(print) * cloth.a) *
                           std::lerp(0.55f, 1.f, Smoothstep(0.f, 0.08f, toSide));
        return Vec4(color, cloth.a) * f.tint;
    }
    const TextureImage* cover;
    float scaleX;
};

// ---- cut_out.frag: the picture, only where the render texture _MaskTex is opaque.
struct CutOutShader {
    static constexpr std::string_view kName = "cut_out";
    static std::vector<Uniform> Own() { return {Sampler("_MaskTex")}; }
    explicit CutOutShader(const ShadingInputs& in) : mask(in.Sampler("_MaskTex")) {}
    Vec4 Shade(const Fragment& f) const { return f.Main() * mask->SampleAlpha(f.screenUv) * f.tint; }
    const TextureImage* mask;
};

// ---- flow_light.frag: a band of light that sweeps across a picture.
struct FlowLightShader {
    static constexpr std::string_view kName = "flow_light";
    static auto Reads() {
        using S = FlowLightShader;
        return std::array<Read<S>, 12>{{{"_FlowlightColor", &S::color},
                                        {"_Power", &S::power},
                                        {"_MoveSpeed", &S::moveSpeed},
                                        {"_LargeWidth", &S::largeWidth},
                                        {"_LittleWidth", &S::littleWidth},
                                        {"_SkewRadio", &S::skew},
                                        {"_Lengthlitandlar", &S::halfLength},
                                        {"_MoveTime", &S::moveTime},
                                        {"_WidthRate", &S::widthRate},
                                        {"_HeightRate", &S::heightRate},
                                        {"_XOffset", &S::xOffset},
                                        {"_YOffset", &S::yOffset}}};
    }
    static std::vector<Uniform> Own() { return UniformsOf(Reads()); }
    explicit FlowLightShader(const ShadingInputs& in) { ReadInto(*this, in, Reads()); }
    // One pass across takes ten seconds at speed 1.
    static constexpr float kPassesPerSpeed = 0.1f;
    static constexpr float kRimWeight = 0.5f;
    Vec4 Shade(const Fragment& f) const {
        const Vec4 base = f.Main() * f.tint;
        const Vec2 at((f.uv.x - xOffset) / std::max(widthRate, 1e-4f),
                      (f.uv.y - yOffset) / std::max(heightRate, 1e-4f));
        const float travel = 1.f + 2.f * halfLength + skew;
        const float centre = Fract(moveTime * moveSpeed * kPassesPerSpeed) * travel - halfLength - skew;
        const float distance = std::abs(at.x - at.y * skew - centre);
        const float band = 1.f - Smoothstep(0.f, std::max(halfLength, 1e-4f), distance);
        const float rim =
            1.f - Smoothstep(littleWidth, littleWidth + largeWidth * 100.f, std::abs(distance - halfLength));
        const float light = std::clamp(band + rim * kRimWeight, 0.f, 1.f) * power * base.a;
        const Vec3 lit = Vec3(base) + Vec3(color) * color.a * light;
        return Vec4(glm::min(lit, Vec3(base.a)), base.a);
    }
    Vec4 color{};
    float power = 0, moveSpeed = 0, largeWidth = 0, littleWidth = 0, skew = 0, halfLength = 0, moveTime = 0,
          widthRate = 0, heightRate = 0, xOffset = 0, yOffset = 0;
};

// ---- gold_name.frag: a VIP name in gold, with a gleam that crosses the written part of the line every few seconds.
struct GoldNameShader {
    static constexpr std::string_view kName = "gold_name";
    static std::vector<Uniform> Own() {
        return {Number("_Border", UniformKind::Vec4), Number("_Range"), Number("_ExtraRange"), Number("time")};
    }
    explicit GoldNameShader(const ShadingInputs& in)
        : border(in.Vector("_Border")), range(in.Float("_Range")), extraRange(in.Float("_ExtraRange")) {}
    static constexpr Vec3 kFoot{0.80f, 0.40f, 0.04f};
    static constexpr Vec3 kMiddle{1.00f, 0.78f, 0.18f};
    static constexpr Vec3 kTop{1.00f, 0.97f, 0.72f};
    static constexpr float kGleamsPerSecond = 0.35f;
    static constexpr float kGleamWidth = 0.08f;
    static constexpr float kGleamSlant = 0.12f;
    Vec4 Shade(const Fragment& f) const {
        if (f.normal.z < 0.5f) return f.Main() * f.tint;
        const float ink = f.Main().a * f.tint.a;
        const Vec2 at(f.normal);
        const float up = std::clamp((at.y - border.z) / std::max(border.w - border.z, 1.f), 0.f, 1.f);
        const float across = std::clamp((at.x - border.x) / std::max(border.y - border.x, 1.f), 0.f, 1.f);
        Vec3 gold = up < 0.5f ? glm::mix(kFoot, kMiddle, up * 2.f) : glm::mix(kMiddle, kTop, (up - 0.5f) * 2.f);
        const float span = range + extraRange;
        const float centre = Fract(f.globals->time * kGleamsPerSecond) * (span + 2.f * kGleamWidth) - kGleamWidth;
        const float gleam = 1.f - Smoothstep(0.f, kGleamWidth, std::abs(across - centre - (up - 0.5f) * kGleamSlant));
        gold = glm::mix(gold, Vec3(1.f), gleam * 0.75f);
        return Vec4(gold * ink, ink);
    }
    Vec4 border;
    float range, extraRange;
};

// ---- grey.frag: the picture without its colour, for a control that cannot be used.
struct GreyShader {
    static constexpr std::string_view kName = "grey";
    static std::vector<Uniform> Own() { return {Number("_GreyStrength")}; }
    explicit GreyShader(const ShadingInputs& in) : strength(in.Float("_GreyStrength")) {}
    static constexpr Vec3 kLuminance{0.299f, 0.587f, 0.114f};
    static constexpr float kMostDimming = 0.4f;
    Vec4 Shade(const Fragment& f) const {
        const Vec4 color = f.Main() * f.tint;
        const float grey = glm::dot(Vec3(color), kLuminance) * (1.f - kMostDimming * std::clamp(strength, 0.f, 1.f));
        return Vec4(Vec3(grey), color.a);
    }
    float strength;
};

/// The t for which `from` + t `step` lies less than `radius` from the origin, as the two ends of a span.
std::pair<double, double> WithinCircle(glm::dvec2 from, glm::dvec2 step, double radius) {
    if (radius <= 0) return {0, 0};
    const double a = glm::dot(step, step);
    const double b = glm::dot(from, step);
    const double c = glm::dot(from, from) - radius * radius;
    if (a == 0)
        return c < 0 ? std::pair{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}
                     : std::pair{0.0, 0.0};
    const double lacking = b * b - a * c;
    if (lacking <= 0) return {0, 0};
    const double root = std::sqrt(lacking);
    return {(-b - root) / a, (-b + root) / a};
}

/// The t for which `from` + t `step` lies less than `reach` from the origin across and up.
std::pair<double, double> WithinBox(glm::dvec2 from, glm::dvec2 step, glm::dvec2 reach) {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 2; k++) {
        if (reach[k] <= 0) return {0, 0};
        if (step[k] == 0) {
            if (std::abs(from[k]) >= reach[k]) return {0, 0};
            continue;
        }
        const double one = (-reach[k] - from[k]) / step[k];
        const double other = (reach[k] - from[k]) / step[k];
        low = std::max(low, std::min(one, other));
        high = std::min(high, std::max(one, other));
    }
    return low < high ? std::pair{low, high} : std::pair{0.0, 0.0};
}

// ---- guide_circle.frag: a guide's overlay with a round hole, with a soft rim.
struct GuideCircleShader {
    static constexpr std::string_view kName = "guide_circle";
    static std::vector<Uniform> Own() {
        return {Number("_Center", UniformKind::Vec4), Number("_CircleDiameter"), Number("_SliderBorder"),
                Number("_Size", UniformKind::Vec4)};
    }
    explicit GuideCircleShader(const ShadingInputs& in)
        : center(in.Vector("_Center")),
          diameter(in.Float("_CircleDiameter")),
          sliderBorder(in.Float("_SliderBorder")),
          size(in.Vector("_Size")) {}
    Vec4 Shade(const Fragment& f) const {
        const Vec2 at = (f.uv - 0.5f) * size - center;
        const float radius = diameter * 0.5f;
        const float cover = Smoothstep(radius - std::max(sliderBorder, 0.5f), radius, glm::length(at));
        return f.tint * cover;
    }
    /// Where along the line `from` + t `step` of the overlay's units the cover may fall below 1: the t between the two
    /// returned, which are equal where it stays whole. `slack` widens the hole to allow for rounding.
    std::pair<double, double> HoleAlong(glm::dvec2 from, glm::dvec2 step, double slack) const {
        const double reach = 0.5 * static_cast<double>(diameter) + slack;
        return WithinCircle(from - glm::dvec2(center), step, reach);
    }
    /// Whether the cover is exactly 1 wherever `Shade` finds the point at least its radius away from the centre.
    bool CoverIsWholeOutside() const {
        const float radius = diameter * 0.5f;
        return std::isfinite(radius) && std::isfinite(sliderBorder) && radius - std::max(sliderBorder, 0.5f) < radius &&
               std::isfinite(center.x) && std::isfinite(center.y);
    }
    /// How far the hole reaches from the overlay's middle, for the scale of the shading's rounding.
    double Extent() const { return glm::length(glm::dvec2(center)) + std::abs(diameter) + std::abs(sliderBorder); }
    Vec2 center;
    float diameter, sliderBorder;
    Vec2 size;
};

// ---- guide_rect.frag: a guide's overlay with a rounded rectangular hole whose edge fades outwards.
struct GuideRectShader {
    static constexpr std::string_view kName = "guide_rect";
    static std::vector<Uniform> Own() {
        return {Number("_Center", UniformKind::Vec4), Number("_RectWidth"), Number("_RectHeight"),
                Number("_SliderBorder"), Number("_Size", UniformKind::Vec4)};
    }
    explicit GuideRectShader(const ShadingInputs& in)
        : center(in.Vector("_Center")),
          half(in.Float("_RectWidth"), in.Float("_RectHeight")),
          sliderBorder(in.Float("_SliderBorder")),
          size(in.Vector("_Size")) {}
    Vec4 Shade(const Fragment& f) const {
        const Vec2 at = glm::abs((f.uv - 0.5f) * size - center) - half;
        const float outside = glm::length(glm::max(at, 0.f)) + std::min(std::max(at.x, at.y), 0.f);
        const float cover = Smoothstep(0.f, std::max(sliderBorder, 0.5f), outside);
        return f.tint * cover;
    }
    /// As the circle's: the cover is below 1 only within the fade of the hole's edge, and the fade lies within the
    /// hole's rectangle grown by its width on every side.
    std::pair<double, double> HoleAlong(glm::dvec2 from, glm::dvec2 step, double slack) const {
        const glm::dvec2 reach = glm::dvec2(half) + static_cast<double>(std::max(sliderBorder, 0.5f)) + slack;
        return WithinBox(from - glm::dvec2(center), step, reach);
    }
    bool CoverIsWholeOutside() const {
        return std::isfinite(half.x) && std::isfinite(half.y) && std::isfinite(sliderBorder) &&
               std::isfinite(center.x) && std::isfinite(center.y);
    }
    double Extent() const {
        return glm::length(glm::dvec2(center)) + std::abs(half.x) + std::abs(half.y) + std::abs(sliderBorder);
    }
    Vec2 center;
    Vec2 half;
    float sliderBorder;
    Vec2 size;
};

// ---- region.frag: one tile of a surface that spreads over cells.
struct RegionShader {
    static constexpr std::string_view kName = "region";
    static auto Reads() {
        using S = RegionShader;
        return std::array<Read<S>, 10>{{{"_Box", &S::box},
                                        {"_Hollow", &S::hollow},
                                        {"_Radius", &S::radius},
                                        {"_Color", &S::color},
                                        {"_Rim", &S::rimColor},
                                        {"_Bevel", &S::bevel},
                                        {"_Gloss", &S::gloss},
                                        {"_Groove", &S::groove},
                                        {"_Band", &S::band},
                                        {"_Slide", &S::slide}}};
    }
    static std::vector<Uniform> Own() { return UniformsOf(Reads()); }
    explicit RegionShader(const ShadingInputs& in) { ReadInto(*this, in, Reads()); }
    static constexpr float kRimWidth = 0.028f;
    static constexpr Vec2 kToLight{-0.35f, 0.94f};

    float Depth(Vec2 uv) const {
        const Vec2 at = uv - 0.5f + Vec2(0.f, slide);
        const Vec2 beyond = glm::max(Vec2(box.x, box.y) - at, at - Vec2(box.z, box.w)) + radius;
        const float outside = glm::length(glm::max(beyond, 0.f)) + std::min(std::max(beyond.x, beyond.y), 0.f) - radius;
        return std::lerp(-outside, outside, hollow);
    }

    Vec4 Shade(const Fragment& f) const {
        const float depth = Depth(f.uv);

        // Screen derivatives keep the light where it is, however the tile is turned.
        const float pixel = glm::length(f.uvDx);
        const Vec2 slopes = Derivatives(f, [&](glm::ivec2 at) { return Depth(f.UvAt(at)); });
        const float facing = -glm::dot(slopes / pixel, kToLight);
        const float slope = 1.f - Smoothstep(kRimWidth, kRimWidth + bevel, depth);
        const float streak =
            Smoothstep(0.5f, 0.2f, std::abs((depth - kRimWidth) / bevel - 0.5f)) * Smoothstep(0.3f, 0.9f, facing);

        const Vec4 pattern = f.Main();
        Vec3 surfaceColor = Vec3(color) * (1.f - pattern.a) + Vec3(pattern);
        surfaceColor = glm::mix(surfaceColor, Vec3(rimColor),
                                slope * (0.25f + 0.45f * std::max(-facing, 0.f)) * (1.f - std::max(facing, 0.f)));
        surfaceColor = glm::mix(surfaceColor, Vec3(1.f), slope * std::max(facing, 0.f) * 0.3f + streak * gloss);
        const float grooveCover = std::clamp((groove.y - std::abs(depth - groove.x)) / pixel, 0.f, 1.f);
        surfaceColor = glm::mix(surfaceColor, Vec3(rimColor), grooveCover * 0.8f);
        const float rim = std::clamp((kRimWidth - depth) / pixel + 0.5f, 0.f, 1.f);
        const Vec4 surface = glm::mix(Vec4(surfaceColor, color.a), rimColor, rim);

        const float cover =
            std::clamp(depth / pixel + 0.5f, 0.f, 1.f) * static_cast<float>(band <= 0.f || depth < band);
        return Premultiply(surface) * cover * f.tint;
    }
    Vec4 box{};
    float hollow = 0, radius = 0;
    Vec4 color{}, rimColor{};
    float bevel = 0, gloss = 0;
    Vec2 groove{};
    float band = 0, slide = 0;
};

// ---- scene_wipe.frag: the wipe between two decoration scenes, a round opening about the middle of the screen.
struct SceneWipeShader {
    static constexpr std::string_view kName = "scene_wipe";
    static std::vector<Uniform> Own() { return {Number("_R"), Number("screenSize", UniformKind::Vec2)}; }
    explicit SceneWipeShader(const ShadingInputs& in) : r(in.Float("_R")) {}
    Vec4 Shade(const Fragment& f) const {
        const Vec2 screenSize = f.globals->screenSize;
        const Vec2 fromMiddle = (f.screenUv - 0.5f) * Vec2(screenSize.x / screenSize.y, 1.f);
        // Half the diagonal of the tallest screen, and a little more, so that 1 leaves nothing covered.
        const float radius = r * 0.75f;
        const float covered = Smoothstep(radius - 0.012f, radius + 0.012f, glm::length(fromMiddle));
        return f.Main() * f.tint * covered;
    }
    float r;
};

// ---- screen_masked.frag: a picture that shows only where a screen-sized mask is opaque.
struct ScreenMaskedShader {
    static constexpr std::string_view kName = "screen_masked";
    static std::vector<Uniform> Own() { return {Sampler("_MaskTex")}; }
    explicit ScreenMaskedShader(const ShadingInputs& in) : mask(in.Sampler("_MaskTex")) {}
    Vec4 Shade(const Fragment& f) const { return f.Main() * f.tint * mask->SampleAlpha(f.screenUv); }
    const TextureImage* mask;
};

// ---- strip.frag: the band of a line mesh, with round corners and an end cap.
struct StripShader {
    static constexpr std::string_view kName = "strip";
    static std::vector<Uniform> Own() {
        return {Sampler("_EndTex1"),       Sampler("_EndTex2"),
                Number("_EndTexRate"),     Number("_HeightThreshold"),
                Number("_EndTexUVHeight"), Number("_FillUVHeight"),
                Number("_WidthScale"),     Number("mainTextureOffset", UniformKind::Vec2)};
    }
    explicit StripShader(const ShadingInputs& in)
        : end1(in.Sampler("_EndTex1")),
          end2(in.Sampler("_EndTex2")),
          endRate(in.Float("_EndTexRate")),
          heightThreshold(in.Float("_HeightThreshold")),
          endUvHeight(in.Float("_EndTexUVHeight")),
          fillUvHeight(in.Float("_FillUVHeight")),
          widthScale(in.Float("_WidthScale")) {}

    // In a corner, normal holds the picture's aspect, the V of the nearest straight edge, and which half of which
    // turn it is.
    Vec2 RoundCorner(const Fragment& f, Vec2 at) const {
        if (f.normal.z < 0.5f) return at;
        const bool turnsLeft = Fract(f.normal.z * 5.f) > 0.5f;
        const float away = f.normal.z < 0.7f ? 1.f : -1.f;
        const float side = widthScale / f.normal.x;
        const float edge = f.normal.y + f.globals->mainTextureOffset.y;
        const Vec2 fromInner(turnsLeft ? at.x : 1.f - at.x, (at.y - edge) * away / side);
        const float radius = glm::length(fromInner);
        const float swept = std::atan2(fromInner.y, std::max(fromInner.x, 1e-5f)) / 1.5707963f;
        return {turnsLeft ? radius : 1.f - radius, edge + away * swept * side};
    }

    Vec4 Shade(const Fragment& f) const {
        const Vec2 at = RoundCorner(f, f.uv);
        const Vec2 cap(at.x, 1.f - (heightThreshold - at.y) / endUvHeight);
        const Vec2 capInside = glm::clamp(cap, 0.01f, 0.99f);  // The pictures repeat, so their edges would bleed.
        const Vec4 end = glm::mix(end1->Sample(capInside), end2->Sample(capInside), endRate);
        const Vec4 body = f.Main(Vec2(at.x, at.y + fillUvHeight));
        return (cap.y < 0.f ? body : end) * f.tint * static_cast<float>(at.x >= 0.f && at.x <= 1.f && cap.y <= 1.f);
    }
    const TextureImage* end1;
    const TextureImage* end2;
    float endRate, heightThreshold, endUvHeight, fillUvHeight, widthScale;
};

// ---- The outlines of text: around each glyph the most ink found in sixteen directions, at its width and half of it.
constexpr int kOutlineDirections = 16;

/// The glyph's own ink, and none beyond its picture, which shares a page with others.
float GlyphInk(const Fragment& f, Vec2 at) {
    return f.Main(at).a * static_cast<float>(at == glm::clamp(at, Vec2(f.uv1.x, f.uv1.y), Vec2(f.uv1.z, f.uv1.w)));
}

float Rim(const Fragment& f, float width) {
    // mat2(dFdx(uv), dFdy(uv)) * width, column by column.
    const Vec2 alongX = f.uvDx * width;
    const Vec2 alongY = f.uvDy * width;
    float rim = 0;
    for (int i = 0; i < kOutlineDirections; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kOutlineDirections);
        const Vec2 offset = alongX * std::cos(angle) + alongY * std::sin(angle);
        rim = std::max(rim, std::max(GlyphInk(f, f.uv + offset), GlyphInk(f, f.uv + offset * 0.5f)));
    }
    return rim;
}

// ---- text_outline.frag: a glyph with an even outline; normal.z is the width in pixels, uv3 the colour.
struct TextOutlineShader {
    static constexpr std::string_view kName = "text_outline";
    static std::vector<Uniform> Own() { return {}; }
    explicit TextOutlineShader(const ShadingInputs&) {}
    Vec4 Shade(const Fragment& f) const {
        const float rim = Rim(f, f.normal.z);
        const Vec4 fill = f.tint * GlyphInk(f, f.uv);
        return fill + Premultiply(f.uv3) * rim * f.tint.a * (1.f - fill.a);
    }
};

// ---- TextEffect/Text2DOutline.frag: a glyph with an outline of _OutlineWidth, or, where uv3.x is -1, its shadow
// with an outline of _ShadowOutlineWidth.
struct Text2DOutlineShader {
    static constexpr std::string_view kName = "TextEffect/Text2DOutline";
    static std::vector<Uniform> Own() {
        return {Number("_OutlineColor", UniformKind::Vec4), Number("_OutlineWidth"),
                Number("_ShadowOutlineColor", UniformKind::Vec4), Number("_ShadowOutlineWidth")};
    }
    explicit Text2DOutlineShader(const ShadingInputs& in)
        : outlineColor(in.Vector("_OutlineColor")),
          outlineWidth(in.Float("_OutlineWidth")),
          shadowColor(in.Vector("_ShadowOutlineColor")),
          shadowWidth(in.Float("_ShadowOutlineWidth")) {}
    Vec4 Shade(const Fragment& f) const {
        const bool shadow = f.uv3.x < -0.5f;
        const float width = shadow ? shadowWidth : outlineWidth;
        const Vec4 rimColor = shadow ? shadowColor * Vec4(1.f, 1.f, 1.f, f.tint.a) : outlineColor;
        const float rim = Rim(f, width);
        const Vec4 fill = f.tint * GlyphInk(f, f.uv);
        return fill + Premultiply(rimColor) * rim * f.tint.a * (1.f - fill.a);
    }
    Vec4 outlineColor;
    float outlineWidth;
    Vec4 shadowColor;
    float shadowWidth;
};

// ---- tutoral_mask.frag: turns a picture of holes into a mask, opaque everywhere else, with a soft edge.
struct TutoralMaskShader {
    static constexpr std::string_view kName = "tutoral_mask";
    static std::vector<Uniform> Own() { return {Number("screenSize", UniformKind::Vec2)}; }
    explicit TutoralMaskShader(const ShadingInputs&) {}
    static constexpr float kSoftness = 0.003f;  // Of the screen's height.
    Vec4 Shade(const Fragment& f) const {
        const Vec2 screenSize = f.globals->screenSize;
        const Vec2 reach = kSoftness * Vec2(screenSize.y / screenSize.x, 1.f);
        float hole = 0;
        for (int y = -1; y <= 1; ++y) {
            for (int x = -1; x <= 1; ++x) {
                hole += f.Main(glm::clamp(f.uv + Vec2(x, y) * reach * 0.5f, 0.001f, 0.999f)).a;
            }
        }
        return Vec4(1.f - hole / 9.f);
    }
};

/// One triangle of the batch as GL would shade it with the shader: each pixel shaded, then masked and made to add as
/// the prelude's main() does, then blended.
template <class Shader>
class ShadedTriangle {
public:
    ShadedTriangle(const TriangleJob& job, const Shader& shader, Fragment& fragment, const FrameVertex* corner,
                   const TriangleSetup& triangle)
        : job(job), shader(shader), fragment(fragment), triangle(triangle) {
        for (int k = 0; k < 3; k++) {
            const FrameVertex& vertex = corner[k];
            const Vec2 uv(vertex.positionAndUv.z, vertex.positionAndUv.w);
            at[k] = {uv,
                     glm::mix(Vec2(vertex.region.x, vertex.region.y), Vec2(vertex.region.z, vertex.region.w), uv),
                     Vec2(vertex.positionAndUv.x, vertex.positionAndUv.y),
                     vertex.color,
                     vertex.uv1,
                     vertex.uv3,
                     vertex.normal};
        }
        // Flat outputs come from the last corner, as GL ES takes them.
        fragment.region = corner[2].region;
        fragment.flags = corner[2].flags;
        const auto change = [&](Vec2 w) { return (at[1].uv - at[0].uv) * w.x + (at[2].uv - at[0].uv) * w.y; };
        fragment.uvDx = change(triangle.WeightsDx());
        fragment.uvDy = change(triangle.WeightsDy());
    }

    /// Shades and blends the pixel (x, y), which the triangle covers.
    void operator()(int x, int y) const {
        const auto lerp = [](const auto& a, const auto& b, const auto& c, Vec2 w) {
            return a + (b - a) * w.x + (c - a) * w.y;
        };
        const Vec2 w = triangle.Weights(x, y);
        fragment.pixel = {x, y};
        fragment.uv = lerp(at[0].uv, at[1].uv, at[2].uv, w);
        fragment.atlasUv = lerp(at[0].atlasUv, at[1].atlasUv, at[2].atlasUv, w);
        fragment.screenUv = lerp(at[0].screenUv, at[1].screenUv, at[2].screenUv, w);
        fragment.tint = lerp(at[0].tint, at[1].tint, at[2].tint, w);
        fragment.uv1 = lerp(at[0].uv1, at[1].uv1, at[2].uv1, w);
        fragment.uv3 = lerp(at[0].uv3, at[1].uv3, at[2].uv3, w);
        fragment.normal = lerp(at[0].normal, at[1].normal, at[2].normal, w);
        Vec4 color = shader.Shade(fragment);
        if (job.masked) color *= std::lerp(1.f, fragment.GridMask(), fragment.flags.y);
        color.a *= 1.f - fragment.flags.x;
        Pixel& pixel = job.target->Row(y)[x];
        pixel = Over(pixel, PixelOf(color));
    }

private:
    // What each corner carries, as common.vert hands it on.
    struct Varyings {
        Vec2 uv, atlasUv, screenUv;
        Vec4 tint, uv1, uv3;
        Vec3 normal;
    };

    const TriangleJob& job;
    const Shader& shader;
    Fragment& fragment;
    const TriangleSetup& triangle;
    Varyings at[3];
};

/// Draws one triangle of the batch as GL would with the shader, every covered pixel shaded on its own.
template <class Shader>
void DrawTriangle(const TriangleJob& job, const Shader& shader, Fragment& fragment, const FrameVertex* corner,
                  const TriangleSetup& triangle) {
    ForEachPixel(triangle, job.clip, ShadedTriangle<Shader>(job, shader, fragment, corner, triangle));
}

/// Hands `draw` each triangle of the job that reaches its clip, with the shader and a fragment to shade it with.
template <class Shader, class Draw>
void ForEachTriangle(const TriangleJob& job, Draw draw) {
    const Globals globals(job.inputs);
    const Shader shader(job.inputs);
    Fragment fragment;
    fragment.globals = &globals;
    for (size_t first = 0; first + 3 <= job.vertices.size(); first += 3) {
        if (!job.MayReach(first, job.clip)) continue;
        const FrameVertex* corner = &job.vertices[first];
        const TriangleSetup triangle(corner, job.viewport);
        if (triangle.IsEmpty() || !triangle.Bounds().Overlaps(job.clip)) continue;
        draw(shader, fragment, corner, triangle);
    }
}

template <class Shader>
void DrawWith(const TriangleJob& job) {
    ForEachTriangle<Shader>(
        job, [&](const Shader& shader, Fragment& fragment, const FrameVertex* corner, const TriangleSetup& triangle) {
            DrawTriangle(job, shader, fragment, corner, triangle);
        });
}

/// Where uv lies at the pixel centres of a triangle's rows, found in doubles: at the lower left pixel of `within`, and
/// its steps from a pixel to the next along x and along y.
struct UvAcrossRows {
    UvAcrossRows(const FrameVertex* corner, const TriangleSetup& triangle, const PixelRect& within) {
        const glm::dvec2 uv0(corner[0].positionAndUv.z, corner[0].positionAndUv.w);
        const glm::dvec2 toSecond = glm::dvec2(corner[1].positionAndUv.z, corner[1].positionAndUv.w) - uv0;
        const glm::dvec2 toThird = glm::dvec2(corner[2].positionAndUv.z, corner[2].positionAndUv.w) - uv0;
        const glm::dvec2 weights(triangle.Weights(within.low.x, within.low.y));
        const glm::dvec2 weightsDx(triangle.WeightsDx());
        const glm::dvec2 weightsDy(triangle.WeightsDy());
        origin = uv0 + toSecond * weights.x + toThird * weights.y;
        alongX = toSecond * weightsDx.x + toThird * weightsDx.y;
        alongY = toSecond * weightsDy.x + toThird * weightsDy.y;
        // The shading rounds in floats: its weights to a few steps of their largest term, and uv to a few steps of
        // this.
        const glm::dvec2 far = glm::abs(glm::dvec2(within.high)) + 1.0;
        const double weightScale =
            glm::length(weights) + 2 * (glm::length(weightsDx) * far.x + glm::length(weightsDy) * far.y);
        reach = 1 + glm::length(uv0) + (glm::length(toSecond) + glm::length(toThird)) * weightScale;
    }

    glm::dvec2 origin, alongX, alongY;
    double reach;
};

/// Hands `draw` each row of the triangle within `within`: the row, its y, the first pixel that the triangle covers on
/// it and the end of them, and uv at that first pixel, found in doubles.
template <class Draw>
void ForEachRowAcross(const TriangleJob& job, const TriangleSetup& triangle, const PixelRect& within, glm::dvec2 origin,
                      glm::dvec2 alongX, glm::dvec2 alongY, Draw draw) {
    for (int y = within.low.y; y < within.high.y; y++) {
        const auto [first, end] = triangle.Span(y, within.low.x, within.high.x);
        if (first >= end) continue;
        const glm::dvec2 rowStart = origin + alongY * static_cast<double>(y - within.low.y) +
                                    alongX * static_cast<double>(first - within.low.x);
        draw(job.target->Row(y), y, first, end, rowStart);
    }
}

/// Blends rows of pixels under one colour, as `Over` does, with the colour taken apart once, in a loop that the
/// compiler can widen.
class FlatBlend {
public:
    explicit FlatBlend(Pixel flat)
        : flat(flat),
          keep(255 - AlphaOf(flat)),
          redBlue(flat & kEvenChannels),
          alphaGreen((flat >> 8) & kEvenChannels) {}

    void operator()(Pixel* row, int from, int to) const {
        if (flat == 0) return;
        if (keep == 0) {
            std::fill(row + from, row + to, flat);
            return;
        }
        for (int x = from; x < to; x++) {
            const Pixel under = row[x];
            row[x] = AddPairHeld(redBlue, MulBytePair(under & kEvenChannels, keep)) |
                     AddPairHeld(alphaGreen, MulBytePair((under >> 8) & kEvenChannels, keep)) << 8;
        }
    }

private:
    Pixel flat;
    std::uint32_t keep, redBlue, alphaGreen;
};

/// A guide's overlay, which is mostly the tint itself: on each row the pixels about the hole are shaded one by one, as
/// `DrawTriangle` does, and those on either side, where the cover is whole, are blended as one colour. The two give
/// the same pixels: the hole is found in doubles and widened by more than the shading's rounding can move its edge.
/// Returns false, having drawn nothing, for a triangle whose tint changes across it or that the grid mask reaches.
template <class Shader>
bool DrawGuideTriangle(const TriangleJob& job, const Shader& shader, Fragment& fragment, const FrameVertex* corner,
                       const TriangleSetup& triangle) {
    const Vec4 tint = corner[0].color;
    const Vec3 flags = corner[2].flags;
    if (corner[1].color != tint || corner[2].color != tint) return false;
    if (job.masked && flags.y != 0.f) return false;
    if (!shader.CoverIsWholeOutside()) return false;

    const PixelRect within = triangle.Bounds().Within(job.clip);
    if (within.IsEmpty()) return true;
    // Where each pixel centre lies in the overlay's units, from the lower left pixel on, as `Shade` finds it from uv.
    using glm::dvec2;
    const dvec2 size(shader.size);
    const UvAcrossRows rows(corner, triangle, within);
    const dvec2 origin = (rows.origin - 0.5) * size;
    const dvec2 alongX = rows.alongX * size;
    const dvec2 alongY = rows.alongY * size;
    // The rest rounds to a few of the overlay's own lengths. Two pixels more, and a good many times the rounding, keep
    // every pixel whose cover could be below 1 in the hole.
    const double lengthScale = rows.reach * (std::abs(size.x) + std::abs(size.y)) + shader.Extent();
    const double slack = 2 * (glm::length(alongX) + glm::length(alongY)) + 1e-4 * lengthScale;
    if (!std::isfinite(slack) || !std::isfinite(glm::length(origin))) return false;

    const FlatBlend blend(PixelOf(Vec4(Vec3(tint), tint.a * (1.f - flags.x))));
    const ShadedTriangle<Shader> shade(job, shader, fragment, corner, triangle);
    const auto drawRow = [&](Pixel* row, int y, int first, int end, dvec2 rowStart) {
        const auto [low, high] = shader.HoleAlong(rowStart, alongX, slack);
        int holeFrom = end;
        int holeTo = end;
        if (low < high) {
            holeFrom = static_cast<int>(std::clamp(std::floor(low) - 1, 0.0, static_cast<double>(end - first))) + first;
            holeTo = static_cast<int>(std::clamp(std::ceil(high) + 1, 0.0, static_cast<double>(end - first))) + first;
        }
        blend(row, first, holeFrom);
        for (int x = holeFrom; x < holeTo; x++) shade(x, y);
        blend(row, holeTo, end);
    };
    ForEachRowAcross(job, triangle, within, origin, alongX, alongY, drawRow);
    return true;
}

/// tutoral_mask over a picture of holes that is clear outside a known part of it, as a render texture is beyond what
/// was drawn on it: the mask is whole wherever none of a pixel's nine samples can reach that part, so on each row only
/// the pixels whose samples may reach it are shaded one by one, as `DrawTriangle` does, and those on either side are
/// blended as the one colour that shading gives them. The two give the same pixels: the part is found in doubles and
/// widened by two texels, two pixels and more than floats can stray; and the pixels about the holes are shaded with the
/// shader's own sums, of uv and alpha alone. Returns false, having drawn nothing, for a picture that repeats or whose
/// clear part is unknown, and for a triangle that the grid mask reaches.
bool DrawHoleMaskTriangle(const TriangleJob& job, const Fragment& fragment, const FrameVertex* corner,
                          const TriangleSetup& triangle) {
    const TextureImage* holes = fragment.globals->mainTexture;
    if (!holes || !holes->image || holes->repeats || !holes->ink) return false;
    const Vec3 flags = corner[2].flags;
    if (job.masked && flags.y != 0.f) return false;
    using glm::dvec2;
    const Vec4 region = corner[2].region;
    const dvec2 regionLow(region.x, region.y);
    const dvec2 regionSize = dvec2(region.z, region.w) - regionLow;
    if (!(std::abs(regionSize.x) > 1e-6 && std::abs(regionSize.y) > 1e-6)) return false;

    const PixelRect within = triangle.Bounds().Within(job.clip);
    if (within.IsEmpty()) return true;
    const UvAcrossRows rows(corner, triangle, within);
    const dvec2 origin = rows.origin;
    const dvec2 alongX = rows.alongX;
    const dvec2 alongY = rows.alongY;
    const double slack = 2 * (glm::length(alongX) + glm::length(alongY)) + 1e-4 * rows.reach;
    if (!std::isfinite(slack) || !std::isfinite(glm::length(origin))) return false;

    // The parts of uv where a pixel's samples may find ink, one for each rectangle of inked texels: on each axis the
    // texels, two more on each side for the nearest texel or the filter's pair and the rounding of the picture's
    // region, without bound where a sample clamped to the picture's edge reads its edge texels, then widened by the
    // samples' reach and the slack.
    const dvec2 size(holes->image.Size());
    const dvec2 reach = dvec2(TutoralMaskShader::kSoftness) *
                        dvec2(fragment.globals->screenSize.y / fragment.globals->screenSize.x, 1.0);
    if (!std::isfinite(reach.x) || !std::isfinite(reach.y)) return false;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kLeastSample = 0.001;
    constexpr double kMostSample = 0.999;
    struct Part {
        dvec2 low, high;
    };
    std::vector<Part> parts;
    for (const PixelRect& ink : *holes->ink) {
        if (ink.IsEmpty()) continue;
        Part& part = parts.emplace_back();
        for (int axis = 0; axis < 2; axis++) {
            double first = ((ink.low[axis] - 2) / size[axis] - regionLow[axis]) / regionSize[axis];
            double last = ((ink.high[axis] + 2) / size[axis] - regionLow[axis]) / regionSize[axis];
            if (first > last) std::swap(first, last);
            const double margin = reach[axis] * 0.5 + slack;
            const bool fromEdge = ink.low[axis] <= 0 || ink.high[axis] >= holes->image.Size()[axis];
            part.low[axis] = fromEdge || first <= kLeastSample + slack ? -kInfinity : first - margin;
            part.high[axis] = fromEdge || last >= kMostSample - slack ? kInfinity : last + margin;
        }
    }

    // A whole mask is white, and adds where the batch adds light.
    const FlatBlend blend(PixelOf(Vec4(1, 1, 1, 1.f - flags.x)));
    // A pixel that may find ink, shaded with the sums that `ShadedTriangle` and `Shade` make, of uv and alpha alone.
    const Vec2 uvs[3] = {Vec2(corner[0].positionAndUv.z, corner[0].positionAndUv.w),
                         Vec2(corner[1].positionAndUv.z, corner[1].positionAndUv.w),
                         Vec2(corner[2].positionAndUv.z, corner[2].positionAndUv.w)};
    const Vec2 sampleReach =
        TutoralMaskShader::kSoftness * Vec2(fragment.globals->screenSize.y / fragment.globals->screenSize.x, 1.f);
    const bool nearest = holes->filter == TextureImage::Filter::Nearest;
    const auto shade = [&](int x, int y) {
        const Vec2 w = triangle.Weights(x, y);
        const Vec2 uv = uvs[0] + (uvs[1] - uvs[0]) * w.x + (uvs[2] - uvs[0]) * w.y;
        float hole = 0;
        for (int sampleY = -1; sampleY <= 1; ++sampleY) {
            for (int sampleX = -1; sampleX <= 1; ++sampleX) {
                const Vec2 at = glm::clamp(uv + Vec2(sampleX, sampleY) * sampleReach * 0.5f, 0.001f, 0.999f);
                const float outside = flags.z * static_cast<float>(at != glm::clamp(at, 0.f, 1.f));
                const Vec2 place = glm::mix(Vec2(region.x, region.y), Vec2(region.z, region.w), at);
                // Read pixel for pixel, the alpha alone is the same number as the alpha of the whole texel.
                hole += (nearest ? holes->SampleAlpha(place) : holes->Sample(place).a) * (1.f - outside);
            }
        }
        Vec4 color(1.f - hole / 9.f);
        color.a *= 1.f - flags.x;
        Pixel& pixel = job.target->Row(y)[x];
        pixel = Over(pixel, PixelOf(color));
    };
    std::vector<std::pair<int, int>> shaded;
    const auto drawRow = [&](Pixel* row, int y, int first, int end, dvec2 rowStart) {
        // For each part, the pixels of the row, from its first, whose uv lies within it on both axes.
        shaded.clear();
        for (const Part& part : parts) {
            double low = -kInfinity;
            double high = kInfinity;
            for (int axis = 0; axis < 2 && low <= high; axis++) {
                if (std::abs(alongX[axis]) < 1e-12) {
                    if (!(rowStart[axis] >= part.low[axis] && rowStart[axis] <= part.high[axis])) low = kInfinity;
                    continue;
                }
                double from = (part.low[axis] - rowStart[axis]) / alongX[axis];
                double to = (part.high[axis] - rowStart[axis]) / alongX[axis];
                if (from > to) std::swap(from, to);
                low = std::max(low, from);
                high = std::min(high, to);
            }
            if (!(low <= high)) continue;
            const double count = static_cast<double>(end - first);
            shaded.emplace_back(static_cast<int>(std::clamp(std::floor(low) - 1, 0.0, count)) + first,
                                static_cast<int>(std::clamp(std::ceil(high) + 1, 0.0, count)) + first);
        }
        std::ranges::sort(shaded);
        int x = first;
        for (const auto& [from, to] : shaded) {
            if (x < from) blend(row, x, from);
            for (x = std::max(x, from); x < to; x++) shade(x, y);
        }
        if (x < end) blend(row, x, end);
    };
    ForEachRowAcross(job, triangle, within, origin, alongX, alongY, drawRow);
    return true;
}

void DrawHoleMask(const TriangleJob& job) {
    ForEachTriangle<TutoralMaskShader>(job, [&](const TutoralMaskShader& shader, Fragment& fragment,
                                                const FrameVertex* corner, const TriangleSetup& triangle) {
        if (!DrawHoleMaskTriangle(job, fragment, corner, triangle)) {
            DrawTriangle(job, shader, fragment, corner, triangle);
        }
    });
}

template <class Shader>
void DrawGuide(const TriangleJob& job) {
    ForEachTriangle<Shader>(
        job, [&](const Shader& shader, Fragment& fragment, const FrameVertex* corner, const TriangleSetup& triangle) {
            if (!DrawGuideTriangle(job, shader, fragment, corner, triangle)) {
                DrawTriangle(job, shader, fragment, corner, triangle);
            }
        });
}

/// A glyph and its outline, as the outline shaders shade it, with the ink of the glyph's picture found in whole
/// numbers: each sample filtered as eight-bit textures are, from texel places that step by the same amounts at every
/// pixel of the triangle. Returns false, having drawn nothing, for a triangle whose corners differ in what the outline
/// takes once for all of it (its width, the glyph's bounds, whether it is a shadow).
template <class Shader>
bool DrawOutlinedGlyph(const TriangleJob& job, const Shader& shader, const TextureImage& texture,
                       const FrameVertex* corner, const TriangleSetup& triangle) {
    constexpr bool kPlain = std::is_same_v<Shader, TextOutlineShader>;
    for (int k = 1; k < 3; k++) {
        if (corner[k].uv1 != corner[0].uv1) return false;
        if (kPlain && corner[k].normal.z != corner[0].normal.z) return false;
        if (!kPlain && (corner[k].uv3.x < -0.5f) != (corner[0].uv3.x < -0.5f)) return false;
    }
    float width = corner[0].normal.z;
    bool shadow = false;
    if constexpr (!kPlain) {
        shadow = corner[0].uv3.x < -0.5f;
        width = shadow ? shader.shadowWidth : shader.outlineWidth;
    }
    const Vec4 region = corner[2].region;
    const Vec3 flags = corner[2].flags;
    const Vec2 uv0(corner[0].positionAndUv.z, corner[0].positionAndUv.w);
    const Vec2 uv1(corner[1].positionAndUv.z, corner[1].positionAndUv.w);
    const Vec2 uv2(corner[2].positionAndUv.z, corner[2].positionAndUv.w);
    const auto change = [&](Vec2 w) { return (uv1 - uv0) * w.x + (uv2 - uv0) * w.y; };
    const Vec2 alongX = change(triangle.WeightsDx()) * width;
    const Vec2 alongY = change(triangle.WeightsDy()) * width;

    // Where the ink may lie: within the glyph's own picture, and for a sprite within its region.
    Vec2 low(corner[0].uv1.x, corner[0].uv1.y);
    Vec2 high(corner[0].uv1.z, corner[0].uv1.w);
    if (flags.z > 0.5f) {
        low = glm::max(low, Vec2(0.f));
        high = glm::min(high, Vec2(1.f));
    }
    const glm::ivec2 size = texture.image.Size();
    const Vec2 texelsPerUv = (Vec2(region.z, region.w) - Vec2(region.x, region.y)) * Vec2(size);
    // Each direction at the outline's width and at half of it, in the glyph's uv and in texels.
    constexpr int kSamples = 2 * kOutlineDirections;
    std::array<Vec2, kSamples> offsets{};
    std::array<glm::i64vec2, kSamples> texelOffsets{};
    for (int i = 0; i < kOutlineDirections; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kOutlineDirections);
        const Vec2 offset = alongX * std::cos(angle) + alongY * std::sin(angle);
        offsets[2 * i] = offset;
        offsets[2 * i + 1] = offset * 0.5f;
    }
    for (int i = 0; i < kSamples; ++i) {
        const Vec2 texels = offsets[i] * texelsPerUv;
        texelOffsets[i] = {TexelPlace(texels.x), TexelPlace(texels.y)};
    }

    const Image& image = texture.image;
    // The ink at a place in texels, filtered, from 0 to 255.
    const auto ink = [&](glm::i64vec2 at) {
        const int x0 = static_cast<int>(at.x >> kTexelFraction);
        const int y0 = static_cast<int>(at.y >> kTexelFraction);
        const auto wx = static_cast<std::uint32_t>((at.x >> (kTexelFraction - 8)) & 0xff);
        const auto wy = static_cast<std::uint32_t>((at.y >> (kTexelFraction - 8)) & 0xff);
        const Pixel* lower = image.Row(std::clamp(y0, 0, size.y - 1));
        const Pixel* upper = image.Row(std::clamp(y0 + 1, 0, size.y - 1));
        const int left = std::clamp(x0, 0, size.x - 1);
        const int right = std::clamp(x0 + 1, 0, size.x - 1);
        const std::uint32_t bottom = (AlphaOf(lower[left]) * (256 - wx) + AlphaOf(lower[right]) * wx) >> 8;
        const std::uint32_t top = (AlphaOf(upper[left]) * (256 - wx) + AlphaOf(upper[right]) * wx) >> 8;
        return (bottom * (256 - wy) + top * wy + 128) >> 8;
    };
    const auto inside = [&](Vec2 at) { return at == glm::clamp(at, low, high); };
    constexpr float kByte = 1.f / 255.f;
    const PixelRect within = triangle.Bounds().Within(job.clip);
    for (int y = within.low.y; y < within.high.y; y++) {
        const auto [first, end] = triangle.Span(y, within.low.x, within.high.x);
        Pixel* row = job.target->Row(y);
        for (int x = first; x < end; x++) {
            const Vec2 w = triangle.Weights(x, y);
            const Vec2 uv = uv0 + (uv1 - uv0) * w.x + (uv2 - uv0) * w.y;
            const Vec2 texels =
                (Vec2(region.x, region.y) + (Vec2(region.z, region.w) - Vec2(region.x, region.y)) * uv) * Vec2(size) -
                0.5f;
            const glm::i64vec2 at(TexelPlace(texels.x), TexelPlace(texels.y));
            std::uint32_t rim = 0;
            for (int i = 0; i < kSamples && rim < 255; ++i) {
                if (inside(uv + offsets[i])) rim = std::max(rim, ink(at + texelOffsets[i]));
            }
            const std::uint32_t own = inside(uv) ? ink(at) : 0;
            if (rim == 0 && own == 0) continue;
            const Vec4 tint =
                corner[0].color + (corner[1].color - corner[0].color) * w.x + (corner[2].color - corner[0].color) * w.y;
            Vec4 rimColor;
            if constexpr (kPlain) {
                rimColor =
                    corner[0].uv3 + (corner[1].uv3 - corner[0].uv3) * w.x + (corner[2].uv3 - corner[0].uv3) * w.y;
            } else {
                rimColor = shadow ? shader.shadowColor * Vec4(1.f, 1.f, 1.f, tint.a) : shader.outlineColor;
            }
            const Vec4 fill = tint * (static_cast<float>(own) * kByte);
            Vec4 color = fill + Premultiply(rimColor) * (static_cast<float>(rim) * kByte) * tint.a * (1.f - fill.a);
            color.a *= 1.f - flags.x;
            row[x] = Over(row[x], PixelOf(color));
        }
    }
    return true;
}

/// Text with an outline: each triangle of a glyph through `DrawOutlinedGlyph`, or shaded step by step where it cannot.
template <class Shader>
void DrawOutlinedText(const TriangleJob& job) {
    ForEachTriangle<Shader>(
        job, [&](const Shader& shader, Fragment& fragment, const FrameVertex* corner, const TriangleSetup& triangle) {
            const TextureImage& texture = *fragment.globals->mainTexture;
            const bool fast =
                texture.image && !texture.repeats && texture.filter == TextureImage::Filter::Linear && !job.masked;
            if (!fast || !DrawOutlinedGlyph(job, shader, texture, corner, triangle)) {
                DrawTriangle(job, shader, fragment, corner, triangle);
            }
        });
}

/// The grid mask's share out of 256 for each alpha of its texture: smoothstep(0.4, 0.8, alpha).
const std::array<std::uint32_t, 256>& GridMaskShares() {
    static const std::array<std::uint32_t, 256> shares = [] {
        std::array<std::uint32_t, 256> made{};
        for (int alpha = 0; alpha < 256; alpha++) {
            made[alpha] = static_cast<std::uint32_t>(std::lround(Smoothstep(0.4f, 0.8f, alpha / 255.f) * 256.f));
        }
        return made;
    }();
    return shares;
}

/// Where a masked triangle reads the grid mask: a render texture of the frame's size, read pixel for pixel, so that
/// the pixel's own place gives it; or a single pixel, as while drawing into a render texture, where it is white.
struct MaskReading {
    const Image* mask = nullptr;
    glm::ivec2 origin{0, 0};

    static std::optional<MaskReading> Of(const TextureImage& texture, const PixelRect& viewport) {
        const glm::ivec2 size = texture.image.Size();
        const bool single = size == glm::ivec2(1, 1);
        if (single || (texture.filter == TextureImage::Filter::Nearest && size == viewport.high - viewport.low)) {
            return MaskReading{&texture.image, single ? glm::ivec2(0) : viewport.low};
        }
        return std::nullopt;
    }
};

/// What adjust_color does to each channel of the picture before it is tinted: multiplies it, then adds an offset in
/// proportion to its alpha, each in 256ths.
struct ChannelAdjustment {
    ChannelAdjustment() = default;
    ChannelAdjustment(Vec3 multiplied, Vec3 offsets)
        : multi(glm::clamp(glm::round(multiplied * 256.f), -1e8f, 1e8f)),
          offset(glm::clamp(glm::round(offsets * 256.f), -1e8f, 1e8f)),
          lanes(wide::Adjustment(multi, offset)),
          fitsWide(Fits(multi, offset)) {}

    glm::ivec3 multi{256, 256, 256};
    glm::ivec3 offset{0, 0, 0};
    /// The same for `wide::Adjusted`, and whether they fit it: an adjusted channel must stay within sixteen bits.
    __m128i lanes = wide::Adjustment(multi, offset);
    bool fitsWide = Fits(multi, offset);

private:
    static bool Fits(glm::ivec3 multi, glm::ivec3 offset) {
        const glm::ivec3 most = glm::abs(multi) + glm::abs(offset);
        return std::max(most.x, std::max(most.y, most.z)) <= std::numeric_limits<std::int16_t>::max();
    }
};

/// Which pixels of a row of a turned picture may read ink, where the picture knows where each of its rows has it and is
/// held at its edges: those beyond, at either end of the row, read clear texels alone, which leave the target as it
/// was. The texels' places step evenly along a row, so the pixels that read within a span of columns lie together.
class InkAlongRows {
public:
    /// `reach` is how many texels beyond its own each pixel reads across and up: one where it is filtered. `step` is
    /// a pixel's move in texels, with sixteen bits of fraction.
    InkAlongRows(const TextureImage& texture, bool repeats, int reach, glm::i64vec2 step)
        : ink(!repeats && texture.rowInk &&
                      texture.rowInk->rows.size() == static_cast<size_t>(texture.image.Size().y) &&
                      texture.image.Size().y > 0
                  ? &*texture.rowInk
                  : nullptr),
          size(texture.image.Size()),
          reach(reach),
          step(step),
          perStep(step.x != 0 ? 1.0 / static_cast<double>(step.x) : 0) {}

    explicit operator bool() const { return ink != nullptr; }

    /// Of `count` pixels from the one at `at` (in texels with sixteen bits of fraction, less half a texel where it is
    /// filtered), the first and the end of those that may read ink, counted from that one: those whose texels, the
    /// neighbours that they filter with included, reach the span from the first texel with ink to the last in any of
    /// the rows that the pixels read.
    std::pair<int, int> PixelsReading(glm::i64vec2 at, int count) const {
        const std::int64_t lastY = at.y + step.y * (count - 1);
        const int lowest = RowOf(std::min(at.y, lastY));
        const int highest = RowOf(std::max(at.y, lastY)) + reach;
        RowInk::Span either{size.x, 0};
        for (int row = std::clamp(lowest, 0, size.y - 1); row <= std::clamp(highest, 0, size.y - 1); row++) {
            const RowInk::Span span = ink->rows[static_cast<size_t>(row)];
            if (span.IsEmpty()) continue;
            either = {std::min(either.begin, span.begin), std::max(either.end, span.end)};
        }
        if (either.IsEmpty()) return {0, 0};
        // The pixels whose first column lies from `low` up to `high` read some of it; held at the edges, those beyond
        // an edge read the edge's column.
        constexpr std::int64_t kFar = std::numeric_limits<std::int32_t>::max();
        const std::int64_t low = either.begin == 0 ? -kFar : either.begin - reach;
        const std::int64_t high = either.end == size.x ? kFar : either.end;
        if (step.x == 0) {
            const std::int64_t column = at.x >> kTexelFraction;
            return column >= low && column < high ? std::pair(0, count) : std::pair(0, 0);
        }
        const std::int64_t lowPlace = low << kTexelFraction;
        const std::int64_t highPlace = high << kTexelFraction;
        // Rightward, from the first pixel at or past the low side to the first at or past the high side; leftward,
        // from the first below the high side to the first below the low side.
        const int from = step.x > 0 ? FirstAtOrPast(at.x, lowPlace, count) : FirstBelow(at.x, highPlace, count);
        const int to = step.x > 0 ? FirstAtOrPast(at.x, highPlace, count) : FirstBelow(at.x, lowPlace, count);
        return {from, std::max(from, to)};
    }

private:
    int RowOf(std::int64_t place) const {
        return static_cast<int>(std::clamp<std::int64_t>(place >> kTexelFraction, -1, size.y));
    }

    /// The first of `count` pixels from `place` on, stepping rightward, that lies at or past `bound`; `count` if none.
    int FirstAtOrPast(std::int64_t place, std::int64_t bound, int count) const {
        if (place >= bound) return 0;
        // Near enough in doubles, cut rather than rounded up (the library's call), and then exact.
        auto k = static_cast<std::int64_t>(static_cast<double>(bound - place) * perStep);
        k = std::clamp<std::int64_t>(k, 0, count);
        while (k > 0 && place + step.x * (k - 1) >= bound) k--;
        while (k < count && place + step.x * k < bound) k++;
        return static_cast<int>(k);
    }

    /// The same, stepping leftward, for the first that lies below `bound`.
    int FirstBelow(std::int64_t place, std::int64_t bound, int count) const {
        if (place < bound) return 0;
        // The quotient is positive here, so cutting it rounds it down.
        auto k = static_cast<std::int64_t>(static_cast<double>(bound - place) * perStep) + 1;
        k = std::clamp<std::int64_t>(k, 0, count);
        while (k > 0 && place + step.x * (k - 1) < bound) k--;
        while (k < count && place + step.x * k >= bound) k++;
        return static_cast<int>(k);
    }

    const RowInk* ink;
    glm::ivec2 size;
    int reach;
    glm::i64vec2 step;
    double perStep;
};

/// The sprite shader shades most of every frame: a picture, tinted. Its pixels are found in whole numbers, as
/// eight-bit textures are filtered, a row at a time. With `kAdjusts`, the channels are adjusted first, as
/// adjust_color does. What every row of a triangle shares is worked out once, here: this gives the rows that the
/// triangle may reach within the job's clip, and what draws any one of them.
template <bool kRepeats, TextureImage::Filter kFilter, bool kAdjusts = false>
auto TintedPictureRows(const TriangleJob& job, const TextureImage& texture, const FrameVertex* corner,
                       const TriangleSetup& triangle, MaskReading masking, const ChannelAdjustment& adjustment) {
    const Image& image = texture.image;
    const glm::ivec2 size = image.Size();
    // The texel coordinates of the pixel centres.
    const auto texelsAt = [&](const FrameVertex& vertex) {
        const Vec2 uv(vertex.positionAndUv.z, vertex.positionAndUv.w);
        return glm::mix(Vec2(vertex.region.x, vertex.region.y), Vec2(vertex.region.z, vertex.region.w), uv) *
               Vec2(size);
    };
    const Vec2 t0 = texelsAt(corner[0]);
    const Vec2 t1 = texelsAt(corner[1]) - t0;
    const Vec2 t2 = texelsAt(corner[2]) - t0;
    const Vec2 stepX = t1 * triangle.WeightsDx().x + t2 * triangle.WeightsDx().y;
    // Along a row the texel coordinates advance in whole numbers with `kTexelFraction` bits, which keeps them exact to
    // a hundredth of a texel across the widest row.
    const glm::i64vec2 step(TexelPlace(stepX.x), TexelPlace(stepX.y));
    // Tints out of 256; an additive triangle keeps no alpha.
    const Vec4 keepsAlpha(1, 1, 1, 1.f - corner[2].flags.x);
    const auto factorOf = [keepsAlpha](Vec4 tint) {
        return glm::uvec4(glm::round(glm::clamp(tint, 0.f, 1.f) * 256.f) * keepsAlpha);
    };
    const bool evenTint = corner[0].color == corner[1].color && corner[0].color == corner[2].color;
    const Vec4 c0 = corner[0].color;
    const Vec4 c1 = corner[1].color - c0;
    const Vec4 c2 = corner[2].color - c0;
    const auto wrap = [](int at, int extent) {
        if constexpr (kRepeats) {
            const int wrapped = at % extent;
            return wrapped < 0 ? wrapped + extent : wrapped;
        } else {
            return std::clamp(at, 0, extent - 1);
        }
    };
    constexpr float kCentre = kFilter == TextureImage::Filter::Linear ? 0.5f : 0.f;
    glm::uvec4 factor = factorOf(c0);
    const bool single = masking.mask && masking.mask->Size() == glm::ivec2(1, 1);
    // Both halves of a pixel times a factor out of 256, rounded as `tinted` rounds.
    const auto scaled = [](Pixel pixel, std::uint32_t share) {
        return ((((pixel & kEvenChannels) * share + 0x00800080) >> 8) & kEvenChannels) |
               ((((pixel >> 8) & kEvenChannels) * share + 0x00800080) & ~kEvenChannels);
    };
    const auto tinted = [](std::uint32_t value, std::uint32_t tintFactor) {
        return std::min<std::uint32_t>((value * tintFactor + 128) >> 8, 255);
    };
    const std::array<std::uint32_t, 256>& shares = GridMaskShares();
    const __m128i evenFactors = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(factor.a), static_cast<short>(factor.r),
                                              static_cast<short>(factor.g), static_cast<short>(factor.b));
    // Rows evenly tinted go to the wide loop, which adjust_color's channels must fit.
    const bool wideRows = kFilter == TextureImage::Filter::Linear && evenTint && (!kAdjusts || adjustment.fitsWide);
    const Vec2 twoRowsUp = (t1 * triangle.WeightsDy().x + t2 * triangle.WeightsDy().y) * 2.f;
    const Image& target = *job.target;
    const FilteredRows rows(image, shares, single, evenFactors, adjustment.lanes, step,
                            glm::i64vec2(TexelPlace(twoRowsUp.x), TexelPlace(twoRowsUp.y)),
                            target.Size().y >= 2 ? target.Row(1) - target.Row(0) : 0);
    const FilteredSpanDrawer drawSpan = wideRows ? FilteredSpanDrawerOf<kRepeats, kAdjusts>() : nullptr;
    const PixelRect within = triangle.Bounds().Within(job.clip);
    const InkAlongRows inkAlong(texture, kRepeats, kFilter == TextureImage::Filter::Linear ? 1 : 0, step);
    // Each row starts from the triangle's own left edge, whatever part of it is drawn, so that a pixel drawn in a
    // rectangle of the frame comes out exactly as it does in the whole frame.
    const int rowStart = triangle.Bounds().low.x;
    const auto drawRow = [=, &job, &image, &triangle, &shares, &adjustment](int y) mutable {
        auto [first, end] = triangle.Span(y, within.low.x, within.high.x);
        if (first >= end) return;
        const Vec2 w = triangle.Weights(rowStart, y);
        const Vec2 start = t0 + t1 * w.x + t2 * w.y - kCentre;
        glm::i64vec2 at =
            glm::i64vec2(TexelPlace(start.x), TexelPlace(start.y)) + step * static_cast<std::int64_t>(first - rowStart);
        if (inkAlong) {
            const auto [from, to] = inkAlong.PixelsReading(at, end - first);
            if (from >= to) return;
            at += step * static_cast<std::int64_t>(from);
            end = first + to;
            first += from;
        }
        Pixel* row = job.target->Row(y);
        const Pixel* maskRow = !masking.mask ? nullptr
                               : single      ? masking.mask->Row(0)
                                             : masking.mask->Row(y - masking.origin.y) - masking.origin.x;
        if (drawSpan) {
            drawSpan(rows, row, maskRow, at, first, end);
            return;
        }
        for (int x = first; x < end; x++, at += step) {
            if (!evenTint) {
                const Vec2 own = triangle.Weights(x, y);
                factor = factorOf(c0 + c1 * own.x + c2 * own.y);
            }
            const int x0 = static_cast<int>(at.x >> kTexelFraction);
            const int y0 = static_cast<int>(at.y >> kTexelFraction);
            Pixel texel;
            if constexpr (kFilter == TextureImage::Filter::Nearest) {
                texel = image.Row(wrap(y0, size.y))[wrap(x0, size.x)];
            } else {
                const auto wx = static_cast<std::uint32_t>((at.x >> (kTexelFraction - 8)) & 0xff);
                const auto wy = static_cast<std::uint32_t>((at.y >> (kTexelFraction - 8)) & 0xff);
                const Pixel* lower = image.Row(wrap(y0, size.y));
                const Pixel* upper = image.Row(wrap(y0 + 1, size.y));
                const int left = wrap(x0, size.x);
                const int right = wrap(x0 + 1, size.x);
                // Both halves of each texel filtered at once, across and then up.
                const auto across = [&](const Pixel* texels, std::uint32_t half) {
                    const std::uint32_t l = (texels[left] >> half) & kEvenChannels;
                    const std::uint32_t r = (texels[right] >> half) & kEvenChannels;
                    return ((l * (256 - wx) + r * wx) >> 8) & kEvenChannels;
                };
                const auto filtered = [&](std::uint32_t half) {
                    return ((across(lower, half) * (256 - wy) + across(upper, half) * wy + 0x00800080) >> 8) &
                           kEvenChannels;
                };
                texel = filtered(0) | filtered(8) << 8;
            }
            if (texel == 0) continue;
            Pixel source;
            if constexpr (kAdjusts) {
                // Multiplied and offset in 256ths; only the tinted result is held within a byte, as GL holds only
                // what the shader returns.
                const auto adjusted = [&](std::uint32_t value, int k) {
                    const std::int32_t channel = static_cast<std::int32_t>(value) * adjustment.multi[k] +
                                                 adjustment.offset[k] * static_cast<std::int32_t>(AlphaOf(texel)) + 128;
                    return static_cast<std::uint32_t>(std::max(channel, 0) >> 8);
                };
                source = PackPixel(tinted(adjusted(RedOf(texel), 0), factor.r),
                                   tinted(adjusted(GreenOf(texel), 1), factor.g),
                                   tinted(adjusted(BlueOf(texel), 2), factor.b), tinted(AlphaOf(texel), factor.a));
            } else if (factor.r == factor.a && factor.g == factor.a && factor.b == factor.a) {
                source = factor.a >= 256 ? texel : scaled(texel, factor.a);
            } else {
                source = PackPixel(tinted(RedOf(texel), factor.r), tinted(GreenOf(texel), factor.g),
                                   tinted(BlueOf(texel), factor.b), tinted(AlphaOf(texel), factor.a));
            }
            if (maskRow) source = scaled(source, shares[AlphaOf(maskRow[single ? 0 : x])]);
            if (source != 0) row[x] = Over(row[x], source);
        }
    };
    return std::pair{within, drawRow};
}

template <bool kRepeats, TextureImage::Filter kFilter, bool kAdjusts = false>
void DrawTintedPicture(const TriangleJob& job, const TextureImage& texture, const FrameVertex* corner,
                       const TriangleSetup& triangle, MaskReading masking, const ChannelAdjustment& adjustment = {}) {
    auto [within, drawRow] =
        TintedPictureRows<kRepeats, kFilter, kAdjusts>(job, texture, corner, triangle, masking, adjustment);
    for (int y = within.low.y; y < within.high.y; y++) drawRow(y);
}

/// Both triangles of a quad, row by row: each row of the first and then the same row of the second, so that the texels
/// and the pixels that they share about their diagonal are read once while they are near. Each pixel sees its
/// triangles in the order that it did one after the other.
template <bool kRepeats, TextureImage::Filter kFilter>
void DrawTintedQuad(const TriangleJob& job, const TextureImage& texture, const FrameVertex* corner,
                    const TriangleSetup& first, MaskReading firstMasking, const TriangleSetup& second,
                    MaskReading secondMasking) {
    const ChannelAdjustment none{};
    auto [lower, drawLower] = TintedPictureRows<kRepeats, kFilter>(job, texture, corner, first, firstMasking, none);
    auto [upper, drawUpper] =
        TintedPictureRows<kRepeats, kFilter>(job, texture, corner + 3, second, secondMasking, none);
    for (int y = std::min(lower.low.y, upper.low.y); y < std::max(lower.high.y, upper.high.y); y++) {
        if (y >= lower.low.y && y < lower.high.y) drawLower(y);
        if (y >= upper.low.y && y < upper.high.y) drawUpper(y);
    }
}

/// A job's many clips walked through its triangles together, each as a walk over that clip alone would go: the clips
/// that stand at the same triangle are handed on as one group, so that a quad drawn as one is set up once for all of
/// them, and each clip still sees its triangles in order. The clips do not overlap, so what one draws never lies under
/// what another draws.
class ClipWalk {
public:
    explicit ClipWalk(const TriangleJob& job)
        : job(job), clips(job.clips.empty() ? std::span(&job.clip, 1) : job.clips) {
        at.assign(clips.size(), 0);
    }

    /// The first vertex of the triangle that the walk is at, with the clips that stand there; false at the end.
    bool Next(size_t& first, std::vector<size_t>& group) {
        first = *std::ranges::min_element(at);
        if (first + 3 > job.vertices.size()) return false;
        group.clear();
        for (size_t k = 0; k < at.size(); k++) {
            if (at[k] == first) group.push_back(k);
        }
        return true;
    }
    void Advance(size_t clip, size_t vertices) { at[clip] += vertices; }
    const PixelRect& Clip(size_t clip) const { return clips[clip]; }
    /// Whether the triangle from `first` may reach the clip.
    bool Reaches(size_t first, size_t clip) const { return job.MayReach(first, clips[clip]); }
    /// Whether the triangle from `first` may reach the box about the clips: if not, it reaches none of them.
    bool ReachesAny(size_t first) const { return job.MayReach(first, job.clip); }
    /// Of the clips of `group`, standing at the triangle from `first` (with the next, as one quad, where `quad`), those
    /// that it may reach, and their rectangles; the walk passes the others over it.
    void Reaching(size_t first, bool quad, const std::vector<size_t>& group, std::vector<size_t>& reaching,
                  std::vector<PixelRect>& rects) {
        reaching.clear();
        rects.clear();
        for (const size_t clip : group) {
            if (!Reaches(first, clip) && (!quad || !Reaches(first + 3, clip))) {
                Advance(clip, quad ? 6 : 3);
            } else {
                reaching.push_back(clip);
                rects.push_back(Clip(clip));
            }
        }
    }
    /// The job for one of the clips alone.
    TriangleJob JobFor(size_t clip) const {
        TriangleJob one = job;
        one.clip = clips[clip];
        one.clips = {};
        return one;
    }

private:
    const TriangleJob& job;
    std::span<const PixelRect> clips;
    std::vector<size_t> at;
};

/// Walks the triangles of a job handed several clips over all of them at once, each clip seeing its triangles in
/// their order as a walk over it alone would: where `quads`, an upright quad that `quad(corner, rects)` draws over
/// every clip that it reaches in one call is passed over as one; every other triangle goes to `one(job, corner,
/// triangle)` with the job for each clip that it reaches.
template <class Quad, class One>
void DrawOverClips(const TriangleJob& job, bool quads, const Quad& quad, const One& one) {
    ClipWalk walk(job);
    thread_local std::vector<size_t> group, drawing;
    thread_local std::vector<PixelRect> rects;
    size_t first = 0;
    while (walk.Next(first, group)) {
        const FrameVertex* corner = &job.vertices[first];
        const bool pair = first + 6 <= job.vertices.size();
        if (!walk.ReachesAny(first) && (!pair || !walk.ReachesAny(first + 3))) {
            for (const size_t clip : group) walk.Advance(clip, pair ? 6 : 3);
            continue;
        }
        walk.Reaching(first, pair, group, drawing, rects);
        if (drawing.empty()) continue;
        if (quads && pair && quad(corner, std::span<const PixelRect>(rects))) {
            for (const size_t clip : drawing) walk.Advance(clip, 6);
            continue;
        }
        for (const size_t clip : drawing) walk.Advance(clip, 3);
        const TriangleSetup triangle(corner, job.viewport);
        if (triangle.IsEmpty()) continue;
        for (const size_t clip : drawing) {
            if (triangle.Bounds().Overlaps(walk.Clip(clip))) one(walk.JobFor(clip), corner, triangle);
        }
    }
}

void DrawSprites(const TriangleJob& job) {
    const Globals globals(job.inputs);
    const SpriteShader shader(job.inputs);
    Fragment fragment;
    fragment.globals = &globals;
    const TextureImage& texture = *globals.mainTexture;
    using Filter = TextureImage::Filter;
    const std::optional<MaskReading> mask = MaskReading::Of(*globals.gridMask, job.viewport);
    const auto draw = !texture.image || (job.masked && !mask)                ? nullptr
                      : texture.filter == Filter::Nearest && texture.repeats ? &DrawTintedPicture<true, Filter::Nearest>
                      : texture.filter == Filter::Nearest ? &DrawTintedPicture<false, Filter::Nearest>
                      : texture.repeats                   ? &DrawTintedPicture<true, Filter::Linear>
                                                          : &DrawTintedPicture<false, Filter::Linear>;
    const auto drawQuad = !draw ? nullptr
                          : texture.filter == Filter::Nearest && texture.repeats
                              ? &DrawTintedQuad<true, Filter::Nearest>
                          : texture.filter == Filter::Nearest ? &DrawTintedQuad<false, Filter::Nearest>
                          : texture.repeats                   ? &DrawTintedQuad<true, Filter::Linear>
                                                              : &DrawTintedQuad<false, Filter::Linear>;
    // An upright quad in one pass, over the clip or the clips that it reaches; false where it is not upright. A masked
    // quad reads the mask pixel for pixel, as the four-lane loop does.
    const auto drawUpright = [&](const FrameVertex* corner, const auto& within) {
        const bool masked = job.masked && corner[2].flags.y > 0.5f;
        const std::optional<UprightQuad> quad = UprightQuad::Of(corner, job.viewport, texture.image.Size());
        const QuadMask quadMask{masked ? mask->mask : nullptr, masked ? mask->origin : glm::ivec2(0),
                                &GridMaskShares()};
        return quad && (masked ? Blend(*quad, texture, *job.target, within, quadMask)
                               : Composite(*quad, texture, *job.target, within));
    };
    // Any other triangle on its own, of the job for one clip.
    const auto drawTriangle = [&](const TriangleJob& one, const FrameVertex* corner, const TriangleSetup& triangle) {
        const bool masked = job.masked && corner[2].flags.y > 0.5f;
        if (draw) {
            draw(one, texture, corner, triangle, masked ? *mask : MaskReading{}, {});
        } else {
            DrawTriangle(one, shader, fragment, corner, triangle);
        }
    };
    if (job.clips.size() <= 1) {
        for (size_t first = 0; first + 3 <= job.vertices.size(); first += 3) {
            const FrameVertex* corner = &job.vertices[first];
            const bool masked = job.masked && corner[2].flags.y > 0.5f;
            const bool pair = first + 6 <= job.vertices.size();
            if (!job.MayReach(first, job.clip) && (!pair || !job.MayReach(first + 3, job.clip))) {
                first += pair ? 3 : 0;
                continue;
            }
            if (draw && pair) {
                if (drawUpright(corner, job.clip)) {
                    first += 3;
                    continue;
                }
                // A turned quad's two triangles, which share its diagonal, row by row together.
                const FrameVertex* next = corner + 3;
                const auto same = [](const FrameVertex& a, const FrameVertex& b) {
                    return a.positionAndUv == b.positionAndUv;
                };
                int shared = 0;
                for (int k = 0; k < 3; k++) {
                    shared += same(corner[k], next[0]) || same(corner[k], next[1]) || same(corner[k], next[2]) ? 1 : 0;
                }
                if (shared >= 2) {
                    const TriangleSetup triangle(corner, job.viewport);
                    const TriangleSetup other(next, job.viewport);
                    const bool nextMasked = job.masked && next[2].flags.y > 0.5f;
                    if (job.MayReach(first, job.clip) && job.MayReach(first + 3, job.clip) && !triangle.IsEmpty() &&
                        !other.IsEmpty() && triangle.Bounds().Overlaps(job.clip) && other.Bounds().Overlaps(job.clip)) {
                        drawQuad(job, texture, corner, triangle, masked ? *mask : MaskReading{}, other,
                                 nextMasked ? *mask : MaskReading{});
                        first += 3;
                        continue;
                    }
                }
            }
            const TriangleSetup triangle(corner, job.viewport);
            if (triangle.IsEmpty() || !triangle.Bounds().Overlaps(job.clip)) continue;
            drawTriangle(job, corner, triangle);
        }
        return;
    }
    DrawOverClips(job, draw != nullptr, drawUpright, drawTriangle);
}

/// adjust_color over a filtered picture whose tint is even is drawn as a picture is, with its channels adjusted: an
/// upright one in one pass.
void DrawAdjustedColors(const TriangleJob& job) {
    const Globals globals(job.inputs);
    const AdjustColorShader shader(job.inputs);
    Fragment fragment;
    fragment.globals = &globals;
    const TextureImage& texture = *globals.mainTexture;
    const ChannelAdjustment adjustment{shader.multi, shader.offset};
    const QuadAdjustment quadAdjustment{adjustment.lanes};
    const bool fast = texture.image && !job.masked && texture.filter == TextureImage::Filter::Linear;
    // An upright quad in one pass, over the clip or the clips that it reaches; false where it is not upright.
    const auto drawUpright = [&](const FrameVertex* corner, const auto& within) {
        const std::optional<UprightQuad> quad = UprightQuad::Of(corner, job.viewport, texture.image.Size());
        return quad && Blend(*quad, texture, *job.target, within, {}, &quadAdjustment);
    };
    const auto drawTriangle = [&](const TriangleJob& one, const FrameVertex* corner, const TriangleSetup& triangle) {
        if (!fast) {
            DrawTriangle(one, shader, fragment, corner, triangle);
        } else if (texture.repeats) {
            DrawTintedPicture<true, TextureImage::Filter::Linear, true>(one, texture, corner, triangle, {}, adjustment);
        } else {
            DrawTintedPicture<false, TextureImage::Filter::Linear, true>(one, texture, corner, triangle, {},
                                                                         adjustment);
        }
    };
    if (job.clips.size() <= 1) {
        for (size_t first = 0; first + 3 <= job.vertices.size(); first += 3) {
            const FrameVertex* corner = &job.vertices[first];
            const bool pair = first + 6 <= job.vertices.size();
            if (fast && adjustment.fitsWide && pair) {
                if (!job.MayReach(first, job.clip) && !job.MayReach(first + 3, job.clip)) {
                    first += 3;
                    continue;
                }
                if (drawUpright(corner, job.clip)) {
                    first += 3;
                    continue;
                }
            }
            if (!job.MayReach(first, job.clip)) continue;
            const TriangleSetup triangle(corner, job.viewport);
            if (triangle.IsEmpty() || !triangle.Bounds().Overlaps(job.clip)) continue;
            drawTriangle(job, corner, triangle);
        }
        return;
    }
    DrawOverClips(job, fast && adjustment.fitsWide, drawUpright, drawTriangle);
}

/// The face of a counterpart: the prelude's uniforms, then the shader's own, as the frame hands in their values.
ShaderFace FaceOf(std::vector<Uniform> own, bool masked) {
    std::vector<Uniform> uniforms{Sampler("_MainTex")};
    if (masked) uniforms.push_back(Sampler("_GridMaskTexture"));
    for (Uniform& uniform : own) {
        if (std::ranges::none_of(uniforms, [&](const Uniform& kept) { return kept.name == uniform.name; })) {
            uniforms.push_back(std::move(uniform));
        }
    }
    return {0, std::move(uniforms)};
}

template <class Shader>
Counterpart CounterpartFor(void (*draw)(const TriangleJob&) = &DrawWith<Shader>) {
    return {Shader::kName, {FaceOf(Shader::Own(), false), FaceOf(Shader::Own(), true)}, draw, &DrawWith<Shader>};
}

const std::array<Counterpart, 17>& Table() {
    static std::array<Counterpart, 17> table = [] {
        std::array<Counterpart, 17> made{
            CounterpartFor<SpriteShader>(&DrawSprites),
            CounterpartFor<AdjustColorShader>(&DrawAdjustedColors),
            CounterpartFor<CoveredShader>(),
            CounterpartFor<CurtainShader>(),
            CounterpartFor<CutOutShader>(),
            CounterpartFor<FlowLightShader>(),
            CounterpartFor<GoldNameShader>(),
            CounterpartFor<GreyShader>(),
            CounterpartFor<GuideCircleShader>(&DrawGuide<GuideCircleShader>),
            CounterpartFor<GuideRectShader>(&DrawGuide<GuideRectShader>),
            CounterpartFor<RegionShader>(),
            CounterpartFor<SceneWipeShader>(),
            CounterpartFor<ScreenMaskedShader>(),
            CounterpartFor<StripShader>(),
            CounterpartFor<TextOutlineShader>(&DrawOutlinedText<TextOutlineShader>),
            CounterpartFor<Text2DOutlineShader>(&DrawOutlinedText<Text2DOutlineShader>),
            CounterpartFor<TutoralMaskShader>(&DrawHoleMask),
        };
        // Sprites and adjust_color draw an upright quad over all the parts that it reaches in one pass.
        made[0].manyClips = true;
        made[1].manyClips = true;
        // Each face is named by where it lies, which lasts as long as the process.
        for (Counterpart& counterpart : made) {
            for (ShaderFace& face : counterpart.faces) face.id = reinterpret_cast<std::uintptr_t>(&face);
        }
        return made;
    }();
    return table;
}

}  // namespace

Vec4 ShadingInputs::Vector(std::string_view name) const {
    if (!face) return Vec4(0);
    size_t value = 0;
    for (const ShaderFace::Uniform& uniform : face->uniforms) {
        if (uniform.kind == UniformKind::Sampler) continue;
        if (uniform.name == name) return value < values.size() ? values[value] : Vec4(0);
        value++;
    }
    return Vec4(0);
}

const TextureImage* ShadingInputs::Sampler(std::string_view name) const {
    if (!face) return &WhiteTexture();
    size_t unit = 0;
    for (const ShaderFace::Uniform& uniform : face->uniforms) {
        if (uniform.kind != UniformKind::Sampler) continue;
        if (uniform.name == name && unit < textures.size() && textures[unit].texture) {
            return reinterpret_cast<const TextureImage*>(textures[unit].texture);
        }
        unit++;
    }
    return &WhiteTexture();
}

const Counterpart* CounterpartOf(std::string_view shader) {
    for (const Counterpart& counterpart : Table()) {
        if (counterpart.name == shader) return &counterpart;
    }
    return nullptr;
}

std::span<const Counterpart> Counterparts() {
    return Table();
}

}  // namespace engine::cpu
