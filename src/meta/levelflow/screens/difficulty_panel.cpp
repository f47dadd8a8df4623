/*
 * Recolours a level popup and swaps its sprites according to the kind of level. Three constant
 * skins hold the sprite paths and title colours; SkinOf picks one by kind, and Dress applies it
 * through small helpers, each of which passes over a null node. The two public setters differ only
 * in which close sprite they hand to Dress. No state is kept here between calls, so dressing a
 * popup again overwrites its earlier look.
 */
#include "meta/levelflow/screens/difficulty_panel.h"

#include <typeinfo>

#include "app/ui/peer_links.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace meta::levelflow {

namespace {

// Scales byte channels to 0..1 at full opacity: 27, 77, 166 becomes about 0.11, 0.30, 0.65.
constexpr engine::Color SkinRgb(int r, int g, int b) {
    constexpr float kByte = 255;
    return {static_cast<float>(r) / kByte, static_cast<float>(g) / kByte, static_cast<float>(b) / kByte, 1};
}

constexpr DifficultyPanel::Skin kNormalSkin{
    "Texture/PopUpUI/CT_commonpanel", "Texture/PopUpUI/CT_close", "Texture/PopUpUI/CT_close", SkinRgb(27, 77, 166),
    SkinRgb(8, 30, 70)};
// The only skin whose two close sprites differ: an ordinary popup gets CT_hardclose, a continue
// offer gets CT_superhardclose.
constexpr DifficultyPanel::Skin kHardSkin{
    "Texture/PopUpUI/CT_hardpanel", "Texture/PopUpUI/CT_hardclose", "Texture/PopUpUI/CT_superhardclose",
    SkinRgb(109, 33, 205), SkinRgb(109, 33, 205)};
constexpr DifficultyPanel::Skin kSuperHardSkin{
    "Texture/PopUpUI/CT_Superhardpanel", "Texture/PopUpUI/CT_superhardclose", "Texture/PopUpUI/CT_superhardclose",
    SkinRgb(135, 16, 39), SkinRgb(109, 33, 205)};

void SkinSprite(const engine::Ref<engine::Node>& node, std::string_view path) {
    if (!node) return;
    if (const auto image = node->GetComponent<engine::Image>()) image->sprite = app::ui_links::LoadSprite(path);
}

/// The dark bed under a play or advert button. A popup whose button has no bed names the button itself, and its face
/// stays: dressed as a bed it would look greyed out, not pressable.
void SkinBed(const engine::Ref<engine::Node>& node) {
    if (node && !node->GetComponent<engine::Button>()) SkinSprite(node, DifficultyPanel::kButtonShadow);
}

/// The rim of a title: its text's own outline, and any `Outline` effect beside it.
void SkinOutline(const engine::Ref<engine::Node>& node, engine::Color color) {
    if (!node) return;
    if (const auto text = node->GetComponent<engine::Text>()) text->outlineColor = color;
    for (const auto& component : node->Components())
        if (auto* outline = dynamic_cast<engine::Outline*>(component.get())) outline->effectColor = color;
}

/// The drop shadow of a title: its `Shadow` effects that are not outlines. The shadow keeps its own opacity.
void SkinShadow(const engine::Ref<engine::Node>& node, engine::Color color) {
    if (!node) return;
    for (const auto& component : node->Components()) {
        auto* shadow = dynamic_cast<engine::Shadow*>(component.get());
        // The cast also accepts effects derived from Shadow, so the exact type test is what leaves
        // those out. Without it, a derived outline on the same title would lose the colour that
        // SkinOutline has just given it.
        if (shadow && typeid(*shadow) == typeid(engine::Shadow)) shadow->effectColor = color.WithAlpha(shadow->effectColor->a);
    }
}

}  // namespace

std::optional<DifficultyPanel::Skin> DifficultyPanel::SkinOf(app::LevelBtnEnum btnEnum) {
    switch (btnEnum) {
        case app::LevelBtnEnum::Normal:
        case app::LevelBtnEnum::GoldLevels:
            return kNormalSkin;
        case app::LevelBtnEnum::Hard:
            return kHardSkin;
        case app::LevelBtnEnum::SuperHard:
            return kSuperHardSkin;
    }
    // Reached when a number cast to the enum matches no case. Both setters then leave the popup
    // untouched.
    return std::nullopt;
}

void DifficultyPanel::Dress(const Parts& parts, const Skin& skin, std::string_view close) {
    SkinOutline(parts.outline, skin.outline);
    SkinShadow(parts.shadow, skin.shadow);
    SkinSprite(parts.bg, skin.panel);
    SkinSprite(parts.common, kCommonShadow);
    SkinSprite(parts.close, close);
    SkinBed(parts.playBtn);
    SkinBed(parts.videoBtn);
}

void DifficultyPanel::SetDifficultyPopup(const Parts& parts, app::LevelBtnEnum btnEnum) {
    if (const auto skin = SkinOf(btnEnum)) Dress(parts, *skin, skin->close);
}

void DifficultyPanel::SetDifficulty(const Parts& parts, app::LevelBtnEnum btnEnum) {
    if (const auto skin = SkinOf(btnEnum)) Dress(parts, *skin, skin->continueClose);
}

DifficultyPanel::Parts DifficultyPanel::PartsOf(engine::Node& root) {
    const auto find = [&root](std::string_view path) { return root.Find(path); };
    // One node serves as both outline and shadow; SkinOutline and SkinShadow each walk its
    // components and pick out different effects.
    const auto title = find("window/title");
    return {.outline = title, .shadow = title, .bg = find("window/panel"), .common = find("window/shadow"),
            .close = find("window/close"), .playBtn = find("window/content/play"),
            .videoBtn = find("window/content/advert")};
}

}  // namespace meta::levelflow
