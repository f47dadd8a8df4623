/*
 * Dresses one level popup through DifficultyPanel and reads the sprites and title colours back
 * from its nodes. Each test defines the popup template, instantiates it and collects its parts
 * with PartsOf; the parts then go to SetDifficultyPopup or SetDifficulty together with a level
 * kind. The parameterised suite runs one kind per case on a fresh popup. The later tests change
 * the parts by hand first, to cover missing buttons and a button given in place of its bed.
 */
#include <gtest/gtest.h>

#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level_flow_session.h"
#include "meta/levelflow/screens/difficulty_panel.h"

namespace {

using app::LevelBtnEnum;
using meta::levelflow::DifficultyPanel;

/// A level popup made from the shared frame, with the beds of a play and an advert button.
constexpr std::string_view kPopup = R"(
TestLevelPopup:
  extends: _level_popup
  children:
    window:
      children:
        content:
          children:
            play: {extends: _level_big_button}
            advert: {extends: _level_big_button}
)";

// One row per level kind. The kind is a plain int, cast to LevelBtnEnum in the test, so that rows
// can also hold 0 and 5, for which no skin is expected.
struct SkinCase {
    int kind;
    const char* panel;  ///< Empty: the popup keeps what it wore.
    const char* close;
    engine::Color rim;
};

// Turns byte channels into the 0 to 1 range with full alpha, so 27 becomes about 0.106. The
// divisor is a float because an integer division would give 0 for each channel below 255.
constexpr engine::Color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

class PopupSkins : public LevelFlowSession, public testing::WithParamInterface<SkinCase> {};

TEST_P(PopupSkins, APopupWearsThePanelCloseButtonAndTitleColoursOfItsKind) {
    engine::Templates::Define(kPopup, "test_level_popup.yaml");
    const auto popup = engine::Instantiate(engine::Templates::Require("TestLevelPopup"));
    const auto sprite = [&](std::string_view path) {
        return popup->Find(path)->GetComponent<engine::Image>()->sprite;
    };
    // Dressed as super-hard first, so that a kind outside the table shows that it changes nothing.
    DifficultyPanel::SetDifficultyPopup(DifficultyPanel::PartsOf(*popup), LevelBtnEnum::SuperHard);
    // Taken after the super-hard dressing and before the second one, so a kind without a skin must
    // leave exactly this sprite in place.
    const engine::Sprite before = sprite("window/panel");
    const SkinCase& skin = GetParam();
    DifficultyPanel::SetDifficultyPopup(DifficultyPanel::PartsOf(*popup), static_cast<LevelBtnEnum>(skin.kind));

    const auto title = popup->Find("window/title");
    // Looks at the first character of the path, so the pointer itself must not be null. A row with
    // an empty path has no close button or rim to compare and ends here.
    if (!*skin.panel) {
        EXPECT_EQ(sprite("window/panel"), before);
        return;
    }
    EXPECT_EQ(sprite("window/panel"), engine::Sprite::Load(skin.panel));
    EXPECT_EQ(sprite("window/close"), engine::Sprite::Load(skin.close));
    // The shadow and the button bed are compared with constants rather than with the row, because
    // they are the same for the four dressed kinds.
    EXPECT_EQ(sprite("window/shadow"), engine::Sprite::Load(DifficultyPanel::kCommonShadow));
    EXPECT_EQ(sprite("window/content/play"), engine::Sprite::Load(DifficultyPanel::kButtonShadow));
    EXPECT_EQ(title->GetComponent<engine::Text>()->outlineColor, skin.rim);
}

