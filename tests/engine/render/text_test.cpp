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
