/*
 * Checks how marked-up text is parsed, laid out, kept for reuse and fitted to a rectangle. The
 * layout tests build a request, lay it out with TextLayout::Of and judge the glyphs by colour,
 * position and fill. The test of kept layouts compares TextLayout::Kept with a fresh layout by
 * content, and with earlier answers by pointer. The last test drives a Text component spawned in a
 * world, changing its fields between measurements.
 */
#include <algorithm>

#include "engine/ui/text.h"

#include "engine/ui/rect_transform.h"
#include "support/world_test.h"

namespace engine {
namespace {

// A known tag goes even if it is never closed, while an unknown tag, a closing tag that nothing
// opened and a malformed colour stay in the plain text.
TEST(MarkedText, TakesOutItsOwnTagsAndLeavesTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"a<b>b</b><color=#00ff00>c</color>", "abc"},
        {"<color=orange>never closed", "never closed"},
        {"1 < 2 <i>x</i> </b></color>", "1 < 2 <i>x</i> </b></color>"},
        {"<color=#12>x<", "<color=#12>x<"},
    };
    for (const auto& [markup, plain] : cases) EXPECT_EQ(MarkedText::Parse(markup).plain, plain);
}

TEST(TextLayout, ColoursNestAndFollowWideCharacters) {
    // In UTF-8 я takes two bytes and 中 three, so colour ranges counted in bytes but applied by
    // character would slip. Closing the inner blue must bring back red, not the text's own colour,
    // which nullopt stands for.
    const TextLayout layout = TextLayout::Of({.text = "я<color=#ff0000>中<color=blue>b</color>c</color>d", .font{}});
    std::vector<std::optional<Color>> colors;
    for (const TextLayout::Glyph& glyph : layout.glyphs) colors.push_back(glyph.color);
    const Color red{1, 0, 0, 1};
    EXPECT_EQ(colors, (std::vector<std::optional<Color>>{std::nullopt, red, Color{0, 0, 1, 1}, red, std::nullopt}));
}

TEST(TextLayout, KoreanWordsAndJapanesePhrasesBreakOnlyAtTheirEdges) {
    // Each text, laid out a character and a half narrower than its width, loses its last word or phrase whole to a
    // second line; Chinese breaks between any two characters.
    const std::pair<const char*, int> cases[] = {
        {"가나다 라마바사", 4}, {"ねこがシャッフル", 5}, {"そろえても消えるよ", 4}, {"abc defgh", 5}, {"一二三四五六七八", 2},
    };
    for (const auto& [text, lastWord] : cases) {
        const TextRequest request{.text = text, .font{}, .size = 40};
        const TextLayout line = TextLayout::Of(request);
        TextRequest narrow = request;
        // Eight Han characters of equal width leave room for 6.5 of them, so six stay and two move
        // down, while ねこがシャッフル must give up all five of シャッフル.
        narrow.wrapWidth = line.size.x - 1.5f * line.size.x / static_cast<float>(line.glyphs.size());
        const TextLayout wrapped = TextLayout::Of(narrow);
        ASSERT_EQ(wrapped.glyphs.size(), line.glyphs.size()) << text;
        float lowest = wrapped.glyphs.front().position.y;
        for (const TextLayout::Glyph& glyph : wrapped.glyphs) lowest = std::min(lowest, glyph.position.y);
        // Positions grow upwards, so the last line is the lowest; 20 is half the font size, enough
        // to tell it from the line above.
        const auto onLastLine = std::ranges::count_if(
            wrapped.glyphs, [&](const TextLayout::Glyph& glyph) { return glyph.position.y < lowest + 20; });
        EXPECT_EQ(onLastLine, lastWord) << text;
    }
}

TEST(TextLayout, BoldGrowsLettersButNotHanWhoseStrokesItWouldJoinNorTheKanaBesideThem) {
    // 置 and 購 in a bold ribbon title came out as filled blocks; the face's own bold keeps their strokes apart.
    const TextRequest plain{.text = "a置한購か", .font{}, .size = 60};
    TextRequest bold = plain;
    bold.bold = true;
    const TextLayout thin = TextLayout::Of(plain);
    const TextLayout grown = TextLayout::Of(bold);
    // One entry for each character of the text: true where bold must leave the fill as it was,
    // false where it must change it.
    const bool kept[] = {false, true, false, true, true};
    ASSERT_EQ(thin.glyphs.size(), std::size(kept));
    ASSERT_EQ(grown.glyphs.size(), std::size(kept));
    for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(grown.glyphs[i].fill == thin.glyphs[i].fill, kept[i]) << i;
}