// Kinds 1 and 4 expect the same skin. Since the popup wore the super-hard one before, both rows
// still prove that the panel was changed back.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PopupSkins,
    testing::Values(SkinCase{1, "Texture/PopUpUI/CT_commonpanel", "Texture/PopUpUI/CT_close", Rgb(27, 77, 166)},
                    SkinCase{2, "Texture/PopUpUI/CT_hardpanel", "Texture/PopUpUI/CT_hardclose", Rgb(109, 33, 205)},
                    SkinCase{3, "Texture/PopUpUI/CT_Superhardpanel", "Texture/PopUpUI/CT_superhardclose", Rgb(135, 16, 39)},
                    SkinCase{4, "Texture/PopUpUI/CT_commonpanel", "Texture/PopUpUI/CT_close", Rgb(27, 77, 166)},
                    SkinCase{0, "", "", {}}, SkinCase{5, "", "", {}}));

TEST_F(LevelFlowSession, AContinueOfferOnAHardLevelHasTheSuperHardCloseAndAPopupWithoutButtonsKeepsItsOthers) {
    engine::Templates::Define(kPopup, "test_level_popup.yaml");
    const auto popup = engine::Instantiate(engine::Templates::Require("TestLevelPopup"));
    DifficultyPanel::Parts parts = DifficultyPanel::PartsOf(*popup);
    // SetDifficulty mixes two skins where SetDifficultyPopup uses one: a hard level keeps the hard
    // panel but gets the super-hard close button.
    DifficultyPanel::SetDifficulty(parts, LevelBtnEnum::Hard);
    const auto sprite = [&](std::string_view path) { return popup->Find(path)->GetComponent<engine::Image>()->sprite; };
    EXPECT_EQ(sprite("window/close"), engine::Sprite::Load("Texture/PopUpUI/CT_superhardclose"));
    EXPECT_EQ(sprite("window/panel"), engine::Sprite::Load("Texture/PopUpUI/CT_hardpanel"));

    // Walks the title's components for the first one that is a Shadow and falls back to a default
    // colour when there is none.
    const auto shadow = [&] {
        for (const auto& component : popup->Find("window/title")->Components())
            if (auto* found = dynamic_cast<engine::Shadow*>(component.get())) return found->effectColor.Get();
        return engine::Color{};
    };
    // The alpha comes from the shadow itself, so the comparison covers red, green and blue and
    // leaves the opacity free.
    EXPECT_EQ(shadow(), Rgb(109, 33, 205).WithAlpha(shadow().a)) << "hard titles throw a purple shadow";

    // Clearing the sprite by hand makes a wrong dressing visible: if the popup's play node were
    // still reached without the parts, it would have a sprite again.
    popup->Find("window/content/play")->GetComponent<engine::Image>()->sprite = nullptr;
    parts.playBtn = parts.videoBtn = nullptr;
    DifficultyPanel::SetDifficultyPopup(parts, LevelBtnEnum::Normal);
    EXPECT_FALSE(sprite("window/content/play")) << "a popup without buttons has none dressed";
    EXPECT_EQ(sprite("window/panel"), engine::Sprite::Load("Texture/PopUpUI/CT_commonpanel"));
}

TEST_F(LevelFlowSession, AButtonWithoutABedKeepsItsFaceWhenThePopupIsDressed) {
    engine::Templates::Define(kPopup, "test_level_popup.yaml");
    const auto popup = engine::Instantiate(engine::Templates::Require("TestLevelPopup"));
    const auto face = [&](std::string_view path) { return popup->Find(path)->GetComponent<engine::Image>()->sprite; };
    const engine::Sprite green = face("window/content/play/button");
    DifficultyPanel::Parts parts = DifficultyPanel::PartsOf(*popup);
    // The play part now points at the green button inside the bed, while the advert part still
    // points at a real bed. One call must therefore skip the first and dress the second.
    parts.playBtn = popup->Find("window/content/play/button");
    parts.videoBtn = popup->Find("window/content/advert");
    DifficultyPanel::SetDifficultyPopup(parts, LevelBtnEnum::Hard);
    EXPECT_EQ(face("window/content/play/button"), green) << "the button named in place of its bed stays green";
    EXPECT_EQ(face("window/content/advert"), engine::Sprite::Load(DifficultyPanel::kButtonShadow));
}

}  // namespace
