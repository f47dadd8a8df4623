#include "engine/render/gl/atlas.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/host/log.h"

namespace engine::gl {
namespace {

constexpr int kLargestPage = 4096;
/// A page's texture is only as tall as its shelves, in powers of two from this, since the software renderer keeps
/// every texture in main memory and a full page is 64 MB.
constexpr int kLeastPageHeight = 128;
constexpr size_t kMostPages = 2;
constexpr size_t kMostLargePictures = 16;

/// Repeats the outermost pixels once more, so that filtering neither fades an edge nor reaches a neighbour.
Bitmap Extruded(const Bitmap& bitmap) {
    Bitmap result{bitmap.width + 2, bitmap.height + 2, {}};
    result.bytes.reserve(result.width * result.height * 4);
    for (int y = -1; y <= bitmap.height; y++) {
        const auto row = bitmap.bytes.begin() + std::clamp(y, 0, bitmap.height - 1) * bitmap.width * 4;
        const auto end = row + bitmap.width * 4;
        result.bytes.insert(result.bytes.end(), row, row + 4);
        result.bytes.insert(result.bytes.end(), row, end);
        result.bytes.insert(result.bytes.end(), end - 4, end);
    }
    return result;
}

/// A page that an atlas that forgets moves its pictures to is as wide as this at least, in powers of two up to the
/// widest: one of 4,096 columns whose pictures are of many heights leaves most of its shelves empty.
constexpr int kLeastPageWidth = 512;

/// The rows of a page whose shelves reach `rows`, in steps of the least height, which keeps a power of two as it is.
int PageHeight(int rows, int most) {
    return std::clamp((rows + kLeastPageHeight - 1) / kLeastPageHeight * kLeastPageHeight, kLeastPageHeight, most);
}

}  // namespace

void Atlas::BeginFrame(float scale) {
    ++frame;
    LetGoOfDeletedPages();
    Sweep();
    if (scale == screenScale && pages.size() <= kMostPages && large.size() <= kMostLargePictures) return;
    screenScale = scale;
    generation++;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &pageSide);
    pageSide = std::min(pageSide, kLargestPage);
    deletedPages = !pages.empty();
    pages.clear();
    packed.clear();
    large.clear();
    repeating.clear();
    white = Pack({1, 1, {255, 255, 255, 255}});
}

Region Atlas::Find(Sprite sprite, Vec2 density) {
    const Picture& picture = sprite.Source();
    if (IsLarge(picture)) return FindLarge(picture, LargeScaleFor(density, screenScale));

    const auto [level, scale] = LevelFor(picture, density, screenScale);
    if (const auto found = packed.find({&picture, level}); found != packed.end()) {
        found->second.used = frame;
        return found->second;
    }
    if (deferral.Deferring()) return Note({{&picture, scale}, level});
    return packed.try_emplace({&picture, level}, Pack(Rasterise(picture, scale))).first->second;
}

Region Atlas::FindLarge(const Picture& picture, float scale) {
    Large* kept = FindLargeAt(large, picture, scale);
    if (!kept) {
        if (deferral.Deferring()) return Note({{&picture, scale}});
        kept = &large.try_emplace({&picture, scale}, Rasterise(picture, scale), frame).first->second;
    }
    kept->used = frame;
    return {.texture = kept->image.id, .ink = kept->ink, .opaque = kept->opaque};
}

GLuint Atlas::Repeating(Sprite sprite) {
    const Picture& picture = sprite.Source();
    auto entry = repeating.find(&picture);
    if (entry == repeating.end()) {
        entry = repeating.try_emplace(&picture, Rasterise(picture, RepeatingScaleFor(picture, screenScale)), GL_REPEAT)
                    .first;
    }
    return entry->second.id;
}

Region Atlas::Note(DeferredPicture picture) {
    deferral.Note(std::move(picture));
    return white;
}

bool Atlas::RasteriseDeferred() {
    PictureDeferral::Ended ended = deferral.End(pageSide - 2);
    // In the order in which the frame first asks for them, as they would have been packed one by one; an atlas that
    // forgets moves its pictures anyway, and packs the tallest first, which fills its shelves better.
    if (forgets) {
        std::ranges::stable_sort(ended.rasterised, std::greater{},
                                 [](const DeferredPicture& picture) { return picture.bitmap.height; });
    }
    for (const DeferredPicture& picture : ended.rasterised) {
        if (picture.level) {
            packed.try_emplace({picture.picture, *picture.level}, Pack(picture.bitmap));
        } else {
            large.try_emplace({picture.picture, picture.scale}, picture.bitmap, frame);
        }
    }
    return ended.findAgain;
}

