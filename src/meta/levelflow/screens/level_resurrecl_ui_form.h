#pragma once

#include "app/ui/base_ui_form.h"

namespace meta::levelflow {

/// The continue offer when the moves have run out: more moves for coins or an advert, or give up.
class LevelResurreclUIForm : public app::BaseUIForm {
public:
    /// Price, advert button, skin and goal slots; called right after the form is shown.
    void Init();
    void Display() override;
    void AddStepsReward(int num);
    void AddADStepsReward();
    /// 0 coins, 1 advert.
    void OnResurrectGame(int resurrectType);
    void OnGiveUpGame();

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::levelflow
