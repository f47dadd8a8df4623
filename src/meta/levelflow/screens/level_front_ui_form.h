#pragma once

#include <functional>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "core/board/enums.h"

namespace meta::levelflow {

/// The pre-level screen: the level's goals, three pre-level boosters to choose, play and advert play.
class LevelFrontUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;

    /// Prepares the form for level lv; action runs when the form is closed by its close button.
    void Init(int lv, Action action);
    void Display() override;
    void OnClose() override;
    engine::Ref<app::BaseUIForm> OnBack() override;
    /// Takes a life and starts loading the level with the chosen boosters.
    void Play(std::vector<core::PrePropType> prePropTypes);
    /// Consumes the chosen boosters and enters the level.
    void ShowLevel(int lv, std::vector<core::PrePropType> prePropTypesList);
    void InitElements(int lv);
    void Difficulty(app::LevelBtnEnum btnEnum);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::levelflow
