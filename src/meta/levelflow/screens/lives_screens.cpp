// Being written.
#include "meta/levelflow/screens/lives_screens.h"

namespace meta::levelflow {

void LifeColumn::Init() {}
void LifeColumn::UpdateLife(const app::Payload&) {}
void LifeColumn::UpdateUnlimitedLife(const app::Payload&) {}
void MoreLivesUIForm::Init(bool, bool) {}
engine::Ref<app::BaseUIForm> MoreLivesUIForm::OnBack() { return nullptr; }
void MoreLivesUIForm::OnClose() {}
void MoreLivesUIForm::ADBtn() {}
void MoreLivesUIForm::UpdateLife(const app::Payload&) {}
void UnlimitedMoreLivesUIForm::UnlimitedInit() {}
void UnlimitedMoreLivesUIForm::FullLivesInit() {}

}  // namespace meta::levelflow