Bitmap Atlas::Rasterise(const Picture& picture, float scale) const {
    return RasteriseAt(picture, scale, pageSide - 2);
}

Region Atlas::Pack(const Bitmap& bitmap) {
    const Bitmap padded = Extruded(bitmap);
    for (auto page = pages.begin();; ++page) {
        if (page == pages.end()) page = pages.emplace(page, pageSide, pageSide, kLeastPageHeight);
        if (const std::optional<glm::ivec2> corner = page->Reserve({padded.width, padded.height})) {
            if (corner->y + padded.height > page->image.size.y) Grow(*page, corner->y + padded.height);
            page->image.Write(*corner, padded);
            const Vec2 low = *corner + 1;
            return {page->image.id,
                    Vec4(low, low + Vec2(bitmap.width, bitmap.height)) /
                        Vec4(Vec2(page->image.size), Vec2(page->image.size)),
                    frame,
                    padded.width * padded.height,
                    *corner,
                    {padded.width, padded.height},
                    ++packings,
                    InkOf(bitmap),
                    OpaqueOf(bitmap)};
        }
    }
}

void Atlas::Sweep() {
    if (!forgets || frame % kFramesBetweenSweeps != 0) return;
    const int stale = frame - kFramesUnused;
    if (std::erase_if(large, [stale](const auto& entry) { return entry.second.used < stale; }) > 0) {
        generation++;
        releases++;
        deletedPages = true;
    }
    Compact(stale);
}

void Atlas::Compact(int stale) {
    std::vector<Region*> kept{&white};
    for (auto& [key, region] : packed) {
        if (region.used >= stale) kept.push_back(&region);
    }
    // The tallest first, so that each shelf is filled by pictures of nearly its height; the white spot stays first, on
    // the first page.
    std::sort(kept.begin() + 1, kept.end(), [](const Region* a, const Region* b) {
        return std::tie(b->extent.y, a->order) < std::tie(a->extent.y, b->order);
    });

    // Laid out first on shelves alone, across each width that holds the widest, to learn which takes the least memory
    // and whether that is less than the pages take now. Each picture goes on the first shelf with room for it.
    struct Layout {
        int width = 0;
        std::vector<std::vector<Shelf>> shelving;
        std::vector<std::pair<size_t, glm::ivec2>> places;
        std::vector<int> rows;
        long pixels = 0;
    };
    int widest = 0;
    for (const Region* region : kept) widest = std::max(widest, region->extent.x);
    std::optional<Layout> best;
    for (int width = pageSide; width >= std::min(kLeastPageWidth, pageSide) && width >= widest; width /= 2) {
        Layout layout{.width = width, .shelving = {}, .places = {}, .rows = {}};
        for (const Region* region : kept) {
            std::optional<glm::ivec2> corner;
            size_t page = 0;
            for (; page < layout.shelving.size() && !corner; page++)
                corner = Page::Reserve(layout.shelving[page], {width, pageSide}, region->extent, true);
            if (!corner) {
                layout.shelving.emplace_back();
                corner = Page::Reserve(layout.shelving.back(), {width, pageSide}, region->extent, true);
                page = layout.shelving.size();
            }
            layout.places.emplace_back(page - 1, *corner);
        }
        layout.rows.assign(layout.shelving.size(), 0);
        for (size_t k = 0; k < kept.size(); k++) {
            int& rows = layout.rows[layout.places[k].first];
            rows = std::max(rows, layout.places[k].second.y + kept[k]->extent.y);
        }
        for (const int reach : layout.rows) layout.pixels += static_cast<long>(width) * PageHeight(reach, pageSide);
        if (!best || layout.pixels < best->pixels) best = std::move(layout);
    }
    long held = 0;
    for (const Page& page : pages) held += static_cast<long>(page.image.size.x) * page.image.size.y;
    if (!best || best->shelving.size() > pages.size() || best->pixels >= held) return;
    const int width = best->width;
    const std::vector<std::pair<size_t, glm::ivec2>>& places = best->places;

    std::list<Page> fresh;
    std::vector<Page*> byIndex;
    for (size_t page = 0; page < best->shelving.size(); page++) {
        byIndex.push_back(&fresh.emplace_back(width, pageSide, PageHeight(best->rows[page], pageSide)));
        byIndex.back()->shelves = std::move(best->shelving[page]);
    }
    std::map<GLuint, GLuint> readers;
    for (size_t k = 0; k < kept.size(); k++) {
        Region& region = *kept[k];
        GLuint& reader = readers[region.texture];
        if (!reader) {
            glGenFramebuffers(1, &reader);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, reader);
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, region.texture, 0);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, reader);
        const Page& page = *byIndex[places[k].first];
        const glm::ivec2 corner = places[k].second;
        glBindTexture(GL_TEXTURE_2D, page.image.id);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, region.corner.x, region.corner.y, region.extent.x,
                            region.extent.y);
        const Vec2 low = corner + 1;
        region.texture = page.image.id;
        region.corner = corner;
        region.rect = Vec4(low, low + Vec2(region.extent - 2)) / Vec4(Vec2(page.image.size), Vec2(page.image.size));
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (const auto& [texture, reader] : readers) glDeleteFramebuffers(1, &reader);
    std::erase_if(packed, [stale](const auto& entry) { return entry.second.used < stale; });
    pages = std::move(fresh);
    generation++;
    releases++;
    deletedPages = true;
}

