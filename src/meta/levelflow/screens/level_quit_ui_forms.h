#pragma once

#include <vector>

#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "core/board/enums.h"

namespace meta::levelflow {

/// "Quit the level?": what quitting costs, confirm or play on.
class LevelQuitUIForm : public app::BaseUIForm {
public:
    void Init(int lv);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// The retry popup after a lost level: the level's goals, the boosters to take along, retry or advert retry.
class LevelRestartUIForm : public app::BaseUIForm {
public:
    void Init(int lv, app::LevelBtnEnum levelBtnEnum);
    /// Consumes the chosen boosters and restarts the level through `EliminateServices::Retry`.
    void ShowLevel(int lv, std::vector<core::PrePropType> prePropTypesList);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// Warnings of event progress that a give-up (fill) or a quit would lose, before the continue offer's end or the
/// quit screen's confirmation.
class ThirdOrderFillUIForm : public app::BaseUIForm {
public:
    void Init();
    void AddStepsReward(int num);
    void AddADStepsReward();
    void OnResurrectGame(int resurrectType);
    void ActivityStage();

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

class ThirdOrderQuitUIForm : public app::BaseUIForm {
public:
    void Init(int lv);
    void ActivityStage();

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::levelflow
