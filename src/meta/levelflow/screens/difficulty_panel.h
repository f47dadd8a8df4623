#pragma once

#include "app/core/temporary_data.h"
#include "engine/scene/node.h"

namespace meta::levelflow {

/// Dresses a level popup by the level's kind: normal, hard, super-hard (gold levels look normal). Every level popup
/// carries one and calls it from its `Init`.
class DifficultyPanel : public engine::Component {
public:
    /// The parts it dresses: the title's outline and shadow, the panel, the inner panel, the close button, and the
    /// play and advert buttons when the popup has them (null otherwise).
    struct Parts {
        engine::Ref<engine::Node> outline, shadow, bg, common, close, playBtn, videoBtn;
    };

    /// A pre-level, win, quit, retry or warning popup.
    void SetDifficultyPopup(const Parts& parts, app::LevelBtnEnum btnEnum);
    /// A continue offer: the same but for the hard close button.
    void SetDifficulty(const Parts& parts, app::LevelBtnEnum btnEnum);
};

}  // namespace meta::levelflow