bool SameLayouts(const TextLayout& a, const TextLayout& b) {
    return a.size == b.size && std::ranges::equal(a.glyphs, b.glyphs, [](const auto& x, const auto& y) {
               return x.fill == y.fill && x.outline == y.outline && x.position == y.position && x.color == y.color;
           });
}

TEST(TextLayout, KeptLayoutsAreTheRequestsOwnUntilTheLeastRecentlyAskedAreLetGo) {
    // Requests that differ in one field each: every one has a layout of its own, as laid out now.
    const TextRequest plain{.text = "Level <b>6</b> 中", .font{}, .size = 30};
    // Request 0 stays plain, as the one that the others are compared with.
    std::vector<TextRequest> requests(9, plain);
    requests[1].text = "Level <b>7</b> 中";
    requests[2].font = Font::Load("M PLUS 2");
    requests[3].size = 31;
    requests[4].bold = true;
    requests[5].richText = false;
    requests[6].anchor = TextAnchor::LowerRight;
    requests[7].wrapWidth = 60;
    requests[8].outlineWidth = 2;
    std::vector<std::shared_ptr<const TextLayout>> kept;
    for (const TextRequest& request : requests) {
        kept.push_back(TextLayout::Kept(request));
        EXPECT_TRUE(SameLayouts(*kept.back(), TextLayout::Of(request))) << request.text;
        EXPECT_EQ(TextLayout::Kept(request), kept.back());
    }
    for (size_t i = 1; i < requests.size(); ++i) EXPECT_FALSE(SameLayouts(*kept[i], *kept[0])) << i;
    TextRequest negativeZero = plain;
    // -0.0f equals 0.0f but has other bits, so a lookup by raw bits would miss here.
    negativeZero.outlineWidth = -0.0f;
    EXPECT_EQ(TextLayout::Kept(negativeZero), kept[0]);

    // A long chat lets go of the layouts asked for least recently, but keeps those that it asks for again.
    const std::shared_ptr<const TextLayout> first = TextLayout::Kept(plain);
    for (int message = 0; message < 300; ++message) {
        EXPECT_EQ(TextLayout::Kept(plain), first);
        TextRequest line = plain;
        // The number makes each message a request of its own: message 7 is 602 characters long.
        line.text = fmt::format("{} {}", message, std::string(600, 'm'));
        TextLayout::Kept(line);
    }
    EXPECT_EQ(TextLayout::Kept(plain), first);
    // The old layout is still held in kept, so a new one cannot reuse its address and the pointers
    // can be compared.
    EXPECT_NE(TextLayout::Kept(requests[1]), kept[1]);
    EXPECT_TRUE(SameLayouts(*TextLayout::Kept(requests[1]), *kept[1]));
}

using TextTest = WorldTest;

TEST_F(TextTest, WrapsOrShrinksToItsRectangle) {
    const Ref<Text> text = Spawn(R"(
subject:
  RectTransform: {size: [200, 60]}
  Text: {text: Match three pieces of one colour, fontSize: 40}
)")
                               ->GetComponent<Text>();
    const float oneLine = text->PreferredHeight();
    EXPECT_GT(text->PreferredWidth(), 400);

    text->wrap = true;
    // More than 400 units of text cannot fit on two lines of 200, hence at least three; the 1
    // allows for rounding.
    EXPECT_GE(text->PreferredHeight(), 3 * oneLine - 1);

    text->bestFit = true;
    std::vector<Vertex> mesh;
    text->BuildMesh(mesh);
    // Without this the loop below would pass on an empty mesh.
    ASSERT_FALSE(mesh.empty());
    // The 200 by 60 rectangle about the origin, with 3 units to spare on each side.
    const Rect withMargin{{-103, -33}, {103, 33}};
    for (const Vertex& vertex : mesh) EXPECT_TRUE(withMargin.Contains(vertex.position));
    EXPECT_GT(text->UsedFontSize(), 18);

    // The size must be worked out again for the new text, and return to fontSize without growing
    // past it.
    text->text = "Go";
    EXPECT_EQ(text->UsedFontSize(), 40);
}

}  // namespace
}  // namespace engine
