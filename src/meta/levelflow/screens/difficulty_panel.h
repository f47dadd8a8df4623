#pragma once

#include <optional>
#include <string_view>

#include "app/core/temporary_data.h"
#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace meta::levelflow {

/// Dresses a level popup by the level's kind: normal, hard, super-hard (gold levels look normal). Every level popup
/// carries one and calls it from its `Init`.
///
/// The parts are nodes of the popup's template: `outline` and `shadow` carry the title's rim (a `Text`'s own outline
/// or an `Outline` effect) and its `Shadow` effect; `bg`, `common`, `close`, `playBtn` and `videoBtn` carry the
/// `Image` whose sprite changes. The shared template `_level_popup` (content/templates/ui/levelflow_prelevel.yaml)
/// has them all at fixed paths.
class DifficultyPanel : public engine::Component {
public:
    /// The parts it dresses: the title's outline and shadow, the panel, the inner panel, the close button, and the
    /// play and advert buttons when the popup has them (null otherwise).
    struct Parts {
        engine::Ref<engine::Node> outline, shadow, bg, common, close, playBtn, videoBtn;
    };

    /// What one kind of level wears.
    struct Skin {
        std::string_view panel;
        std::string_view close;
        std::string_view continueClose;  ///< The close button of a continue offer.
        engine::Color outline;
        engine::Color shadow;
    };

    static constexpr std::string_view kCommonShadow = "Texture/PopUpUI/CT_commonpopup_shadow";
    static constexpr std::string_view kButtonShadow = "Texture/PopUpUI/CT_btnshadow";

    /// The skin of a kind, or nothing for a kind outside normal .. gold.
    static std::optional<Skin> SkinOf(app::LevelBtnEnum btnEnum);
    static std::optional<Skin> SkinOf(int levelType) { return SkinOf(static_cast<app::LevelBtnEnum>(levelType)); }

    /// A pre-level, win, quit, retry or warning popup.
    static void SetDifficultyPopup(const Parts& parts, app::LevelBtnEnum btnEnum);
    /// A continue offer: the same but for the hard close button.
    static void SetDifficulty(const Parts& parts, app::LevelBtnEnum btnEnum);

    /// The parts of a popup made from `_level_popup`, found under its root.
    static Parts PartsOf(engine::Node& root);

private:
    static void Dress(const Parts& parts, const Skin& skin, std::string_view close);
};

}  // namespace meta::levelflow
