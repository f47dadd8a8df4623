#pragma once

#include <functional>

#include "app/core/game_data.h"
#include "app/ui/base_ui_form.h"
#include "core/board/enums.h"

namespace meta::levelflow {

/// The booster popup: buy an in-level booster, buy a pre-level booster, or collect an item as a gift.
class LevelArrowUIForm : public app::BaseUIForm {
public:
    void Init(int lv, core::PropType propType);
    void Init(int lv, app::GameDataEnum gameData);
    void Init(app::GameDataEnum gameData, int Propid, std::function<void()> action);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::levelflow
