// Being written.
#include "meta/levelflow/screens/level_front_ui_form.h"

namespace meta::levelflow {

void LevelFrontUIForm::Init(int, Action) {}
void LevelFrontUIForm::Display() { BaseUIForm::Display(); }
void LevelFrontUIForm::OnClose() {}
engine::Ref<app::BaseUIForm> LevelFrontUIForm::OnBack() { return nullptr; }
void LevelFrontUIForm::Play(std::vector<core::PrePropType>) {}
void LevelFrontUIForm::ShowLevel(int, std::vector<core::PrePropType>) {}
void LevelFrontUIForm::InitElements(int) {}
void LevelFrontUIForm::Difficulty(app::LevelBtnEnum) {}

}  // namespace meta::levelflow
