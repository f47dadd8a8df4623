// The core bridge is being written; until then these entries do nothing.
#include "meta/levelflow/eliminate_services.h"

namespace meta::levelflow {

void EliminateServices::Init() {}
core::LoadingState EliminateServices::EnterGame(int, core::LevelDifficulty, std::vector<core::PrePropType>,
                                                core::ActivityPropSendShowStyle, std::vector<core::PrePropType>) {
    return core::LoadingState::LEVEL_DATA_ERROR;
}
core::LoadingState EliminateServices::Retry(int, core::LevelDifficulty, std::vector<core::PrePropType>,
                                            core::ActivityPropSendShowStyle, std::vector<core::PrePropType>) {
    return core::LoadingState::LEVEL_DATA_ERROR;
}
void EliminateServices::ReopenGame() {}
void EliminateServices::GameWinned(int, int) {}
void EliminateServices::GameLosed(const core::List<engine::Ref<engine::Node>>&, const core::List<int>&) {}
void EliminateServices::RefreshTooMany(int) {}
void EliminateServices::BackButtonClick() {}
void EliminateServices::SetButtonClicked() {}
void EliminateServices::BuyProp(core::PropType) {}
void EliminateServices::UsedProp(core::PropType) {}
void EliminateServices::MusicAndSoundChanged(bool, bool) {}
std::string EliminateServices::GetLocalizationTextByID(int) { return {}; }
void EliminateServices::AddPropGroupTriggerListener(core::ItemType, core::ItemType) {}
void EliminateServices::ReviseLanguage() {}
void EliminateServices::OnStrategyGame(const std::string&, int) {}

core::LoadingState EliminateExtension::ShowZodozIvid(core::Eliminate&, int, int, core::LevelDifficulty) {
    return core::LoadingState::LEVEL_DATA_ERROR;
}
void EliminateExtension::SetZodozIvidPreProps(core::Eliminate&, const std::vector<core::PrePropType>&, bool,
                                              core::ActivityPropSendShowStyle,
                                              const std::vector<core::PrePropType>&) {}
void EliminateExtension::PlayerSubType() {}
void EliminateExtension::OnStrategyGame(const std::string&, int) {}

}  // namespace meta::levelflow