void Atlas::LetGoOfDeletedPages() {
    // Mesa's software renderer, drawing on threads of its own, holds each texture that a frame used until it puts a
    // later frame in that frame's slot, and it takes a further slot only while those before it are still drawing. A
    // page deleted after a busy moment could so stay in memory, 20 to 60 MB, for as long as the game stays calm. A
    // frame that takes a while, and a few small ones after it, each still waiting when the next comes, take those
    // slots again. Other drivers only clear a few pixels more.
    constexpr int kFrames = 8;
    constexpr int kClearsOfTheFirst = 16;
    constexpr int kSide = 512;
    if (!std::exchange(deletedPages, false) || !forgets) return;
#ifdef __SANITIZE_ADDRESS__
    // Mesa is unloaded without freeing what it sets up for these frames, which is not a leak of ours.
    const __lsan::ScopedDisabler driverCall;
#endif
    if (!scratch) scratch.emplace(glm::ivec2(kSide, kSide));
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLint scissor[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch->framebuffer);
    // Cleared but for a pixel, each clear is drawn rather than noted.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kSide - 1, kSide);
    for (int k = 0; k < kClearsOfTheFirst; k++) glClear(GL_COLOR_BUFFER_BIT);
    glFlush();
    glDisable(GL_SCISSOR_TEST);
    for (int k = 1; k < kFrames; k++) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

long Atlas::TexturePixels() const {
    long pixels = 0;
    const auto add = [&](const Image& image) { pixels += static_cast<long>(image.size.x) * image.size.y; };
    for (const Page& page : pages) add(page.image);
    for (const auto& [key, entry] : large) add(entry.image);
    for (const auto& [key, image] : repeating) add(image);
    return pixels;
}

void Atlas::Grow(Page& page, int height) {
    int grown = page.image.size.y;
    if (forgets) {
        // By a quarter of its height at least, which keeps the copies few, and no further than the shelves need.
        grown = std::max(height, grown + grown / 4);
    } else {
        while (grown < height) grown *= 2;
    }
    grown = PageHeight(grown, page.most);
    Image taller(glm::ivec2(page.width, grown), GL_CLAMP_TO_EDGE);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.image.id, 0);
    glBindTexture(GL_TEXTURE_2D, taller.id);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, page.image.size.x, page.image.size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &source);

    // Heights are powers of two unless the atlas forgets, so the regions' new coordinates are exact and sample as
    // before; an atlas that forgets moves its pictures anyway.
    const float shrink = static_cast<float>(page.image.size.y) / static_cast<float>(grown);
    const auto move = [&](Region& region) {
        if (region.texture != page.image.id) return;
        region.texture = taller.id;
        region.rect.y *= shrink;
        region.rect.w *= shrink;
    };
    for (auto& [key, region] : packed) move(region);
    move(white);
    page.image = std::move(taller);
    generation++;
    deletedPages = true;
}

std::optional<glm::ivec2> Atlas::Page::Reserve(std::vector<Shelf>& shelves, glm::ivec2 bounds, glm::ivec2 size,
                                               bool anyShelf) {
    for (Shelf& shelf : shelves) {
        const bool suits = size.y <= shelf.height && (anyShelf || shelf.height <= size.y * 3 / 2 + 8);
        if (suits && shelf.used + size.x <= bounds.x) {
            return glm::ivec2(std::exchange(shelf.used, shelf.used + size.x), shelf.y);
        }
    }
    const int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    if (size.x > bounds.x || top + size.y > bounds.y) return std::nullopt;
    shelves.push_back({top, std::min((size.y + 7) / 8 * 8, bounds.y - top), size.x});
    return glm::ivec2(0, top);
}

}  // namespace engine::gl
