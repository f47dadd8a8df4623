#pragma once

#include "app/ui/base_ui_form.h"

namespace meta::levelflow {

/// A won level: stars and score, then the way home (or, within the first levels, straight into the next).
class LevelWinUIForm : public app::BaseUIForm {
public:
    void Init(int starNum, int Score, bool unlockLevel);
    void Display() override;
    void CloseUIForm(engine::Ref<app::BaseUIForm> baseUIForm) override;
    void OnClose() override;
    void Next(int starNum, int Score);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// A won gold level: the coins it paid.
class LevelCoinWinUIForm : public app::BaseUIForm {
public:
    void Init(int starNum, int Score, int coinNum);
    void Display() override;
    void OnClose() override;
    void Close(int coinNum);

    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

}  // namespace meta::levelflow
