// Being written.
#include "meta/levelflow/screens/difficulty_panel.h"

namespace meta::levelflow {

void DifficultyPanel::SetDifficultyPopup(const Parts&, app::LevelBtnEnum) {}
void DifficultyPanel::SetDifficulty(const Parts&, app::LevelBtnEnum) {}

}  // namespace meta::levelflow
