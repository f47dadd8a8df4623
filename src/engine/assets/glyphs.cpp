/*
 * Draws glyphs and emoji as pictures through Pango and Cairo. Glyph pictures live in a cache
 * shared by all threads, and callers get sprites that point into it; emoji pictures are made anew
 * and belong to the caller. Both measure or lay out first and draw only when painted. Hinting is
 * off in the layouts made here, so that shapes scale evenly.
 */
#include "engine/assets/glyphs.h"

#include <pango/pangocairo.h>

#include <mutex>

namespace engine::glyphs {
namespace {

constexpr std::string_view kEmojiFamily = "Noto Color Emoji";

class GlyphPicture : public Picture {
public:
    GlyphPicture(PangoFont* font, unsigned index, float growth, const PangoRectangle& ink)
        : font(PANGO_FONT(g_object_ref(font))), index(index), growth(growth) {
        // Room for the growth and one more pixel for the soft edge.
        const float margin = growth + 1;
        // Pango measures the ink from the pen, in units of 1/PANGO_SCALE and with y downward. Ink
        // at (1, -10) of 8 x 12 pixels, grown by 1, has a margin of 2: the pen is at (1, 12), the
        // size is 12 x 16 and the pivot is (1/12, 1/4), counted from the bottom.
        pen = Vec2(-ink.x, -ink.y) / float(PANGO_SCALE) + margin;
        size = Vec2(ink.width, ink.height) / float(PANGO_SCALE) + 2 * margin;
        pivot = {pen.x / size.x, 1 - pen.y / size.y};
    }

private:
    void Paint(cairo_t* cairo) const override {
        const cairo_glyph_t glyph{index, pen.x, pen.y};
        cairo_set_scaled_font(cairo, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
        cairo_set_source_rgb(cairo, 1, 1, 1);
        // Coloured glyphs are shown as they are, without growth, since filling an outline in white
        // would lose their colours.
        if (IsColored(font)) return cairo_show_glyphs(cairo, &glyph, 1);
        cairo_glyph_path(cairo, &glyph, 1);
        // Keeps the path, which the stroke below needs. The stroke is centred on the outline, so a
        // width of twice the growth reaches out by the growth itself.
        cairo_fill_preserve(cairo);
        cairo_set_line_width(cairo, 2 * growth);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cairo);
    }

    PangoFont* font;
    unsigned index;
    float growth;
    Vec2 pen;
};

class EmojiPicture : public Picture {
public:
    explicit EmojiPicture(std::string_view characters) : characters(characters) { size = {64, 64}; }

private:
    void Paint(cairo_t* cairo) const override {
        constexpr float kBitmapSize = 109;  // The size at which the font stores its pictures.
        const Layout layout = NewLayout(characters, kEmojiFamily, kBitmapSize);
        // Noticed only when the picture is painted, not when it is made.
        if (pango_layout_get_unknown_glyphs_count(layout.get()) > 0) throw std::runtime_error("no font has this emoji");
        PangoRectangle ink;
        pango_layout_get_pixel_extents(layout.get(), &ink, nullptr);

        // Drawn at its own size and then reduced, which filters better than a font scaled down.
        cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ink.width, ink.height);
        cairo_t* fullCairo = cairo_create(full);
        cairo_move_to(fullCairo, -ink.x, -ink.y);
        pango_cairo_show_layout(fullCairo, layout.get());
        cairo_destroy(fullCairo);

        // Fits the longer side to the box: ink of 128 x 100 in 64 is halved to 64 x 50. The 1
        // avoids dividing by zero when there is no ink.
        const double scale = size.x / std::max({ink.width, ink.height, 1});
        cairo_translate(cairo, size.x / 2, size.y / 2);
        cairo_scale(cairo, scale, scale);
        // These offsets are in the scaled space, so half the full size centres the picture on the
        // translated origin.
        cairo_set_source_surface(cairo, full, -ink.width / 2.0, -ink.height / 2.0);
        cairo_paint(cairo);
        // The target context holds its own reference to its source, so this gives up only ours.
        cairo_surface_destroy(full);
    }

    std::string characters;
};

PangoContext* NewContext() {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, false);
    return context;
}

}  // namespace

Layout NewLayout(std::string_view text, std::string_view families, float size) {
    // One context per thread, as Pango objects must not be used by several threads at once.
    thread_local const std::unique_ptr<PangoContext, void (*)(void*)> context(NewContext(), g_object_unref);
    Layout layout(pango_layout_new(context.get()), g_object_unref);

    PangoFontDescription* description = pango_font_description_new();
    // Copied because a view need not end in a null character, which Pango expects here.
    pango_font_description_set_family(description, std::string(families).c_str());
    pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);

    // The length is passed for the same reason, and an empty view may have a null pointer.
    pango_layout_set_text(layout.get(), text.empty() ? "" : text.data(), static_cast<int>(text.size()));
    return layout;
}

Sprite Glyph(PangoFont* font, unsigned index, float growth) {
    if (!font || index == PANGO_GLYPH_EMPTY || index & PANGO_GLYPH_UNKNOWN_FLAG) return {};
    PangoRectangle ink;
    pango_font_get_glyph_extents(font, index, &ink, nullptr);
    // Spaces and the like have nothing to draw.
    if (ink.width <= 0 || ink.height <= 0) return {};

    // Each picture keeps its font alive, so a font's address stays its own.
    static std::map<std::tuple<PangoFont*, unsigned, float>, GlyphPicture> pictures;
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    // Rounded to quarter pixels so that nearly equal growths share a picture: 1.1 becomes 1 and
    // 1.2 becomes 1.25.
    growth = std::round(growth * 4) / 4;
    // Map nodes stay where they are and nothing is erased, so the sprite's pointer remains good
    // after the lock is released.
    return Sprite(&pictures.try_emplace({font, index, growth}, font, index, growth, ink).first->second);
}

bool IsColored(PangoFont* font) {
    if (!font) return false;
    PangoFontDescription* description = pango_font_describe(font);
    // The family name belongs to the description, so it is compared before that is freed.
    const bool colored = pango_font_description_get_family(description) == kEmojiFamily;
    pango_font_description_free(description);
    return colored;
}

std::unique_ptr<Picture> NewEmoji(std::string_view characters) {
    return std::make_unique<EmojiPicture>(characters);
}

}  // namespace engine::glyphs
