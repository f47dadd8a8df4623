// Being written.
#include "meta/levelflow/screens/level_arrow_ui_form.h"

namespace meta::levelflow {

void LevelArrowUIForm::Init(int, core::PropType) {}
void LevelArrowUIForm::Init(int, app::GameDataEnum) {}
void LevelArrowUIForm::Init(app::GameDataEnum, int, std::function<void()>) {}

}  // namespace meta::levelflow
