// Being written.
#include "meta/levelflow/screens/level_quit_ui_forms.h"

namespace meta::levelflow {

void LevelQuitUIForm::Init(int) {}
void LevelRestartUIForm::Init(int, app::LevelBtnEnum) {}
void LevelRestartUIForm::ShowLevel(int, std::vector<core::PrePropType>) {}
void ThirdOrderFillUIForm::Init() {}
void ThirdOrderFillUIForm::AddStepsReward(int) {}
void ThirdOrderFillUIForm::AddADStepsReward() {}
void ThirdOrderFillUIForm::OnResurrectGame(int) {}
void ThirdOrderFillUIForm::ActivityStage() {}
void ThirdOrderQuitUIForm::Init(int) {}
void ThirdOrderQuitUIForm::ActivityStage() {}

}  // namespace meta::levelflow
