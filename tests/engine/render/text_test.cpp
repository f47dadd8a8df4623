#include <algorithm>

#include "engine/ui/text.h"

#include "engine/ui/rect_transform.h"
#include "support/world_test.h"

namespace engine {
namespace {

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
        narrow.wrapWidth = line.size.x - 1.5f * line.size.x / static_cast<float>(line.glyphs.size());
        const TextLayout wrapped = TextLayout::Of(narrow);
        ASSERT_EQ(wrapped.glyphs.size(), line.glyphs.size()) << text;
        float lowest = wrapped.glyphs.front().position.y;
        for (const TextLayout::Glyph& glyph : wrapped.glyphs) lowest = std::min(lowest, glyph.position.y);
        const auto onLastLine = std::ranges::count_if(
            wrapped.glyphs, [&](const TextLayout::Glyph& glyph) { return glyph.position.y < lowest + 20; });
        EXPECT_EQ(onLastLine, lastWord) << text;
    }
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
    EXPECT_GE(text->PreferredHeight(), 3 * oneLine - 1);

    text->bestFit = true;
    std::vector<Vertex> mesh;
    text->BuildMesh(mesh);
    ASSERT_FALSE(mesh.empty());
    const Rect withMargin{{-103, -33}, {103, 33}};
    for (const Vertex& vertex : mesh) EXPECT_TRUE(withMargin.Contains(vertex.position));
    EXPECT_GT(text->UsedFontSize(), 18);

    text->text = "Go";
    EXPECT_EQ(text->UsedFontSize(), 40);
}

}  // namespace
}  // namespace engine
