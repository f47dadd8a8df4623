// Being written.
#include "meta/levelflow/screens/level_resurrecl_ui_form.h"

namespace meta::levelflow {

void LevelResurreclUIForm::Init() {}
void LevelResurreclUIForm::Display() { BaseUIForm::Display(); }
void LevelResurreclUIForm::AddStepsReward(int) {}
void LevelResurreclUIForm::AddADStepsReward() {}
void LevelResurreclUIForm::OnResurrectGame(int) {}
void LevelResurreclUIForm::OnGiveUpGame() {}

}  // namespace meta::levelflow
