// Being written.
#include "meta/levelflow/screens/level_win_ui_form.h"

namespace meta::levelflow {

void LevelWinUIForm::Init(int, int, bool) {}
void LevelWinUIForm::Display() { BaseUIForm::Display(); }
void LevelWinUIForm::CloseUIForm(engine::Ref<app::BaseUIForm> next) { BaseUIForm::CloseUIForm(next); }
void LevelWinUIForm::OnClose() {}
void LevelWinUIForm::Next(int, int) {}
void LevelCoinWinUIForm::Init(int, int, int) {}
void LevelCoinWinUIForm::Display() { BaseUIForm::Display(); }
void LevelCoinWinUIForm::OnClose() {}
void LevelCoinWinUIForm::Close(int) {}

}  // namespace meta::levelflow
