/*
 * Checks how pictures noted during a deferral come back when it ends. Each test drives one
 * `PictureDeferral` through `Defer`, `Note` and `End`, then reads the `Ended` that `End` returns:
 * the bitmaps made and whether the pictures must be found again. `Defer` and `End` pair up and may
 * nest, so `Deferring` stays true until the outermost `End`.
 */
#include <cairo.h>
#include <gmock/gmock.h>

#include "engine/render/picture_deferral.h"

namespace engine {
namespace {

/// A filled square, which may be rasterised on any thread.
class Square final : public Picture {
public:
    explicit Square(float side) { size = {side, side}; }
    bool RasterisesOnAnyThread() const override { return true; }

protected:
    // Painting the whole surface needs no path, so the square fills its bitmap at whatever scale
    // it is rasterised.
    void Paint(cairo_t* cairo) const override {
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_paint(cairo);
    }
};

// Both outlive the tests, which tell pictures apart by address.
const Square kSmall{10};
const Square kLarge{100};

TEST(PictureDeferral, RasterisesWhatAFrameNotedOnceEachAndNoSideBeyondTheLongest) {
    PictureDeferral deferral;
    // One end too many leaves the next deferral whole.
    EXPECT_FALSE(deferral.End().findAgain);
    deferral.Defer();
    EXPECT_TRUE(deferral.Deferring());
    deferral.Note({{&kSmall, 2}, 0});
    deferral.Note({{&kLarge, 1}});
    // Repeats the first note exactly, so it adds no bitmap; the next one differs in scale and
    // level, and does.
    deferral.Note({{&kSmall, 2}, 0});
    deferral.Note({{&kSmall, 4}, 1});
    // The limit cuts the large square from 100 to 40 pixels a side; the small one at scale 4 comes
    // to 10 * 4 = 40 and just fits.
    const PictureDeferral::Ended ended = deferral.End(40);
    EXPECT_FALSE(deferral.Deferring());
    EXPECT_TRUE(ended.findAgain);
    std::vector<std::tuple<const Picture*, std::optional<int>, int, int>> rasterised;
    for (const DeferredPicture& picture : ended.rasterised) {
        rasterised.emplace_back(picture.picture, picture.level, picture.bitmap.width, picture.bitmap.height);
    }
    EXPECT_THAT(rasterised,
                testing::ElementsAre(std::tuple(&kSmall, 0, 20, 20), std::tuple(&kLarge, std::nullopt, 40, 40),
                                     std::tuple(&kSmall, 1, 40, 40)));

    deferral.Defer();
    const PictureDeferral::Ended quiet = deferral.End();
    EXPECT_FALSE(quiet.findAgain);
    EXPECT_TRUE(quiet.rasterised.empty());
}

TEST(PictureDeferral, AnOuterDeferralFindsAgainWhatANestedOneRasterised) {
    struct Case {
        const char* name;
        bool innerNotes;
        bool outerNotesAfter;
        bool innerFindsAgain;
        bool outerFindsAgain;
    };
    const Case cases[] = {
        {"nothing new", false, false, false, false},
        {"new inside only", true, false, true, true},
        {"new outside only", false, true, false, true},
        {"new in both", true, true, true, true},
    };
    for (const Case& c : cases) {
        PictureDeferral deferral;
        deferral.Defer();
        deferral.Defer();
        if (c.innerNotes) deferral.Note({{&kSmall, 1}, 0});
        const PictureDeferral::Ended inner = deferral.End();
        EXPECT_TRUE(deferral.Deferring()) << c.name;
        EXPECT_EQ(inner.findAgain, c.innerFindsAgain) << c.name;
        EXPECT_EQ(inner.rasterised.size(), c.innerNotes ? 1u : 0u) << c.name;
        if (c.outerNotesAfter) deferral.Note({{&kLarge, 1}});
        const PictureDeferral::Ended outer = deferral.End();
        EXPECT_FALSE(deferral.Deferring()) << c.name;
        EXPECT_EQ(outer.findAgain, c.outerFindsAgain) << c.name;
        // What the inner `End` rasterised is not handed out twice: with notes in both, the outer
        // list holds the large square alone, though `findAgain` covers both.
        EXPECT_EQ(outer.rasterised.size(), c.outerNotesAfter ? 1u : 0u) << c.name;

        // The next frame starts afresh.
        deferral.Defer();
        EXPECT_FALSE(deferral.End().findAgain) << c.name;
    }
}

}  // namespace
}  // namespace engine
